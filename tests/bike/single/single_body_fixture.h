#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "bike/dynamics/bike_physical_wheel.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "support/vector_expect.h"

namespace SingleBodyTests {

using Engine::Rigidbody;
using Engine::SceneNode;
using Engine::Vector3;

inline constexpr float kDt = 0.02f;

// A physical wheel whose grounding a test sets directly.
class GroundedWheel : public Corvel::Brolt::BikePhysicalWheel {
public:
    void SetGrounded(bool grounded) { _isGrounded = grounded; }
};

// A fresh player with the game's types registered; frames of one fixed step each.
class SingleBodyTest : public ::testing::Test {
protected:
    void SetUp() override;

    // One frame of exactly one fixed step.
    void Frames(int32_t count = 1) { player.Frames(count, kDt); }
    // A body with a sphere collider at `position`.
    static Rigidbody& Sphere(std::string_view name, const Vector3& position, float radius = 0.5f);
    // A static slab whose top face passes through `point`, facing `normal`'s side (tilted
    // about x only).
    static SceneNode& Slope(const Vector3& point, const Engine::Quaternion& rotation);
    // Log entries of `type` whose message is exactly `message`.
    int32_t Count(Engine::LogType type, std::string_view message) const;

    Engine::TestPlayer player;
};

using TestSupport::ExpectNear;

}  // namespace SingleBodyTests
