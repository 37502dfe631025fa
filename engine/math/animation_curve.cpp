/*
 * Stores keys in time order and evaluates a cubic Hermite spline between them. Evaluate first
 * brings the time into the keys' range or returns an end value, then finds the segment and blends
 * its two keys. Each edit restores the order and then refreshes tangents through
 * UpdateTangentsFromMode, at the edited place and its neighbours. Evaluate reads only the stored
 * tangents, so a change of key must be followed by that refresh for mode-driven tangents to match.
 */
#include "engine/math/animation_curve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/lang/errors.h"
#include "engine/math/math_detail.h"
#include "engine/math/mathf.h"

namespace Engine {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Compares times alone, so keys at one time count as equivalent and the stable sort leaves them in
// their given order.
bool EarlierKey(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

float Slope(const Keyframe& from, const Keyframe& to) {
    const float dt = to.time - from.time;
    // Keys that share a time give a flat slope instead of a division by zero.
    return dt > 0.0f ? (to.value - from.value) / dt : 0.0f;
}

// The tangent through both neighbours; see TangentMode for the clamped form.
float SmoothTangent(const Keyframe* previous, const Keyframe& key, const Keyframe* next, bool clamped) {
    if (previous == nullptr || next == nullptr) return 0.0f;
    const float span = next->time - previous->time;
    // Written as a negation so that a NaN span, as between two infinite times, is also refused.
    if (!(span > 0.0f)) return 0.0f;
    float tangent = (next->value - previous->value) / span;
    if (clamped) {
        const float rise = key.value - previous->value;
        const float fall = next->value - key.value;
        // The key is a peak, a valley or level with a neighbour: values 0, 5, 3 give 5 * -2, so
        // the tangent is flat and the key stays the extreme.
        if (rise * fall <= 0.0f) return 0.0f;
        // A tangent up to three times either neighbouring secant keeps each Hermite
        // segment monotonic, so the curve cannot overshoot the keys.
        const float limit = 3.0f * Mathf::Min(std::fabs(Slope(*previous, key)), std::fabs(Slope(key, *next)));
        // Keys (0, 0), (1, 1), (2, 10) give a raw tangent of 5 at the middle; the slopes are 1 and
        // 9, so the limit is 3 and the tangent becomes 3.
        if (std::fabs(tangent) > limit) tangent = tangent > 0.0f ? limit : -limit;
    }
    return tangent;
}

float Hermite(const Keyframe& k0, const Keyframe& k1, float time) {
    const float dt = k1.time - k0.time;
    // Tangents are stored as value per unit of time; multiplying by the segment's duration fits
    // them to t, which runs from 0 to 1.
    const float m0 = k0.outTangent * dt;
    const float m1 = k1.inTangent * dt;
    // Constant tangents are stored as infinity, and this test turns them into a step: the earlier
    // value holds until the next key's time. Blending them would give infinities or NaN.
    if (!std::isfinite(m0) || !std::isfinite(m1)) return k0.value;
    const float t = (time - k0.time) / dt;
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float a = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float b = t3 - 2.0f * t2 + t;
    const float c = t3 - t2;
    const float d = -2.0f * t3 + 3.0f * t2;
    return a * k0.value + b * m0 + c * m1 + d * k1.value;
}

// Maps a time outside [first, last] back inside, or reports that the end value holds.
bool Wrap(WrapMode mode, float first, float last, float& time) {
    const float range = last - first;
    // With no width there is nothing to repeat, and an infinite time has no position in a cycle,
    // so the caller falls back to the end value.
    if (!(range > 0.0f) || !std::isfinite(time)) return false;
    switch (mode) {
        case WrapMode::Loop:
            // The offset from the first key is wrapped, not the time itself, so a curve that
            // begins at time 1 also begins its cycles there.
            time = first + Mathf::Repeat(time - first, range);
            return true;
        case WrapMode::PingPong:
            time = first + Mathf::PingPong(time - first, range);
            return true;
        default:
            return false;
    }
}

}  // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}

// Goes through set_keys so that constructed curves get the same sorting and NaN filtering as later
// assignments.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { set_keys(std::move(keys)); }

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve{Keyframe(timeStart, valueStart)};
    // Both inner tangents equal the slope, which reduces the cubic to a straight line: (0, 0) to
    // (2, 4) gives 2. The Linear modes set below let later edits derive that slope again.
    const float tangent = (valueEnd - valueStart) / (timeEnd - timeStart);
    Keyframe start(timeStart, valueStart, 0.0f, tangent);
    Keyframe end(timeEnd, valueEnd, tangent, 0.0f);
    start.set_rightTangentMode(TangentMode::Linear);
    end.set_leftTangentMode(TangentMode::Linear);
    return AnimationCurve{start, end};
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve{Keyframe(timeStart, valueStart)};
    return AnimationCurve{Keyframe(timeStart, valueStart, 0.0f, 0.0f), Keyframe(timeEnd, valueEnd, 0.0f, 0.0f)};
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return Linear(timeStart, value, timeEnd, value);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (keys_.size() == 1) return keys_.front().value;
    // NaN fails every comparison, so it would slip past both range checks below and reach the
    // search.
    if (std::isnan(time)) return time;
    const float first = keys_.front().time;
    const float last = keys_.back().time;
    // Wrap rewrites time in place when it succeeds, and evaluation goes on with the wrapped value.
    if (time < first && !Wrap(preWrapMode_, first, last, time)) return keys_.front().value;
    if (time > last && !Wrap(postWrapMode_, first, last, time)) return keys_.back().value;
    // Two keys (every default and linear curve) make one segment: no search.
    if (keys_.size() == 2) {
        // The range is tested again because a wrapped time can land on the last key. Past this
        // point first <= time < last, so Hermite never divides by a zero duration.
        if (time >= last) return keys_.back().value;
        if (time < first) return keys_.front().value;
        return Hermite(keys_.front(), keys_.back(), time);
    }
    // The segment whose start is the last key at or before the time.
    const auto after =
        std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& key) { return t < key.time; });
    if (after == keys_.end()) return keys_.back().value;
    if (after == keys_.begin()) return keys_.front().value;
    // The search is strict, so the later key's time is greater than the time asked for. Where
    // several keys share a time, the last of them starts the segment, which makes a jump in value
    // possible.
    return Hermite(*(after - 1), *after, time);
}

