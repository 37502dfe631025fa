#pragma once

#include "engine/math/vector2.h"

namespace Corvel::Utils {

// Distance and nearness tests and per-axis edits of 2D vectors, in single precision.
class Vector2Utils {
public:
    Vector2Utils() = delete;

    static bool HasMagnitude(const Engine::Vector2& v, float magnitude) {
        return v.sqrMagnitude() >= magnitude * magnitude;
    }
    static float SqrDistance(const Engine::Vector2& from, const Engine::Vector2& to) {
        return (from - to).sqrMagnitude();
    }
    // The points are at least `distance` apart.
    static bool HasDistance(const Engine::Vector2& from, const Engine::Vector2& to, float distance) {
        return distance * distance <= SqrDistance(from, to);
    }
    // The engine's approximate float equality on every axis.
    static bool Approximately(const Engine::Vector2& a, const Engine::Vector2& b);
    // Within `delta` on every axis, so a change on any one axis counts.
    static bool Near(const Engine::Vector2& a, const Engine::Vector2& b, float delta = 0.001f);
    // 1 / value per axis; an axis that is 0 stays 0.
    static Engine::Vector2 InverseValues(const Engine::Vector2& v);
};

}  // namespace Corvel::Utils
