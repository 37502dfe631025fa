#pragma once

#include <cstdint>
#include <span>

#include "engine/core/input_backend.h"
#include "engine/core/key_code.h"

namespace Engine {

class Window;

// Turns SDL's input events into input: keys by their meaning in the player's keyboard
// layout (SDL's key code, not the scan code), mouse buttons 0 to 4, the mouse position and
// touchscreen fingers in screen pixels from the bottom left, and committed text. Key
// repeats are no presses (repeated characters come as text); the mouse events SDL makes up
// from a finger are dropped, as the finger already holds the primary button (TouchMouse).
// It switches SDL's text input on and off as the input state asks.
class SdlInputBackend final : public InputBackend {
public:
    explicit SdlInputBackend(Window& window) : window_(window) {}

    void Pump(InputState& input) override;

    struct KeyMapping {
        int32_t sdlKey;  // an SDL_Keycode
        KeyCode key;
    };
    // Every SDL key that has a code; other keys are dropped.
    static std::span<const KeyMapping> KeyTable();
    static KeyCode KeyFromSdl(int32_t sdlKey);

private:
    Window& window_;
    TouchMouse touchMouse_;
    bool textInput_ = false;
};

}  // namespace Engine
