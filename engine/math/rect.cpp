/*
 * Tests rectangles against points and each other, converts points to and from rectangle-relative
 * coordinates, and compares and hashes the four fields. With allowInverse false, the tests hand
 * over to the plain overloads; with it true, negative sizes are handled here.
 */
#include "engine/math/rect.h"

#include "engine/lang/hash.h"
#include "engine/math/math_detail.h"
#include "engine/math/mathf.h"

namespace Engine {

namespace {

// The origin must move before the size is negated, since it needs the old sign: x = 10, width = -4
// becomes x = 6, width = 4.
Rect WithPositiveSize(Rect r) {
    if (r.width < 0.0f) {
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0.0f) {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}

}  // namespace

bool Rect::Contains(const Vector3& point, bool allowInverse) const {
    if (!allowInverse) return Contains(Vector2(point.x, point.y));
    // The xMin edge counts as inside and the xMax edge as outside in both directions: with width
    // negative, xMin 10 and xMax 6, 10 is in and 6 is out. z is ignored.
    const bool inX = (width < 0.0f && point.x <= xMin() && point.x > xMax()) ||
                     (width >= 0.0f && point.x >= xMin() && point.x < xMax());
    const bool inY = (height < 0.0f && point.y <= yMin() && point.y > yMax()) ||
                     (height >= 0.0f && point.y >= yMin() && point.y < yMax());
    return inX && inY;
}

bool Rect::Overlaps(const Rect& other, bool allowInverse) const {
    if (!allowInverse) return Overlaps(other);
    return WithPositiveSize(*this).Overlaps(WithPositiveSize(other));
}

Vector2 Rect::NormalizedToPoint(const Rect& rect, const Vector2& normalizedRectCoordinates) {
    return {Mathf::Lerp(rect.x, rect.xMax(), normalizedRectCoordinates.x),
            Mathf::Lerp(rect.y, rect.yMax(), normalizedRectCoordinates.y)};
}

Vector2 Rect::PointToNormalized(const Rect& rect, const Vector2& point) {
    return {Mathf::InverseLerp(rect.x, rect.xMax(), point.x), Mathf::InverseLerp(rect.y, rect.yMax(), point.y)};
}

bool Rect::Equals(const Rect& other) const {
    return MathDetail::SameFloat(x, other.x) && MathDetail::SameFloat(y, other.y) &&
           MathDetail::SameFloat(width, other.width) && MathDetail::SameFloat(height, other.height);
}

int32_t Rect::GetHashCode() const {
    // The differing shifts make the hash depend on which field holds a value.
    return Hashing::Float(x) ^ MathDetail::ShiftLeft(Hashing::Float(width), 2) ^
           MathDetail::ShiftRight(Hashing::Float(y), 2) ^ MathDetail::ShiftRight(Hashing::Float(height), 1);
}

}  // namespace Engine
