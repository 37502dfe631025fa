#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/vector3.h"

namespace Engine {

// An axis-aligned box by its centre and extents (half its size). The tests on points and
// boxes include the faces. == compares centre and extents the way Vector3 == does; Equals
// is exact.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    constexpr Bounds(const Vector3& center, const Vector3& size) : center(center), extents(size * 0.5f) {}

    constexpr Vector3 size() const { return extents * 2.0f; }
    void set_size(const Vector3& value) { extents = value * 0.5f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    void set_min(const Vector3& value) { SetMinMax(value, max()); }
    void set_max(const Vector3& value) { SetMinMax(min(), value); }
    void SetMinMax(const Vector3& min, const Vector3& max);

    // Grows the box just enough to hold the point or the other box.
    void Encapsulate(const Vector3& point);
    void Encapsulate(const Bounds& bounds);
    // Grows the size by amount on every axis (the extents by half of it).
    void Expand(float amount);
    void Expand(const Vector3& amount);

    bool Contains(const Vector3& point) const;
    bool Intersects(const Bounds& bounds) const;
    // The point of the box nearest to point: point itself when it is inside.
    Vector3 ClosestPoint(const Vector3& point) const;
    // Squared distance from point to the box; 0 inside.
    float SqrDistance(const Vector3& point) const;

    bool Equals(const Bounds& other) const { return center.Equals(other.center) && extents.Equals(other.extents); }
    // center ^ (extents << 2) over the vectors' hashes.
    int32_t GetHashCode() const;
    // Debug text, each component in `format` (empty: the type's usual precision).
    std::string ToString(std::string_view format = {}) const;

    friend constexpr bool operator==(const Bounds& a, const Bounds& b) {
        return a.center == b.center && a.extents == b.extents;
    }
};

}  // namespace Engine
