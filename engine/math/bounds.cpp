/*
 * Resizes and queries an axis-aligned box, doing corner-based work on min and max and storing the
 * result as centre and extents through SetMinMax.
 */
#include "engine/math/bounds.h"

#include "engine/math/math_detail.h"
#include "engine/math/mathf.h"

namespace Engine {

void Bounds::SetMinMax(const Vector3& min, const Vector3& max) {
    // Corners 1 and 5 on an axis give extents 2 and centre 3.
    extents = (max - min) * 0.5f;
    center = min + extents;
}

void Bounds::Encapsulate(const Vector3& point) { SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }

void Bounds::Encapsulate(const Bounds& bounds) {
    // Two opposite corners are enough, since they carry the lowest and highest value on every
    // axis.
    Encapsulate(bounds.center - bounds.extents);
    Encapsulate(bounds.center + bounds.extents);
}

void Bounds::Expand(float amount) {
    amount *= 0.5f;
    extents += Vector3(amount, amount, amount);
}

void Bounds::Expand(const Vector3& amount) { extents += amount * 0.5f; }

bool Bounds::Contains(const Vector3& point) const {
    const Vector3 lo = min();
    const Vector3 hi = max();
    return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
           point.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& bounds) const {
    const Vector3 lo = min();
    const Vector3 hi = max();
    const Vector3 otherLo = bounds.min();
    const Vector3 otherHi = bounds.max();
    // Boxes overlap only if their ranges meet on all three axes; one gap separates them.
    return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y && lo.z <= otherHi.z &&
           hi.z >= otherLo.z;
}

Vector3 Bounds::ClosestPoint(const Vector3& point) const {
    const Vector3 lo = min();
    const Vector3 hi = max();
    // The axes are independent, so clamping each one gives the nearest point.
    return {Mathf::Clamp(point.x, lo.x, hi.x), Mathf::Clamp(point.y, lo.y, hi.y), Mathf::Clamp(point.z, lo.z, hi.z)};
}

// A point inside is its own closest point, which makes the difference zero.
float Bounds::SqrDistance(const Vector3& point) const { return (ClosestPoint(point) - point).sqrMagnitude(); }

int32_t Bounds::GetHashCode() const { return center.GetHashCode() ^ MathDetail::ShiftLeft(extents.GetHashCode(), 2); }

}  // namespace Engine