int32_t AnimationCurve::AddKey(float time, float value) {
    // The other overload inserts the key and refreshes the neighbours; the smooth tangents are
    // then written over whatever this key's modes produced. Adding (1, 1) between (0, 0) and (2,
    // 4) gives a tangent of 2.
    const int32_t index = AddKey(Keyframe(time, value));
    if (index < 0) return index;
    const auto i = static_cast<size_t>(index);
    Keyframe& key = keys_[i];
    const float tangent =
        SmoothTangent(i > 0 ? &keys_[i - 1] : nullptr, key, i + 1 < keys_.size() ? &keys_[i + 1] : nullptr, false);
    key.inTangent = tangent;
    key.outTangent = tangent;
    return index;
}

int32_t AnimationCurve::AddKey(const Keyframe& key) {
    if (std::isnan(key.time)) return -1;
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key, EarlierKey);
    // lower_bound returns the first key that is not earlier, so a key at the same time can only be
    // here.
    if (at != keys_.end() && at->time == key.time) return -1;
    const auto index = static_cast<int32_t>(at - keys_.begin());
    keys_.insert(at, key);
    UpdateAround(index);
    return index;
}

int32_t AnimationCurve::MoveKey(int32_t index, const Keyframe& key) {
    CheckIndex(index);
    Keyframe moved = key;
    if (std::isnan(moved.time)) moved.time = keys_[static_cast<size_t>(index)].time;
    // The key being moved is skipped, so changing only its value or tangents does not count as a
    // collision.
    for (int32_t i = 0; i < length(); ++i) {
        if (i != index && keys_[static_cast<size_t>(i)].time == moved.time) {
            moved.time = keys_[static_cast<size_t>(index)].time;
            break;
        }
    }
    keys_.erase(keys_.begin() + index);
    // The old neighbours lose this key before the moved one finds its place.
    if (index > 0) UpdateTangentsFromMode(index - 1);
    // After the erase, index names the key that used to follow. Both old neighbours are refreshed
    // here because the key may land far away, where UpdateAround reaches only its new neighbours.
    if (index < length()) UpdateTangentsFromMode(index);
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), moved, EarlierKey);
    const auto newIndex = static_cast<int32_t>(at - keys_.begin());
    keys_.insert(at, moved);
    UpdateAround(newIndex);
    return newIndex;
}

