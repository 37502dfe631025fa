#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "engine/debug_gui/debug_gui_style.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"

namespace Engine {

class InputState;
class Texture2D;

// A window's content: a borrowed callable taking the window's id, valid for one call of
// Window only (nothing is stored, so passing a lambda allocates nothing).
class DebugGuiContent {
public:
    template <typename F>
    requires(std::is_invocable_v<F&, int32_t> && !std::is_same_v<std::decay_t<F>, DebugGuiContent>)
        DebugGuiContent(F& content)  // NOLINT(google-explicit-constructor): lambdas convert freely
        : object_(const_cast<void*>(static_cast<const void*>(&content))),
          call_([](void* object, int32_t id) { (*static_cast<F*>(object))(id); }) {}

    void operator()(int32_t id) const { call_(object_, id); }

private:
    void* object_;
    void (*call_)(void*, int32_t);
};

// What the debug GUI's pass starts from: the screen's size and the input in the debug GUI's
// convention (pixels from the top left).
struct DebugGuiFrame {
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    const InputState* input = nullptr;
    float deltaTime = 0.0f;
};

// What draws the debug GUI (Dear ImGui over a window) or records it (tests, headless runs).
// The facade has done its checks before a call reaches it: the GUI is on, inside the pass.
// Rectangles are in screen pixels from the top left with the facade's scale applied (a
// window's returned rectangle too); `set_scale` tells sizes from layout options, fonts and
// the layout's own gaps how much to grow.
class DebugGuiBackend {
public:
    virtual ~DebugGuiBackend() = default;

    virtual void BeginPass(const DebugGuiFrame& frame) = 0;
    virtual void EndPass() = 0;

    virtual void set_color(const Color& color) = 0;
    virtual void set_scale(const Vector2& scale) = 0;

    virtual void Box(const Rect& rect, std::string_view text, const DebugGuiStyle& style) = 0;
    virtual void Label(const Rect& rect, std::string_view text, const DebugGuiStyle& style) = 0;
    virtual void DrawTexture(const Rect& rect, const Texture2D& texture) = 0;

    // Calls `content` with the id between the window's start and end; gives the window's
    // rectangle after a drag.
    virtual Rect Window(int32_t id, const Rect& rect, DebugGuiContent content, std::string_view title) = 0;
    virtual void DragWindow() = 0;

    virtual void BeginArea(const Rect& rect) = 0;
    virtual void EndArea() = 0;
    virtual void BeginVertical(const DebugGuiStyle& style) = 0;
    virtual void EndVertical() = 0;
    virtual void BeginHorizontal() = 0;
    virtual void EndHorizontal() = 0;
    virtual void Label(std::string_view text) = 0;
    virtual bool Button(std::string_view text, const DebugGuiLayout& layout) = 0;
    virtual bool Toggle(bool value, std::string_view text) = 0;
    virtual Vector2 BeginScrollView(const Vector2& position) = 0;
    virtual void EndScrollView() = 0;
};

}  // namespace Engine
