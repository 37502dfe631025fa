#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/debug_gui/debug_gui_backend.h"
#include "engine/debug_gui/debug_gui_draw_list.h"

struct ImGuiContext;
struct ImGuiStyle;

namespace Engine {

// The debug GUI over Dear ImGui. Each pass is one ImGui frame, fed with the engine's input
// of the frame (mouse in top-left pixels, buttons, keys, typed text; nothing of it is taken
// from the game), and its triangles end up in `drawList()` for the window's renderer to
// draw over the frame. ImGui writes no ini file: keeping windows where they were is the
// game's job. Positioned calls outside a window draw under the windows.
//
// Scaling: rectangles come scaled; the fonts, the option sizes and the style's paddings and
// spacings grow with the scale (its vertical part), so windows and their contents are
// shown scaled as a whole and the pointer hits what is shown.
class ImGuiDebugGuiBackend final : public DebugGuiBackend {
public:
    ImGuiDebugGuiBackend();
    ~ImGuiDebugGuiBackend() override;
    ImGuiDebugGuiBackend(const ImGuiDebugGuiBackend&) = delete;
    ImGuiDebugGuiBackend& operator=(const ImGuiDebugGuiBackend&) = delete;

    // The last pass's triangles (empty before the first).
    const DebugGuiDrawList& drawList() const { return drawList_; }

    void BeginPass(const DebugGuiFrame& frame) override;
    void EndPass() override;
    void set_color(const Color& color) override { color_ = color; }
    void set_scale(const Vector2& scale) override;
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
    // What is open, innermost last, so that each end closes its own kind and whatever the
    // game left open (or an exception skipped) is closed in order.
    enum class Open : uint8_t { Window, Area, ChildArea, Vertical, FramedVertical, Horizontal, ScrollView };
    struct Level {
        Open kind;
        int32_t items = 0;  // elements placed so far (a horizontal group's side by side)
    };
    // Where a window or scroll view was left by the last pass, to tell the caller's moves
    // from the player's.
    struct Kept {
        int32_t id;
        Vector2 position;
        Vector2 imguiPosition;
    };

    void EnsureContext();
    // Before an element of a layout group: side by side in a horizontal group.
    void NextItem();
    void Close(size_t depth);
    void CloseLevel(Open kind);
    void DrawText(const Rect& rect, std::string_view text, const DebugGuiStyle& style, bool centred);
    bool InWindow() const { return !levels_.empty(); }
    // A scale of 0 shows nothing, but ImGui needs a font size above 0.
    float FontScale() const { return scale_.y > 0.01f ? scale_.y : 0.01f; }
    Kept& KeptFor(std::vector<Kept>& list, int32_t id, const Vector2& position);

    ImGuiContext* context_ = nullptr;
    std::unique_ptr<Texture2D> fontTexture_;
    // The style at scale 1 (ImGui's own is scaled from it).
    std::unique_ptr<ImGuiStyle> style_;
    DebugGuiDrawList drawList_;
    std::vector<Level> levels_;
    std::vector<Kept> windows_;
    std::vector<Kept> scrolls_;
    std::string name_;
    Color color_ = Color(1.0f, 1.0f, 1.0f, 1.0f);
    Vector2 scale_ = Vector2(1.0f, 1.0f);
    int32_t areas_ = 0;
    int32_t scrollViews_ = 0;
    int32_t items_ = 0;
    bool inFrame_ = false;
};

}  // namespace Engine
