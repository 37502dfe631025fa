#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/lang/errors.h"
#include "engine/lang/hash.h"
#include "engine/math/mathf.h"

// Rules every math value type shares: exact equality as the system defines it for
// floats, and the shift-and-xor hash over the floats' hashes.
namespace Engine::MathDetail {

// Exact equality that also holds between two NaNs (and between +0 and -0), so that it
// agrees with the float hash.
inline bool SameFloat(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// The hash shifts act on 32-bit ints: left shifts wrap, right shifts carry the sign.
constexpr int32_t ShiftLeft(int32_t h, int n) { return static_cast<int32_t>(static_cast<uint32_t>(h) << n); }
constexpr int32_t ShiftRight(int32_t h, int n) { return h >> n; }

inline int32_t Hash2(float x, float y) { return Hashing::Float(x) ^ ShiftLeft(Hashing::Float(y), 2); }
inline int32_t Hash3(float x, float y, float z) { return Hash2(x, y) ^ ShiftRight(Hashing::Float(z), 2); }
inline int32_t Hash4(float x, float y, float z, float w) { return Hash3(x, y, z) ^ ShiftRight(Hashing::Float(w), 1); }

// Component access by index: `members` lists the fields in index order. Works for const and
// non-const values alike. An index outside the list raises the text `message` builds from
// the index; it is built only then, since component reads sit on hot paths.
[[noreturn]] void RaiseComponentIndex(const char* message);
[[noreturn]] void RaiseComponentIndexWithValue(const char* type, int32_t index);

template <typename T, typename M, size_t N>
auto& Component(T& value, M const (&members)[N], int32_t index, const char* message) {
    if (index < 0 || static_cast<size_t>(index) >= N) [[unlikely]]
        RaiseComponentIndex(message);
    return value.*members[index];
}

// The same, raising "Invalid <type> index(<index>)!".
template <typename T, typename M, size_t N>
auto& ComponentShowingIndex(T& value, M const (&members)[N], int32_t index, const char* type) {
    if (index < 0 || static_cast<size_t>(index) >= N) [[unlikely]]
        RaiseComponentIndexWithValue(type, index);
    return value.*members[index];
}

// The vector form of Mathf::SmoothDamp: the change is limited by length rather than per
// axis, and arriving past the target (seen along the approach) stops on it, at rest.
template <typename V>
V SmoothDamp(const V& current, V target, V& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    V change = current - target;
    const V originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    const float sqrMag = change.sqrMagnitude();
    if (sqrMag > maxChange * maxChange) change = change / std::sqrt(sqrMag) * maxChange;
    target = current - change;
    const V temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    V output = target + (change + temp) * decay;
    if (V::Dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        velocity = V::zero;
    }
    return output;
}

}  // namespace Engine::MathDetail
