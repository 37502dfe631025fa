/*
 * Passes drawing and layout calls on to the current player's backend, each one let through by
 * Admitted() first. Rectangles go through ToScreen before the backend sees them; layout calls
 * without one hand their arguments over unchanged. No state is kept here: tint, scale and the pass
 * flag live in the player's DebugGuiContext, so a scale set by one call holds for later calls of
 * the same pass.
 */
#include "engine/debug_gui/debug_gui.h"

#include "engine/core/player_context.h"
#include "engine/debug_gui/debug_gui_context.h"

namespace Engine {

namespace {

// The current player's debug GUI when a call may reach its backend, else null.
DebugGuiContext* Admitted() {
    PlayerContext* player = PlayerContext::Current();
    if (player == nullptr) return nullptr;
    DebugGuiContext& gui = player->debugGui();
    // Admit() can log a warning and note the frame, so callers ask once per call and keep the
    // pointer.
    return gui.Admit() ? &gui : nullptr;
}

}  // namespace

void DebugGui::Box(const Rect& rect, std::string_view text) { Box(rect, text, DebugGuiStyle::Box()); }

void DebugGui::Box(const Rect& rect, std::string_view text, const DebugGuiStyle& style) {
    if (DebugGuiContext* gui = Admitted()) gui->backend().Box(gui->ToScreen(rect), text, style);
}

void DebugGui::Label(const Rect& rect, std::string_view text) { Label(rect, text, DebugGuiStyle()); }

void DebugGui::Label(const Rect& rect, std::string_view text, const DebugGuiStyle& style) {
    if (DebugGuiContext* gui = Admitted()) gui->backend().Label(gui->ToScreen(rect), text, style);
}

void DebugGui::DrawTexture(const Rect& rect, const Texture2D& texture) {
    if (DebugGuiContext* gui = Admitted()) gui->backend().DrawTexture(gui->ToScreen(rect), texture);
}

// Reads without Admit(), so asking outside the pass logs nothing and gives the tint last stored in
// the context.
Color DebugGui::color() {
    PlayerContext* player = PlayerContext::Current();
    if (player == nullptr || !player->debugGui().enabled()) return Color(1.0f, 1.0f, 1.0f, 1.0f);
    return player->debugGui().color();
}

void DebugGui::set_color(const Color& value) {
    if (DebugGuiContext* gui = Admitted()) gui->set_color(value);
}

void DebugGui::SetScale(const Vector2& scale, const Vector2& pivot) {
    if (DebugGuiContext* gui = Admitted()) gui->SetScale(scale, pivot);
}

Rect DebugGui::WindowWith(int32_t id, const Rect& rect, DebugGuiContent content, std::string_view title) {
    DebugGuiContext* gui = Admitted();
    // `content` does not run on this path.
    if (gui == nullptr) return rect;
    const Rect shown = gui->ToScreen(rect);
    const Rect moved = gui->backend().Window(id, shown, content, title);
    // Unmoved, the caller's own rectangle comes back exactly (no round trip through the
    // scale); a zero scale shows nothing that could move.
    const Vector2 scale = gui->scale();
    if (moved == shown || scale.x == 0.0f || scale.y == 0.0f) return rect;
    // With scale (2, 2) about pivot (0, 0), a window at x = 10 is shown at 20; dragged to 50, it
    // comes back as 25.
    return gui->FromScreen(moved);
}

void DebugGui::DragWindow() {
    if (DebugGuiContext* gui = Admitted()) gui->backend().DragWindow();
}

void DebugGui::BeginArea(const Rect& rect) {
    if (DebugGuiContext* gui = Admitted()) gui->backend().BeginArea(gui->ToScreen(rect));
}

void DebugGui::EndArea() {
    if (DebugGuiContext* gui = Admitted()) gui->backend().EndArea();
}

void DebugGui::BeginVertical(const DebugGuiStyle& style) {
    if (DebugGuiContext* gui = Admitted()) gui->backend().BeginVertical(style);
}

void DebugGui::EndVertical() {
    if (DebugGuiContext* gui = Admitted()) gui->backend().EndVertical();
}

void DebugGui::BeginHorizontal() {
    if (DebugGuiContext* gui = Admitted()) gui->backend().BeginHorizontal();
}

void DebugGui::EndHorizontal() {
    if (DebugGuiContext* gui = Admitted()) gui->backend().EndHorizontal();
}

void DebugGui::Label(std::string_view text) {
    if (DebugGuiContext* gui = Admitted()) gui->backend().Label(text);
}

// Sizes in `layout` go over unscaled; the backend has the scale from set_scale.
bool DebugGui::ButtonWith(std::string_view text, const DebugGuiLayout& layout) {
    DebugGuiContext* gui = Admitted();
    return gui != nullptr && gui->backend().Button(text, layout);
}

bool DebugGui::Toggle(bool value, std::string_view text) {
    DebugGuiContext* gui = Admitted();
    return gui != nullptr ? gui->backend().Toggle(value, text) : value;
}

// Handing the input back when not admitted lets a caller store the result every time without
// losing its scroll position.
Vector2 DebugGui::BeginScrollView(const Vector2& position) {
    DebugGuiContext* gui = Admitted();
    return gui != nullptr ? gui->backend().BeginScrollView(position) : position;
}

void DebugGui::EndScrollView() {
    if (DebugGuiContext* gui = Admitted()) gui->backend().EndScrollView();
}

}  // namespace Engine
