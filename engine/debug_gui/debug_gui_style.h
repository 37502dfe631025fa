#pragma once

#include <cstdint>

#include "engine/math/color.h"

namespace Engine {

// How the debug GUI draws a text: its font size in pixels, weight and colour, and whether a
// frame is drawn behind it (the "box" style of boxes and vertical groups).
struct DebugGuiStyle {
    int32_t fontSize = 13;
    bool bold = false;
    Color textColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    bool framed = false;

    // The framed style named "box".
    static constexpr DebugGuiStyle Box() { return {13, false, Color(1.0f, 1.0f, 1.0f, 1.0f), true}; }

    friend constexpr bool operator==(const DebugGuiStyle&, const DebugGuiStyle&) = default;
};

// A layout option of the debug GUI's layout calls (DebugGui::Width, DebugGui::Height).
struct DebugGuiOption {
    enum class Kind : uint8_t { Width, Height };
    Kind kind = Kind::Width;
    float value = 0.0f;
};

// The options of one element, folded: a size below 0 is not given.
struct DebugGuiLayout {
    float width = -1.0f;
    float height = -1.0f;

    void Apply(const DebugGuiOption& option) {
        if (option.kind == DebugGuiOption::Kind::Width) {
            width = option.value;
        } else {
            height = option.value;
        }
    }
};

}  // namespace Engine
