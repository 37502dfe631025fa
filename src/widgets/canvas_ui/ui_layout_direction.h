/*
 * Names a layout's axes as bit values, Both (3) being Horizontal (1) plus Vertical (2), and tells
 * whether a mode covers an axis; any other value covers neither.
 */
#pragma once

#include <cstdint>

namespace Engine::Reflect {
class Module;
}

namespace Corvel::CanvasUI {

// Which axes a layout acts on.
class UILayoutDirection {
public:
    UILayoutDirection() = delete;

    enum class Mode : int32_t { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };

    static constexpr bool IsHorizontal(Mode mode) { return mode == Mode::Horizontal || mode == Mode::Both; }
    static constexpr bool IsVertical(Mode mode) { return mode == Mode::Vertical || mode == Mode::Both; }

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::CanvasUI
