/*
 * Checks how SDL events become the engine's input state. The helpers put hand-made events on SDL's
 * queue, Frame lets the player consume them, and the tests then read the result through the static
 * Input calls or the player's own input state. Presses and releases are reported for the frame
 * that consumed them, so the order of pushes and frames is what each test is about. Positions go
 * in from the top left and come out from the bottom left.
 */
#include "engine/window/sdl_input_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/input.h"
#include "engine/core/input_state.h"
#include "engine/core/scripted_input_backend.h"
#include "support/window_test.h"

namespace SdlInputBackendTests {

using Engine::Input;
using Engine::KeyCode;
using Engine::TouchPhase;

// SDL_PushEvent answers 1 when the event was queued, 0 when a filter dropped it and a negative
// value on error. A failed ASSERT leaves just this helper: the test is marked as failed but its
// body runs on.
void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

// Fills in the key code and leaves the scancode at zero, so these tests exercise a mapping that
// goes by the key's meaning and not by its place on the keyboard.
void PushKey(SDL_Keycode key, bool down, Uint8 repeat = 0, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    Push(event);
}

// The which value names the mouse the event comes from. Passing SDL_TOUCH_MOUSEID makes it look
// like the mouse event SDL derives from a finger.
void PushButton(Uint8 button, bool down, int32_t x, int32_t y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.which = which;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    Push(event);
}

// Finger positions are fractions of the window from the top left, not pixels: (0.25, 0.5) in a 320
// × 240 window is the point (80, 120).
void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    Push(event);
}

using SdlInputTest = TestSupport::WindowTest;

TEST_F(SdlInputTest, KeysMapByTheirMeaning) {
    struct Case {
        const char* what;
        SDL_Keycode key;
        Uint16 mod;
        KeyCode expected;
    };
    const Case cases[] = {
        {"a", SDLK_a, KMOD_NONE, KeyCode::A},
        {"Shift+a is still A", SDLK_a, KMOD_LSHIFT, KeyCode::A},
        {"1", SDLK_1, KMOD_NONE, KeyCode::Alpha1},
        {"Escape", SDLK_ESCAPE, KMOD_NONE, KeyCode::Escape},
        {"Return", SDLK_RETURN, KMOD_NONE, KeyCode::Return},
        {"Up", SDLK_UP, KMOD_NONE, KeyCode::UpArrow},
        {"keypad 5", SDLK_KP_5, KMOD_NUM, KeyCode::Keypad5},
        {"F12", SDLK_F12, KMOD_NONE, KeyCode::F12},
        {"Right Alt", SDLK_RALT, KMOD_NONE, KeyCode::RightAlt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PushKey(c.key, true, 0, c.mod);
        ASSERT_TRUE(Frame());
        // Compares the whole list, so an extra code, such as one for the Shift modifier, would
        // fail as well.
        EXPECT_EQ(player->input().keysDown(), std::vector<KeyCode>{c.expected});
        // The release carries no modifier, even after Shift+a: it still has to end the same key.
        // It also leaves nothing held for the next case.
        PushKey(c.key, false);
        ASSERT_TRUE(Frame());
        EXPECT_TRUE(Input::GetKeyUp(c.expected));
    }
    // A key without a code is dropped.
    PushKey(SDLK_PRINTSCREEN, true);
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(Input::anyKeyDown());
}

TEST_F(SdlInputTest, EveryKeyOfTheTableArrivesAsItsCode) {
    for (const Engine::SdlInputBackend::KeyMapping& mapping : Engine::SdlInputBackend::KeyTable()) {
        SCOPED_TRACE(std::string(Engine::KeyCodeName(mapping.key)));
        EXPECT_FALSE(Engine::KeyCodeName(mapping.key).empty());
        // Press and release share a frame, so the code must be listed as pressed although the key
        // is already up again, and the next entry starts with no key held.
        PushKey(mapping.sdlKey, true);
        PushKey(mapping.sdlKey, false);
        ASSERT_TRUE(Frame());
        EXPECT_EQ(player->input().keysDown(), std::vector<KeyCode>{mapping.key});
        EXPECT_TRUE(Input::GetKeyUp(mapping.key));
    }
}

TEST_F(SdlInputTest, ADownAndUpBetweenFramesReadBothAndRepeatsAreNoPresses) {
    PushKey(SDLK_SPACE, true);
    PushKey(SDLK_SPACE, false);
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    // GetKey tells the state after all of the frame's events, while the two calls above tell what
    // happened during it; a quick tap therefore reads down and up but not held.
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));

    PushKey(SDLK_x, true);
    ASSERT_TRUE(Frame());
    // The first press was used up by the frame before. These two carry the repeat flag, so the key
    // stays held without counting as pressed again.
    PushKey(SDLK_x, true, 1);
    PushKey(SDLK_x, true, 1);
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(Input::GetKey(KeyCode::X));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::X));
}

