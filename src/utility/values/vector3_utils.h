#pragma once

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace Corvel::Utils {

// Distance and nearness tests, signed angles and per-axis edits of 3D vectors, in
// single precision. Angles are in degrees.
class Vector3Utils {
public:
    Vector3Utils() = delete;

    static bool HasMagnitude(const Engine::Vector3& v, float magnitude) {
        return v.sqrMagnitude() >= magnitude * magnitude;
    }
    static float SqrDistance(const Engine::Vector3& from, const Engine::Vector3& to) {
        return (from - to).sqrMagnitude();
    }
    // The points are at least `distance` apart.
    static bool HasDistance(const Engine::Vector3& from, const Engine::Vector3& to, float distance) {
        return distance * distance <= SqrDistance(from, to);
    }
    static bool Approximately(const Engine::Vector3& a, const Engine::Vector3& b);
    // Within `delta` on every axis, so a change on any one axis counts.
    static bool Near(const Engine::Vector3& a, const Engine::Vector3& b, float delta = 0.001f);
    static bool NearAxis(const Engine::Vector3& a, const Engine::Vector3& b, float delta);
    static Engine::Vector3 InverseValues(const Engine::Vector3& v);

    // The angle between `a` and `b`, negative when (a x b) . n < 0.
    static float Angle(const Engine::Vector3& a, const Engine::Vector3& b, const Engine::Vector3& n);
    static Engine::Vector3 FreeLerp(const Engine::Vector3& a, const Engine::Vector3& b, float t) {
        return a + (b - a) * t;
    }
    static Engine::Vector3 NormalizeAngles(const Engine::Vector3& angles);
    // The largest per-axis progress of `now` from `from` to `to`, each clamped to [0, 1];
    // an axis where the two ends agree counts 0.
    static float InverseLerp(const Engine::Vector3& from, const Engine::Vector3& to, const Engine::Vector3& now);
    static float InverseLerp(const Engine::Color& from, const Engine::Color& to, const Engine::Color& now);
    // Per axis: `min` below it, else `max` above it.
    static Engine::Vector3 Clamp(const Engine::Vector3& v, float min, float max);

    static Engine::Vector3 X(const Engine::Vector3& v, float x) { return {x, v.y, v.z}; }
    static Engine::Vector3 Y(const Engine::Vector3& v, float y) { return {v.x, y, v.z}; }
    static Engine::Vector3 Z(const Engine::Vector3& v, float z) { return {v.x, v.y, z}; }
    static Engine::Vector2 XY(const Engine::Vector3& v) { return {v.x, v.y}; }
    static Engine::Vector2 YZ(const Engine::Vector3& v) { return {v.y, v.z}; }
    static Engine::Vector2 XZ(const Engine::Vector3& v) { return {v.x, v.z}; }
};

}  // namespace Corvel::Utils
