/*
 * Drains SDL's input events from the queue and replays them, in order, as calls on an InputState.
 * Key codes go through one constant table, mouse buttons through a small switch, and mouse and
 * finger positions through two different scalings that end in the same bottom-left pixel space.
 * Fingers are handed to a TouchMouse, which keeps its state between pumps. Positions use the size
 * and ratio cached in Window, so the window's own events should be pumped first, as
 * WindowPlayer::Frame does.
 */
#include "engine/window/sdl_input_backend.h"

#include <SDL.h>

#include "engine/core/input_state.h"
#include "engine/window/window.h"

namespace Engine {

namespace {

// SDL's key codes to ours: printable keys are their lower-case ASCII characters in both.
constexpr SdlInputBackend::KeyMapping kKeys[] = {
    {SDLK_BACKSPACE, KeyCode::Backspace},
    {SDLK_TAB, KeyCode::Tab},
    {SDLK_CLEAR, KeyCode::Clear},
    {SDLK_RETURN, KeyCode::Return},
    {SDLK_PAUSE, KeyCode::Pause},
    {SDLK_ESCAPE, KeyCode::Escape},
    {SDLK_SPACE, KeyCode::Space},
    {SDLK_QUOTE, KeyCode::Quote},
    {SDLK_COMMA, KeyCode::Comma},
    {SDLK_MINUS, KeyCode::Minus},
    {SDLK_PERIOD, KeyCode::Period},
    {SDLK_SLASH, KeyCode::Slash},
    {SDLK_0, KeyCode::Alpha0},
    {SDLK_1, KeyCode::Alpha1},
    {SDLK_2, KeyCode::Alpha2},
    {SDLK_3, KeyCode::Alpha3},
    {SDLK_4, KeyCode::Alpha4},
    {SDLK_5, KeyCode::Alpha5},
    {SDLK_6, KeyCode::Alpha6},
    {SDLK_7, KeyCode::Alpha7},
    {SDLK_8, KeyCode::Alpha8},
    {SDLK_9, KeyCode::Alpha9},
    {SDLK_SEMICOLON, KeyCode::Semicolon},
    {SDLK_EQUALS, KeyCode::Equals},
    {SDLK_LEFTBRACKET, KeyCode::LeftBracket},
    {SDLK_BACKSLASH, KeyCode::Backslash},
    {SDLK_RIGHTBRACKET, KeyCode::RightBracket},
    {SDLK_BACKQUOTE, KeyCode::BackQuote},
    {SDLK_a, KeyCode::A},
    {SDLK_b, KeyCode::B},
    {SDLK_c, KeyCode::C},
    {SDLK_d, KeyCode::D},
    {SDLK_e, KeyCode::E},
    {SDLK_f, KeyCode::F},
    {SDLK_g, KeyCode::G},
    {SDLK_h, KeyCode::H},
    {SDLK_i, KeyCode::I},
    {SDLK_j, KeyCode::J},
    {SDLK_k, KeyCode::K},
    {SDLK_l, KeyCode::L},
    {SDLK_m, KeyCode::M},
    {SDLK_n, KeyCode::N},
    {SDLK_o, KeyCode::O},
    {SDLK_p, KeyCode::P},
    {SDLK_q, KeyCode::Q},
    {SDLK_r, KeyCode::R},
    {SDLK_s, KeyCode::S},
    {SDLK_t, KeyCode::T},
    {SDLK_u, KeyCode::U},
    {SDLK_v, KeyCode::V},
    {SDLK_w, KeyCode::W},
    {SDLK_x, KeyCode::X},
    {SDLK_y, KeyCode::Y},
    {SDLK_z, KeyCode::Z},
    {SDLK_DELETE, KeyCode::Delete},
    {SDLK_KP_0, KeyCode::Keypad0},
    {SDLK_KP_1, KeyCode::Keypad1},
    {SDLK_KP_2, KeyCode::Keypad2},
    {SDLK_KP_3, KeyCode::Keypad3},
    {SDLK_KP_4, KeyCode::Keypad4},
    {SDLK_KP_5, KeyCode::Keypad5},
    {SDLK_KP_6, KeyCode::Keypad6},
    {SDLK_KP_7, KeyCode::Keypad7},
    {SDLK_KP_8, KeyCode::Keypad8},
    {SDLK_KP_9, KeyCode::Keypad9},
    {SDLK_KP_ENTER, KeyCode::KeypadEnter},
    {SDLK_UP, KeyCode::UpArrow},
    {SDLK_DOWN, KeyCode::DownArrow},
    {SDLK_RIGHT, KeyCode::RightArrow},
    {SDLK_LEFT, KeyCode::LeftArrow},
    {SDLK_INSERT, KeyCode::Insert},
    {SDLK_HOME, KeyCode::Home},
    {SDLK_END, KeyCode::End},
    {SDLK_PAGEUP, KeyCode::PageUp},
    {SDLK_PAGEDOWN, KeyCode::PageDown},
    {SDLK_F1, KeyCode::F1},
    {SDLK_F2, KeyCode::F2},
    {SDLK_F3, KeyCode::F3},
    {SDLK_F4, KeyCode::F4},
    {SDLK_F5, KeyCode::F5},
    {SDLK_F6, KeyCode::F6},
    {SDLK_F7, KeyCode::F7},
    {SDLK_F8, KeyCode::F8},
    {SDLK_F9, KeyCode::F9},
    {SDLK_F10, KeyCode::F10},
    {SDLK_F11, KeyCode::F11},
    {SDLK_F12, KeyCode::F12},
    {SDLK_F13, KeyCode::F13},
    {SDLK_F14, KeyCode::F14},
    {SDLK_F15, KeyCode::F15},
    {SDLK_RSHIFT, KeyCode::RightShift},
    {SDLK_LSHIFT, KeyCode::LeftShift},
    {SDLK_RCTRL, KeyCode::RightControl},
    {SDLK_LCTRL, KeyCode::LeftControl},
    {SDLK_RALT, KeyCode::RightAlt},
    {SDLK_LALT, KeyCode::LeftAlt},
};

// SDL's buttons 1 to 5 (left, middle, right, the two side buttons) as ours 0 to 4.
int32_t MouseButton(Uint8 sdlButton) {
    // Not a plain subtraction of one: SDL counts the middle button as 2 and the right as 3, while
    // here right is 1 and middle is 2. Any further button gives -1, which Pump takes as a reason
    // to skip the event.
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        default:
            return -1;
    }
}

}  // namespace

