#pragma once

#include <cstdint>

namespace Engine {

// A 2D vector of integers (sizes and grid positions in whole units).
struct Vector2Int {
    int32_t x = 0;
    int32_t y = 0;

    constexpr Vector2Int() = default;
    constexpr Vector2Int(int32_t x, int32_t y) : x(x), y(y) {}

    friend constexpr bool operator==(const Vector2Int& a, const Vector2Int& b) = default;
};

}  // namespace Engine