void AnimationCurve::RemoveKey(int32_t index) {
    CheckIndex(index);
    keys_.erase(keys_.begin() + index);
    if (index > 0) UpdateTangentsFromMode(index - 1);
    if (index < length()) UpdateTangentsFromMode(index);
}

void AnimationCurve::UpdateTangentsFromMode(int32_t index) {
    CheckIndex(index);
    const auto i = static_cast<size_t>(index);
    Keyframe& key = keys_[i];
    const Keyframe* previous = i > 0 ? &keys_[i - 1] : nullptr;
    const Keyframe* next = i + 1 < keys_.size() ? &keys_[i + 1] : nullptr;
    switch (key.leftTangentMode()) {
        case TangentMode::Auto:
        case TangentMode::ClampedAuto:
            key.inTangent = SmoothTangent(previous, key, next, key.leftTangentMode() == TangentMode::ClampedAuto);
            break;
        case TangentMode::Linear:
            // An end key has no neighbour on this side, so its stored tangent stays as it is.
            if (previous != nullptr) key.inTangent = Slope(*previous, key);
            break;
        case TangentMode::Constant:
            // Hermite reads an infinite tangent on either side of a segment as an instruction to
            // hold the earlier key's value.
            key.inTangent = kInfinity;
            break;
        default:
            break;
    }
    switch (key.rightTangentMode()) {
        case TangentMode::Auto:
        case TangentMode::ClampedAuto:
            key.outTangent = SmoothTangent(previous, key, next, key.rightTangentMode() == TangentMode::ClampedAuto);
            break;
        case TangentMode::Linear:
            if (next != nullptr) key.outTangent = Slope(key, *next);
            break;
        case TangentMode::Constant:
            key.outTangent = kInfinity;
            break;
        default:
            break;
    }
}

void AnimationCurve::UpdateTangentsFromModes() {
    // One pass in any order is enough: tangents are derived from times and values, never from
    // other tangents.
    for (int32_t i = 0; i < length(); ++i) UpdateTangentsFromMode(i);
}

void AnimationCurve::set_keys(std::vector<Keyframe> keys) {
    // A key without a time has no place in the order (and would break the sort).
    std::erase_if(keys, [](const Keyframe& key) { return std::isnan(key.time); });
    std::stable_sort(keys.begin(), keys.end(), EarlierKey);
    keys_ = std::move(keys);
}

const Keyframe& AnimationCurve::operator[](int32_t index) const {
    CheckIndex(index);
    return keys_[static_cast<size_t>(index)];
}

bool AnimationCurve::Equals(const AnimationCurve& other) const {
    if (preWrapMode_ != other.preWrapMode_ || postWrapMode_ != other.postWrapMode_) return false;
    if (keys_.size() != other.keys_.size()) return false;
    for (size_t i = 0; i < keys_.size(); ++i) {
        if (!keys_[i].Equals(other.keys_[i])) return false;
    }
    return true;
}

void AnimationCurve::CheckIndex(int32_t index) const {
    // Runs before callers cast the index to size_t, where a negative value would become a huge
    // one.
    if (index < 0 || index >= length()) throw ArgumentOutOfRangeException("Index out of bounds.");
}

// A key's time and value feed its neighbours' tangents, so all three are refreshed. Positions off
// either end are skipped, which lets callers pass the first or last index.
void AnimationCurve::UpdateAround(int32_t index) {
    for (int32_t i = index - 1; i <= index + 1; ++i) {
        if (i >= 0 && i < length()) UpdateTangentsFromMode(i);
    }
}

}  // namespace Engine
