#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/math/keyframe.h"
#include "engine/math/wrap_mode.h"

namespace Engine {

// A curve of float values over time, through keys kept sorted by time. Between two keys
// it is the cubic Hermite spline of their values and tangents (constant, at the earlier
// key's value, when either tangent of the segment is infinite or not a number). Before
// the first key and after the last one the wrap modes apply: Loop and PingPong map the
// time back into the keys' range, every other mode holds the end key's value. An empty
// curve is 0 everywhere; a curve of one key is that key's value.
//
// A value type: copying a curve copies its keys. Keys given whole (constructor, set_keys)
// keep their stored tangents; AddKey, MoveKey and RemoveKey re-derive the tangents of the
// keys they touch and of their neighbours from the keys' tangent modes (Free keys keep
// theirs).
class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // The straight line between the two points (one key when the times are equal).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // An S-curve between the two points, flat at both ends.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // The value over the time range.
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // A NaN time gives NaN.
    float Evaluate(float time) const;

    // Keys whose time is NaN are refused (AddKey returns -1, set_keys drops them; MoveKey
    // keeps the old time).

    // A key at the time with smooth tangents through its neighbours (flat at the ends);
    // its index, or -1 when a key already sits at that time.
    int32_t AddKey(float time, float value);
    // The key as given; its index, or -1 when a key already sits at its time.
    int32_t AddKey(const Keyframe& key);
    // Replaces the key at index and returns its index once sorted. A key that would land
    // on another key's time keeps the old key's time instead. ArgumentOutOfRangeException
    // for a bad index.
    int32_t MoveKey(int32_t index, const Keyframe& key);
    // ArgumentOutOfRangeException for a bad index.
    void RemoveKey(int32_t index);
    void ClearKeys() { keys_.clear(); }

    // Recomputes the tangents of the key at index from its tangent modes and neighbours.
    void UpdateTangentsFromMode(int32_t index);
    void UpdateTangentsFromModes();

    const std::vector<Keyframe>& keys() const { return keys_; }
    // Sorted by time; keys sharing a time keep their order.
    void set_keys(std::vector<Keyframe> keys);
    int32_t length() const { return static_cast<int32_t>(keys_.size()); }
    // ArgumentOutOfRangeException for a bad index.
    const Keyframe& operator[](int32_t index) const;

    WrapMode preWrapMode() const { return preWrapMode_; }
    void set_preWrapMode(WrapMode mode) { preWrapMode_ = mode; }
    WrapMode postWrapMode() const { return postWrapMode_; }
    void set_postWrapMode(WrapMode mode) { postWrapMode_ = mode; }

    // Same keys (exactly) and wrap modes.
    bool Equals(const AnimationCurve& other) const;

private:
    void CheckIndex(int32_t index) const;
    void UpdateAround(int32_t index);

    std::vector<Keyframe> keys_;
    WrapMode preWrapMode_ = WrapMode::ClampForever;
    WrapMode postWrapMode_ = WrapMode::ClampForever;
};

}  // namespace Engine
