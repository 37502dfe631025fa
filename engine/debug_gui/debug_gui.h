#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "engine/debug_gui/debug_gui_backend.h"
#include "engine/debug_gui/debug_gui_style.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"

namespace Engine {

class DebugGuiContext;
class Texture2D;

// The immediate-mode debug GUI of developer overlays, for the current player: valid inside
// the GUI pass (OnGUI) on the main thread. A call outside the pass does nothing and warns
// once per frame. Off unless switched on (DebugGuiContext::set_enabled; the game's
// --debug-gui or CORVEL_DEBUG_GUI=1): while off every call gives back its input (a button
// false, a toggle its value, a window its rectangle, a scroll view its position), and
// draws, records and allocates nothing.
//
// Rectangles are screen pixels from the top left. The tint (`color`) and the scale start
// each pass as white and 1; after SetScale everything drawn is scaled about the pivot, and
// the pointer hits what is shown. The layout calls place elements inside a window or an
// area, one under the other unless a horizontal group puts them side by side.
class DebugGui {
public:
    DebugGui() = delete;

    static void Box(const Rect& rect, std::string_view text);
    static void Box(const Rect& rect, std::string_view text, const DebugGuiStyle& style);
    static void Label(const Rect& rect, std::string_view text);
    static void Label(const Rect& rect, std::string_view text, const DebugGuiStyle& style);
    static void DrawTexture(const Rect& rect, const Texture2D& texture);

    static Color color();
    static void set_color(const Color& value);
    static void SetScale(const Vector2& scale, const Vector2& pivot);

    // A window with an id, kept from frame to frame by that id: `content(id)` fills it, and
    // the result is its rectangle after the player dragged it (the one given otherwise).
    template <typename F>
    static Rect Window(int32_t id, const Rect& rect, F&& content, std::string_view title) {
        return WindowWith(id, rect, DebugGuiContent(content), title);
    }
    // Inside a window's content: the whole window drags it.
    static void DragWindow();

    static void BeginArea(const Rect& rect);
    static void EndArea();
    static void BeginVertical(const DebugGuiStyle& style);
    static void EndVertical();
    static void BeginHorizontal();
    static void EndHorizontal();
    static void Label(std::string_view text);
    // True in the frame the button was clicked.
    template <typename... Options>
    requires(std::is_same_v<Options, DebugGuiOption>&&...) static bool Button(std::string_view text,
                                                                              Options... options) {
        DebugGuiLayout layout;
        (layout.Apply(options), ...);
        return ButtonWith(text, layout);
    }
    // The value after a click flips it.
    static bool Toggle(bool value, std::string_view text);
    // The scroll position after the player scrolled.
    static Vector2 BeginScrollView(const Vector2& position);
    static void EndScrollView();

    static constexpr DebugGuiOption Width(float width) { return {DebugGuiOption::Kind::Width, width}; }
    static constexpr DebugGuiOption Height(float height) { return {DebugGuiOption::Kind::Height, height}; }

private:
    static Rect WindowWith(int32_t id, const Rect& rect, DebugGuiContent content, std::string_view title);
    static bool ButtonWith(std::string_view text, const DebugGuiLayout& layout);
};

}  // namespace Engine
