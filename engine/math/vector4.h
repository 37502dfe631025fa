/*
 * Defines the four-component vector, with its plain arithmetic inline and usable in constant
 * expressions, and the root-based operations only declared. The in-place members change the
 * object, while the static functions and binary operators return new values; the member and static
 * forms of Normalize and Scale share a name and differ by their parameters. Conversions from the
 * smaller vectors fill the remaining components with 0, and conversions back simply cut them off.
 * The compound operators build on the binary ones, so the arithmetic is written once.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/mathf.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace Engine {

// A 4D vector, single precision: matrix columns and rows, homogeneous points. == is
// approximate (squared distance below 1e-10); Equals is exact. Converts implicitly to and
// from Vector2 and Vector3 (extra components dropped or 0).
struct Vector4 {
    // The zero initialisers matter to the shorter constructors, which leave z or w untouched.
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    // Used as a length limit by Normalize and, squared, as the limit in ==.
    static constexpr float kEpsilon = 0.00001f;

    // Only declared here, because the type is still incomplete inside its own body; the values
    // follow the class.
    static const Vector4 zero;
    static const Vector4 one;
    static const Vector4 positiveInfinity;
    static const Vector4 negativeInfinity;

    constexpr Vector4() = default;
    constexpr Vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    // w stays 0, so a homogeneous point with w = 1 needs the four-argument constructor.
    constexpr Vector4(float x, float y, float z) : x(x), y(y), z(z) {}
    constexpr Vector4(float x, float y) : x(x), y(y) {}
    constexpr Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z) {}  // NOLINT: implicit on purpose
    constexpr Vector4(const Vector2& v) : x(v.x), y(v.y) {}          // NOLINT: implicit on purpose
    // Drops w without dividing by it: (2, 4, 6, 2) becomes (2, 4, 6), not (1, 2, 3).
    constexpr operator Vector3() const { return {x, y, z}; }         // NOLINT: implicit on purpose
    constexpr operator Vector2() const { return {x, y}; }            // NOLINT: implicit on purpose

    // 0 to 3 are x, y, z, w; ArgumentOutOfRangeException otherwise.
    float operator[](int32_t index) const;
    // Gives access to the component itself, so v[3] = 1 writes w.
    float& operator[](int32_t index);
    void Set(float newX, float newY, float newZ, float newW) {
        x = newX;
        y = newY;
        z = newZ;
        w = newW;
    }

    float magnitude() const;
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    // The unit vector, or zero when the length is 1e-5 or less.
    Vector4 normalized() const { return Normalize(*this); }
    // The static overload returns a new value, which is then assigned, so reading and writing the
    // same object do not mix.
    void Normalize() { *this = Normalize(*this); }
    void Scale(const Vector4& scale) {
        x *= scale.x;
        y *= scale.y;
        z *= scale.z;
        w *= scale.w;
    }

    bool Equals(const Vector4& other) const;
    // Works from the component values, so vectors that are merely close enough for == need not
    // share a hash. Use Equals alongside it.
    int32_t GetHashCode() const;
    // Debug text, each component in `format` (empty: the type's usual precision).
    std::string ToString(std::string_view format = {}) const;

    static Vector4 Normalize(const Vector4& v);
    static float Magnitude(const Vector4& v);
    static constexpr float SqrMagnitude(const Vector4& v) { return v.sqrMagnitude(); }
    static constexpr float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float Distance(const Vector4& a, const Vector4& b);
    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    // Chosen per component, so the result can differ from both inputs: (1, 5, 0, 0) and (2, 3, 0,
    // 0) give (1, 3, 0, 0). If either component is NaN the comparison fails and b's is taken.
    static constexpr Vector4 Min(const Vector4& a, const Vector4& b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z, a.w < b.w ? a.w : b.w};
    }
    static constexpr Vector4 Max(const Vector4& a, const Vector4& b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z, a.w > b.w ? a.w : b.w};
    }
    // t is clamped to 0 to 1 before LerpUnclamped is called.
    static Vector4 Lerp(const Vector4& a, const Vector4& b, float t);
    // t outside 0 to 1 extrapolates: from 2 to 4 at t = 1.5 gives 5. At t = 1 rounding may leave
    // the result slightly off b.
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta);
    // a projected on b; zero when b is zero.
    static Vector4 Project(const Vector4& a, const Vector4& b);

    // As friends defined inside the class, the operators are found only through a Vector4 operand,
    // so two smaller vectors do not reach them by conversion.
    friend constexpr Vector4 operator+(const Vector4& a, const Vector4& b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    }
    friend constexpr Vector4 operator-(const Vector4& a, const Vector4& b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    }
    friend constexpr Vector4 operator-(const Vector4& a) { return {-a.x, -a.y, -a.z, -a.w}; }
    friend constexpr Vector4 operator*(const Vector4& a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
    friend constexpr Vector4 operator*(float d, const Vector4& a) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
    // d is not checked: zero yields infinite or NaN components, which is why Normalize tests the
    // length first.
    friend constexpr Vector4 operator/(const Vector4& a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
    // Returns a itself, so the result can be used in a larger expression.
    friend constexpr Vector4& operator+=(Vector4& a, const Vector4& b) { return a = a + b; }
    friend constexpr Vector4& operator-=(Vector4& a, const Vector4& b) { return a = a - b; }
    friend constexpr Vector4& operator*=(Vector4& a, float d) { return a = a * d; }
    friend constexpr Vector4& operator/=(Vector4& a, float d) { return a = a / d; }
    friend constexpr bool operator==(const Vector4& a, const Vector4& b) {
        const float dx = a.x - b.x;
        const float dy = a.y - b.y;
        const float dz = a.z - b.z;
        const float dw = a.w - b.w;
        // Squares both sides to avoid a root: a gap of 0.000005 in one component is equal, 0.00002
        // is not. Closeness does not chain, so a == b and b == c do not imply a == c.
        return dx * dx + dy * dy + dz * dz + dw * dw < kEpsilon * kEpsilon;
    }
};

// inline lets each source file that includes this header share one definition of the constant.
inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Vector4 Vector4::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector4 Vector4::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity, Mathf::NegativeInfinity};

}  // namespace Engine
