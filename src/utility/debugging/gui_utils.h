#pragma once

#include "engine/math/color.h"
#include "engine/math/rect.h"

namespace Corvel::Utils {

// Debug GUI drawing of layout areas. Each call leaves the GUI's tint as it found it.
class GUIUtils {
public:
    GUIUtils() = delete;

    // The GUI's standard box over the rectangle widened by `space`, in `color`.
    static void DrawBox(const Engine::Rect& rect, const Engine::Color& color, float space);
    // A block of `color` over the rectangle (the plain white texture, tinted).
    static void DrawColor(const Engine::Rect& rect, const Engine::Color& color);
};

}  // namespace Corvel::Utils
