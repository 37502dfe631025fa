/*
 * Compares 2D vectors axis by axis and inverts them per axis.
 */
#include "utility/values/vector2_utils.h"

#include <cmath>

#include "engine/math/mathf.h"

namespace Corvel::Utils {

bool Vector2Utils::Approximately(const Engine::Vector2& a, const Engine::Vector2& b) {
    return Engine::Mathf::Approximately(a.x, b.x) && Engine::Mathf::Approximately(a.y, b.y);
}

bool Vector2Utils::Near(const Engine::Vector2& a, const Engine::Vector2& b, float delta) {
    return std::fabs(a.x - b.x) <= delta && std::fabs(a.y - b.y) <= delta;
}

// The test for 0 keeps a zero axis from becoming infinite: (4, 0) gives (0.25, 0).
Engine::Vector2 Vector2Utils::InverseValues(const Engine::Vector2& v) {
    return {v.x == 0.0f ? 0.0f : 1.0f / v.x, v.y == 0.0f ? 0.0f : 1.0f / v.y};
}

}  // namespace Corvel::Utils