TEST_F(SdlInputTest, MouseButtonsAndThePositionFromTheBottomLeft) {
    PushButton(SDL_BUTTON_LEFT, true, 10, 20);
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // The height is mirrored as 240 - 20 = 220, not 239 - 20, so the window's top edge reads 240,
    // as the motion at the end of this test confirms.
    EXPECT_EQ(Input::mousePosition(), Engine::Vector3(10, 220, 0));
    EXPECT_FALSE(player->input().mouseFromTouch());
    struct Case {
        Uint8 sdl;
        int32_t button;
    };
    // The numbers are not SDL's own order, where the middle button comes before the right one;
    // here right is 1 and middle is 2. The buttons are not released in between, so each check
    // depends on the press being new in its frame.
    for (const Case c :
         {Case{SDL_BUTTON_RIGHT, 1}, Case{SDL_BUTTON_MIDDLE, 2}, Case{SDL_BUTTON_X1, 3}, Case{SDL_BUTTON_X2, 4}}) {
        PushButton(c.sdl, true, 0, 0);
        ASSERT_TRUE(Frame());
        EXPECT_TRUE(Input::GetMouseButtonDown(c.button)) << c.button;
    }
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 300;
    motion.motion.y = 0;
    Push(motion);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Input::mousePosition(), Engine::Vector3(300, 240, 0));
}

TEST_F(SdlInputTest, AFingerIsATouchAndThePrimaryButtonOnceOnly) {
    PushFinger(SDL_FINGERDOWN, 5, 0.25f, 0.5f);
    // What SDL makes up for the finger is dropped: no second press, no position of its own.
    PushButton(SDL_BUTTON_LEFT, true, 1, 1, SDL_TOUCH_MOUSEID);
    ASSERT_TRUE(Frame());
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 5);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Engine::Vector2(80, 120));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(player->input().mouseFromTouch());
    // The mouse button is listed among the keys too, so a size of one shows that the finger and
    // the derived mouse press were not both counted.
    EXPECT_EQ(player->input().keysDown().size(), 1u);
    EXPECT_EQ(Input::mousePosition(), Engine::Vector3(80, 120, 0));

    PushFinger(SDL_FINGERMOTION, 5, 0.5f, 0.25f);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // From (80, 120) to (160, 180): x is 0.5 × 320, and 0.25 from the top is 180 from the bottom.
    // Moving the finger up therefore gives a positive y.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Engine::Vector2(80, 60));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Engine::Vector3(160, 180, 0));

    PushFinger(SDL_FINGERUP, 5, 0.5f, 0.25f);
    PushButton(SDL_BUTTON_LEFT, false, 160, 60, SDL_TOUCH_MOUSEID);
    PushButton(SDL_BUTTON_LEFT, true, 160, 60, SDL_TOUCH_MOUSEID);  // would press it again
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // The touch still counts as the mouse's source in the frame that ends it, so code handling the
    // release can tell where it came from.
    EXPECT_TRUE(player->input().mouseFromTouch());
    EXPECT_FALSE(Input::GetMouseButton(0));
    // An ended touch is reported for one frame; the next one has to find the list empty and the
    // button still up.
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(SdlInputTest, TextArrivesWholeAndTextInputFollowsTheAsk) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The escapes are the two UTF-8 bytes of ñ, so the comparison fails if the text is cut or
    // converted byte by byte.
    std::strcpy(text.text.text, "a\xC3\xB1");
    Push(text);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Input::inputString(), "añ");
    // The event was queued by hand, so its text arrives although SDL's text input is off. Asking
    // for text entry takes effect when the next frame runs, hence a Frame between each request and
    // its check.
    EXPECT_FALSE(SDL_IsTextInputActive());
    Input::set_textEntryWanted(true);
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(SDL_IsTextInputActive());
    Input::set_textEntryWanted(false);
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(SdlInputTest, AScriptReplacesTheWindowsInput) {
    auto script = std::make_shared<Engine::ScriptedInputBackend>();
    script->AddKey(0, KeyCode::B, true);
    windowPlayer->set_inputBackend(script);
    // The real key press is queued while the script is in charge, and the frame has to show B
    // alone.
    PushKey(SDLK_a, true);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(player->input().keysDown(), std::vector<KeyCode>{KeyCode::B});
    // Null hands input back to the window. The frame that follows proves that the earlier press
    // was not saved up for this moment.
    windowPlayer->set_inputBackend(nullptr);
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(Input::GetKey(KeyCode::A));  // dropped while the script played
}

}  // namespace SdlInputBackendTests
