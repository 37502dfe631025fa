#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "engine/math/vector3.h"

namespace TestSupport {

// Each component of `actual` within `tolerance` of `expected`; `what` names the case.
inline void ExpectNear(const Engine::Vector3& actual, const Engine::Vector3& expected, float tolerance,
                       std::string_view what = {}) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

}  // namespace TestSupport
