#pragma once

#include <cstdint>

#include "engine/math/vector2.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel {

// A side or corner of a box, as flags; None is the absence of an anchor.
enum class Pivot2D : int32_t {
    Center = 0,
    Bottom = 1,
    Top = 2,
    Left = 4,
    Right = 8,
    BottomLeft = 5,
    TopLeft = 6,
    BottomRight = 9,
    TopRight = 10,
    None = 16,
};

class Pivot2DUtils {
public:
    Pivot2DUtils() = delete;

    // Per axis 0, 0.5 or 1 (0 = left or bottom); Right and Top win over Left and Bottom.
    static Engine::Vector2 GetPivotOffset(Pivot2D type) {
        const auto bits = static_cast<int32_t>(type);
        const float x = (bits & static_cast<int32_t>(Pivot2D::Right)) != 0  ? 1.0f
                        : (bits & static_cast<int32_t>(Pivot2D::Left)) != 0 ? 0.0f
                                                                            : 0.5f;
        const float y = (bits & static_cast<int32_t>(Pivot2D::Top)) != 0      ? 1.0f
                        : (bits & static_cast<int32_t>(Pivot2D::Bottom)) != 0 ? 0.0f
                                                                              : 0.5f;
        return {x, y};
    }

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel
