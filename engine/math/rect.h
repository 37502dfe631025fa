#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace Engine {

// An axis-aligned rectangle by its minimum corner (x, y) and size. Width and height may be
// negative (an "inverted" rectangle); the min and max accessors then swap roles. The
// edge accessors move one edge and keep the opposite one. == is exact.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    static const Rect zero;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : x(x), y(y), width(width), height(height) {}
    constexpr Rect(const Vector2& position, const Vector2& size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }
    void Set(float newX, float newY, float newWidth, float newHeight) {
        x = newX;
        y = newY;
        width = newWidth;
        height = newHeight;
    }

    constexpr Vector2 position() const { return {x, y}; }
    void set_position(const Vector2& value) {
        x = value.x;
        y = value.y;
    }
    constexpr Vector2 size() const { return {width, height}; }
    void set_size(const Vector2& value) {
        width = value.x;
        height = value.y;
    }
    constexpr Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
    void set_center(const Vector2& value) {
        x = value.x - width / 2.0f;
        y = value.y - height / 2.0f;
    }
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    void set_xMin(float value) {
        const float oldXMax = xMax();
        x = value;
        width = oldXMax - x;
    }
    void set_yMin(float value) {
        const float oldYMax = yMax();
        y = value;
        height = oldYMax - y;
    }
    void set_xMax(float value) { width = value - x; }
    void set_yMax(float value) { height = value - y; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }
    void set_min(const Vector2& value) {
        set_xMin(value.x);
        set_yMin(value.y);
    }
    void set_max(const Vector2& value) {
        set_xMax(value.x);
        set_yMax(value.y);
    }

    // Half-open: the minimum edges are inside, the maximum edges are not.
    constexpr bool Contains(const Vector2& point) const {
        return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax();
    }
    // z is ignored. With allowInverse a negative width or height counts from the other side.
    bool Contains(const Vector3& point, bool allowInverse = false) const;
    // Strict: rectangles that only touch do not overlap.
    constexpr bool Overlaps(const Rect& other) const {
        return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() && other.yMin() < yMax();
    }
    // With allowInverse both rectangles are first turned to positive sizes.
    bool Overlaps(const Rect& other, bool allowInverse) const;

    // The point at normalised coordinates (0..1 across each axis, clamped).
    static Vector2 NormalizedToPoint(const Rect& rect, const Vector2& normalizedRectCoordinates);
    // The normalised coordinates of a point, clamped to 0..1; 0 on an axis of zero size.
    static Vector2 PointToNormalized(const Rect& rect, const Vector2& point);

    bool Equals(const Rect& other) const;
    // x ^ (width << 2) ^ (y >> 2) ^ (height >> 1) over the floats' hashes.
    int32_t GetHashCode() const;
    // Debug text, each component in `format` (empty: the type's usual precision).
    std::string ToString(std::string_view format = {}) const;

    friend constexpr bool operator==(const Rect& a, const Rect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

inline constexpr Rect Rect::zero{0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace Engine
