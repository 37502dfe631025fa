#pragma once

#include "engine/lang/enumerable.h"
#include "engine/math/animation_curve.h"
#include "engine/math/vector2.h"

namespace Corvel::Brolt {

// A sampled point of a height profile: pos.x is the curve's time (distance along the
// piece), pos.y its value (height). `tan` is the key's tangent (a slope) at key points and
// the heading in degrees at points sampled between keys; `dist` is the path length from the
// first point.
struct SplinePoint {
    Engine::Vector2 pos;
    float tan = 0.0f;
    float dist = 0.0f;

    SplinePoint() = default;
    SplinePoint(float x, float y, float tan, float dist) : pos(x, y), tan(tan), dist(dist) {}
};

class GameAnimationUtils {
public:
    GameAnimationUtils() = delete;

    // The profile as a polyline between the curve's first key, its last key and the keys
    // whose raw tangent mode is 1. Each segment starts with its first key (out-tangent) and
    // ends with its second (in-tangent + 180); between them a sample is kept whenever the
    // path since the last kept point is longer than `maxDist` or turns by more than
    // `maxAngle`. The curve is copied; fewer than two selected keys give no points.
    static Engine::Enumerable<SplinePoint> GetSpline(const Engine::AnimationCurve& curve, float maxAngle,
                                                     float maxDist);
    // The highest point of GetSpline(curve, 1, 1), the first on ties; the empty-sequence
    // error for a curve of fewer than two keys.
    static SplinePoint GetHighestPoint(const Engine::AnimationCurve& curve);
};

}  // namespace Corvel::Brolt
