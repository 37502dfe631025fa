/*
 * Reduces a height curve to a sparse polyline and finds its highest point. Sample walks between
 * selected keys in small steps and yields a point when the path has gone or turned far enough;
 * GetSpline wraps it as a lazy sequence, which GetHighestPoint consumes.
 */
#include "race/track/game_animation_utils.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/lang/generator.h"
#include "utility/collections/array_utils.h"

namespace Corvel::Brolt {

namespace {

constexpr float RadToDeg = 57.29578f;
// The sampling step along a segment, as a fraction of it. Accumulated in single precision,
// so the number of samples per segment is fixed.
constexpr float Step = 0.005f;
constexpr float LastStep = 0.99f;

float Distance(const Engine::Vector2& a, float x, float y) {
    const float dx = x - a.x;
    const float dy = y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The curve is taken by value because the coroutine may be walked after the caller's curve is
// gone; `all` refers to this copy.
Engine::Generator<SplinePoint> Sample(Engine::AnimationCurve curve, float maxAngle, float maxDist) {
    const std::vector<Engine::Keyframe>& all = curve.keys();
    std::vector<Engine::Keyframe> keys;
    // Subtracting 1 from an empty curve's size would wrap around.
    const size_t last = all.empty() ? 0 : all.size() - 1;
    for (size_t i = 0; i < all.size(); ++i) {
        if (i == 0 || i == last || all[i].tangentMode == 1) keys.push_back(all[i]);
    }
    float dist = 0.0f;
    for (size_t i = 1; i < keys.size(); ++i) {
        const Engine::Keyframe prev = keys[i - 1];
        const Engine::Keyframe next = keys[i];
        SplinePoint lastPoint(prev.time, prev.value, prev.outTangent, dist);
        co_yield lastPoint;
        for (float t = Step; t <= LastStep; t += Step) {
            const float x = prev.time + (next.time - prev.time) * std::clamp(t, 0.0f, 1.0f);
            const float y = curve.Evaluate(x);
            const float angle = std::atan2(y - lastPoint.pos.y, x - lastPoint.pos.x) * RadToDeg;
            // Measured from the last kept point, so skipped samples add no length. On a flat
            // segment 80 long with `maxDist` 1.2 less a little, samples lie 0.4 apart and the
            // third is kept.
            dist = lastPoint.dist + Distance(lastPoint.pos, x, y);
            const SplinePoint p(x, y, angle, dist);
            if (dist - lastPoint.dist > maxDist || std::abs(angle - lastPoint.tan) > maxAngle) {
                co_yield p;
                lastPoint = p;
            }
        }
        dist = lastPoint.dist + Distance(lastPoint.pos, next.time, next.value);
        // An inner key is yielded twice, here and as the next segment's start, with equal position
        // and `dist`.
        co_yield SplinePoint(next.time, next.value, next.inTangent + 180.0f, dist);
    }
}

}  // namespace

Engine::Enumerable<SplinePoint> GameAnimationUtils::GetSpline(const Engine::AnimationCurve& curve, float maxAngle,
                                                              float maxDist) {
    return Engine::Enumerable<SplinePoint>::FromGenerator(&Sample, curve, maxAngle, maxDist);
}

SplinePoint GameAnimationUtils::GetHighestPoint(const Engine::AnimationCurve& curve) {
    return Utils::ArrayUtils::MaxElement(GetSpline(curve, 1.0f, 1.0f), [](const SplinePoint& p) { return p.pos.y; });
}

}  // namespace Corvel::Brolt
