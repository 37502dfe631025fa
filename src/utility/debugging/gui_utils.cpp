#include "utility/debugging/gui_utils.h"

#include "engine/debug_gui/debug_gui.h"
#include "engine/render/texture2d.h"
#include "utility/values/rect_utils.h"

namespace Corvel::Utils {

void GUIUtils::DrawBox(const Engine::Rect& rect, const Engine::Color& color, float space) {
    const Engine::Color previous = Engine::DebugGui::color();
    Engine::DebugGui::set_color(color);
    // The box needs a text to be drawn with its background; a single space shows none.
    Engine::DebugGui::Box(RectUtils::AddSpace(rect, space), " ");
    Engine::DebugGui::set_color(previous);
}

void GUIUtils::DrawColor(const Engine::Rect& rect, const Engine::Color& color) {
    const Engine::Color previous = Engine::DebugGui::color();
    Engine::DebugGui::set_color(color);
    Engine::DebugGui::DrawTexture(rect, Engine::Texture2D::whiteTexture());
    Engine::DebugGui::set_color(previous);
}

}  // namespace Corvel::Utils
