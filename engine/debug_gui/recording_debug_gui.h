#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/debug_gui/debug_gui_backend.h"

namespace Engine {

// The debug GUI without drawing: it records every call of the last pass, and tests script
// what the player does (a click, a toggle, a drag) for the next pass. It serves tests and
// headless runs with the debug GUI on.
//
// Elements placed by the layout calls get rectangles from this layout, in screen pixels
// (every length grows with the scale):
// - A window's content starts 20 px below its top edge, at its left edge, as wide as the
//   window; an area's content starts at its top left, as wide as the area. Layout calls
//   outside both fill the screen from its top left.
// - A vertical group stacks its elements with 2 px between them, each as wide as the group
//   (the widest of its elements when the group has no width of its own: inside a horizontal
//   group); a horizontal group puts them side by side with 2 px between them, each as wide
//   as its text (7 px per character and 8 px more).
// - A label's height is its font size + 4; a button and a toggle are as high as a label.
//   Width and Height options replace the width and the height.
// - A group is as big as what it holds, placed as one element of the group around it; a
//   scroll view is a vertical group whose content is moved up and left by its position.
class RecordingDebugGui final : public DebugGuiBackend {
public:
    enum class Kind : uint8_t {
        Box,
        Label,
        DrawTexture,
        Window,
        DragWindow,
        BeginArea,
        EndArea,
        BeginVertical,
        EndVertical,
        BeginHorizontal,
        EndHorizontal,
        Button,
        Toggle,
        BeginScrollView,
        EndScrollView,
    };

    // One call as it reached the GUI: where it was shown (a group's begin gets the group's
    // whole rectangle once it ends), its text (a window's title), the tint, the style (the
    // default one where the call takes none), a window's id, a texture, and what a button
    // or toggle returned.
    struct Call {
        Kind kind = Kind::Box;
        Rect rect;
        std::string text;
        Color color;
        DebugGuiStyle style;
        int32_t id = 0;
        const Texture2D* texture = nullptr;
        bool value = false;
    };

    // The calls of the last pass (of the pass under way, inside it).
    const std::vector<Call>& calls() const { return calls_; }
    int32_t passes() const { return passes_; }

    // In the next pass, the buttons with this text return true.
    void ClickButton(std::string_view text);
    // In the next pass, the toggles with this text return `value`.
    void SetToggle(std::string_view text, bool value);
    // In the next pass, the window with this id is where the player dragged it: its top left
    // at `to` (screen pixels).
    void DragWindow(int32_t id, const Vector2& to);

    void BeginPass(const DebugGuiFrame& frame) override;
    void EndPass() override;
    void set_color(const Color& color) override { color_ = color; }
    void set_scale(const Vector2& scale) override { scale_ = scale; }
    void Box(const Rect& rect, std::string_view text, const DebugGuiStyle& style) override;
    void Label(const Rect& rect, std::string_view text, const DebugGuiStyle& style) override;
    void DrawTexture(const Rect& rect, const Texture2D& texture) override;
    Rect Window(int32_t id, const Rect& rect, DebugGuiContent content, std::string_view title) override;
    void DragWindow() override;
    void BeginArea(const Rect& rect) override;
    void EndArea() override;
    void BeginVertical(const DebugGuiStyle& style) override;
    void EndVertical() override;
    void BeginHorizontal() override;
    void EndHorizontal() override;
    void Label(std::string_view text) override;
    bool Button(std::string_view text, const DebugGuiLayout& layout) override;
    bool Toggle(bool value, std::string_view text) override;
    Vector2 BeginScrollView(const Vector2& position) override;
    void EndScrollView() override;

private:
    // One layout group under way.
    struct Group {
        Kind kind;         // BeginVertical, BeginHorizontal, BeginScrollView, BeginArea, Window
        Vector2 origin;    // its top left on the screen
        Vector2 offset;    // a scroll view's content offset
        float width;       // the width its elements fill (below 0: none)
        float along = 0;   // how far its elements reach along its direction
        float across = 0;  // the widest (vertical) or highest (horizontal) element
        bool any = false;
        size_t call = 0;  // its begin call
    };

    Call& Record(Kind kind, const Rect& rect, std::string_view text);
    // The next element's rectangle in the innermost group, and the space it takes there.
    Rect Place(float width, float height, float defaultHeight, std::string_view text);
    Rect Reserve(Group& group, float width, float height);
    void BeginGroup(Kind kind, const DebugGuiStyle* style, const Vector2& scroll = {});
    void EndGroup(Kind kind);
    float TextWidth(std::string_view text) const;
    float LabelHeight(const DebugGuiStyle& style) const {
        return (static_cast<float>(style.fontSize) + 4.0f) * scale_.y;
    }

    std::vector<Call> calls_;
    std::vector<Group> groups_;
    Color color_ = Color(1.0f, 1.0f, 1.0f, 1.0f);
    Vector2 scale_ = Vector2(1.0f, 1.0f);
    int32_t screenWidth_ = 0;
    int32_t passes_ = 0;
    // What the script asked for the next pass, and what holds in the pass under way.
    std::vector<std::string> nextClicks_, clicks_;
    std::vector<std::pair<std::string, bool>> nextToggles_, toggles_;
    std::vector<std::pair<int32_t, Vector2>> nextDrags_, drags_;
};

}  // namespace Engine