// The span points at a constant array with static storage, so it stays valid for the whole run and
// needs no owner.
std::span<const SdlInputBackend::KeyMapping> SdlInputBackend::KeyTable() { return kKeys; }

// A linear search from the top, so if a key were listed twice the earlier entry would win.
KeyCode SdlInputBackend::KeyFromSdl(int32_t sdlKey) {
    for (const KeyMapping& mapping : kKeys) {
        if (mapping.sdlKey == sdlKey) return mapping.key;
    }
    // Pump relies on None to mean "not in the table" and drops the event.
    return KeyCode::None;
}

// One call empties the input part of the queue, so several presses and releases since the last
// frame all reach the input state within the same pump.
void SdlInputBackend::Pump(InputState& input) {
    // SDL is called only when the wish changes. The stored flag starts false, which matches
    // Window::Create, where text input is stopped.
    if (input.textEntryWanted() != textInput_) {
        textInput_ = input.textEntryWanted();
        textInput_ ? SDL_StartTextInput() : SDL_StopTextInput();
    }
    // Read once for the whole batch: every event in this pump is converted with the same window
    // size.
    const float ratio = window_.pixelRatio();
    const auto height = static_cast<float>(window_.drawableHeight());
    const auto width = static_cast<float>(window_.drawableWidth());
    // SDL's window points from the top left to screen pixels from the bottom left.
    auto mousePoint = [&](int32_t x, int32_t y) {
        // Mouse events come in window points, so they are scaled before the flip. With ratio 2 and
        // a drawable 1440 high, the point (50, 100) becomes (100, 1440 - 200) = (100, 1240).
        return Vector3(static_cast<float>(x) * ratio, height - static_cast<float>(y) * ratio, 0.0f);
    };
    // SDL gives finger positions as fractions of the window, so they are multiplied by the
    // drawable's size and need no pixel ratio. On 2560 by 1440, (0.25, 0.25) becomes (640, 1080).
    auto fingerPoint = [&](float x, float y) { return Vector2(x * width, height - y * height); };
    SDL_PumpEvents();
    SDL_Event event;
    // The range starts at the key events and leaves the application and window events queued for
    // Window::PumpWindowEvents. Everything above that start is removed, including kinds the switch
    // ignores.
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_LASTEVENT) > 0) {
        switch (event.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // This break leaves the switch, not the loop, so the next event is still read.
                if (event.key.repeat != 0) break;
                const KeyCode key = KeyFromSdl(event.key.keysym.sym);
                if (key == KeyCode::None) break;
                event.type == SDL_KEYDOWN ? input.PressKey(key) : input.ReleaseKey(key);
                break;
            }
            case SDL_TEXTINPUT:
                input.AddText(event.text.text);
                break;
            case SDL_MOUSEMOTION:
                // Without this check a finger would move the mouse twice, once through SDL's
                // imitation and once through touchMouse_.
                if (event.motion.which == SDL_TOUCH_MOUSEID) break;
                input.SetMousePosition(mousePoint(event.motion.x, event.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (event.button.which == SDL_TOUCH_MOUSEID) break;
                const int32_t button = MouseButton(event.button.button);
                if (button < 0) break;
                // The position goes in before the press or release, so the button changes where
                // the click happened even if no motion event came first.
                input.SetMousePosition(mousePoint(event.button.x, event.button.y));
                event.type == SDL_MOUSEBUTTONDOWN ? input.PressMouseButton(button) : input.ReleaseMouseButton(button);
                break;
            }
            case SDL_FINGERDOWN:
                // The finger's id ties its later motion and release to this start, so all three
                // cases must convert it in the same way.
                touchMouse_.Began(input, static_cast<int32_t>(event.tfinger.fingerId),
                                  fingerPoint(event.tfinger.x, event.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                touchMouse_.Moved(input, static_cast<int32_t>(event.tfinger.fingerId),
                                  fingerPoint(event.tfinger.x, event.tfinger.y));
                break;
            case SDL_FINGERUP:
                touchMouse_.Ended(input, static_cast<int32_t>(event.tfinger.fingerId), false);
                break;
            default:
                break;
        }
    }
}

}  // namespace Engine
