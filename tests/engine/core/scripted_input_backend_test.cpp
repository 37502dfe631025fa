/*
 * Checks that an input script, read from JSON or built in code, is played back through Input on
 * the frames it names, and that a faulty one is refused. The script is handed to a TestPlayer as
 * its input backend before the first step, which then plays frame 0, and each further Step plays
 * the next frame. The checks read the state after the step, so key and button changes, touches and
 * text are seen on the very frame of their event.
 */
#include "engine/core/scripted_input_backend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/input.h"
#include "engine/core/input_state.h"
#include "engine/core/test_player.h"
#include "engine/lang/errors.h"

namespace ScriptedInputBackendTests {

using Engine::Input;
using Engine::KeyCode;
using Engine::ScriptedInputBackend;
using Engine::TouchPhase;

TEST(ScriptedInputBackend, HeldKeyAndClickReadOnTheirFrames) {
    Engine::TestPlayer player;
    auto script = std::make_shared<ScriptedInputBackend>();
    std::string error;
    ASSERT_TRUE(script->Load(R"([
        {"frame": 3, "key": "UpArrow", "down": true},
        {"frame": 5, "mousePosition": {"x": 40, "y": 30}},
        {"frame": 5, "mouse": 0, "down": true},
        {"frame": 6, "mouse": 0, "down": false},
        {"frame": 10, "key": "UpArrow", "down": false}
    ])",
                             error))
        << error;
    player.set_inputBackend(script);
    for (int32_t frame = 0; frame < 12; ++frame) {
        SCOPED_TRACE(frame);
        player.Step();
        // A key reads as held from the frame of its press up to the one before its release: down
        // at 3 and up at 10 give 3 to 9. The down and up readings last one frame each.
        EXPECT_EQ(Input::GetKey(KeyCode::UpArrow), frame >= 3 && frame <= 9);
        EXPECT_EQ(Input::GetKeyDown(KeyCode::UpArrow), frame == 3);
        EXPECT_EQ(Input::GetKeyUp(KeyCode::UpArrow), frame == 10);
        EXPECT_EQ(Input::GetMouseButtonDown(0), frame == 5);
        EXPECT_EQ(Input::GetMouseButtonUp(0), frame == 6);
        // Pressed at 5 and released at 6, the button is held for a single frame.
        EXPECT_EQ(Input::GetMouseButton(0), frame == 5);
        if (frame >= 5) {
            // The position is given once, at frame 5, and stays until another event changes it.
            EXPECT_EQ(Input::mousePosition(), Engine::Vector3(40, 30, 0));
        }
    }
    // The last event is at frame 10, so the script has run out by the end of the loop.
    EXPECT_TRUE(script->finished());
    EXPECT_FALSE(player.input().mouseFromTouch());
}

TEST(ScriptedInputBackend, MalformedScriptsAreRefusedWholeWithTheEventAndReason) {
    struct Case {
        const char* script;
        const char* error;
    };
    // Event numbers in the messages count from 0. In the first case a valid event comes before the
    // bad one, which shows that the good part of a refused script is not kept.
    const Case cases[] = {
        {R"([{"frame": 0, "key": "A", "down": true}, {"frame": 1, "key": "Upp", "down": true}])",
         "input script event 1: unknown key \"Upp\""},
        {R"([{"frame": -1, "key": "A", "down": true}])", "input script event 0: frame -1 is negative"},
        {R"([{"frame": 5, "text": "a"}, {"frame": 3, "text": "b"}])",
         "input script event 1: frame 3 comes after frame 5"},
        {R"([{"frame": 0, "touch": 1, "phase": "began", "x": 0, "y": 0},
             {"frame": 1, "touch": 2, "phase": "moved", "x": 1, "y": 1}])",
         "input script event 1: touch 2 moved before it began"},
        {R"({"frame": 0, "key": "A", "down": true})", "the input script is not an array of events"},
        {R"([{"frame": 0, "key": "A"}])", "input script event 0: missing \"down\""},
        {R"([{"key": "A", "down": true}])", "input script event 0: missing \"frame\""},
        {R"([{"frame": 0, "mouse": 9, "down": true}])", "input script event 0: mouse button 9 is not 0 to 6"},
        {R"([{"frame": 0, "touch": 1, "phase": "lifted", "x": 0, "y": 0}])",
         "input script event 0: \"phase\" is not began, moved, ended or canceled"},
        {R"([{"frame": 0, "jump": true}])",
         "input script event 0: no key, mouse, mousePosition, touch, text or acceleration"},
        {R"([{"frame": 0, "text": "a"},)", "the input script is not JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Engine::TestPlayer player;
        auto script = std::make_shared<ScriptedInputBackend>();
        // A good script before: a refused one leaves it as it was, and feeds nothing of its own.
        std::string error;
        ASSERT_TRUE(script->Load(R"([{"frame": 0, "key": "Z", "down": true}])", error));
        EXPECT_FALSE(script->Load(c.script, error));
        // Compares just the start of the message, so it may go on with further detail, such as the
        // place of a JSON error.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        player.set_inputBackend(script);
        player.Step();
        // Z comes from the script loaded before. An A here would mean that part of the refused
        // script got in.
        EXPECT_EQ(player.input().keysDown(), std::vector<KeyCode>{KeyCode::Z});
        EXPECT_TRUE(Input::inputString().empty());
        EXPECT_EQ(Input::touchCount(), 0);
    }
}

TEST(ScriptedInputBackend, CodeBuiltScriptsCheckTheSameRules) {
    ScriptedInputBackend script;
    script.AddKey(2, KeyCode::A, true);
    // Frames may repeat but not go back, and the key above has already reached frame 2. The calls
    // below use frame 2, so each is refused for its own fault and not for its order.
    EXPECT_THROW(script.AddKey(1, KeyCode::A, false), Engine::ArgumentException);
    // Touch 4 has not begun, so it cannot end.
    EXPECT_THROW(script.AddTouch(2, 4, TouchPhase::Ended, {}), Engine::ArgumentException);
    EXPECT_THROW(script.AddKey(2, static_cast<KeyCode>(1000), true), Engine::ArgumentException);
    EXPECT_THROW(script.AddMouseButton(2, -1, true), Engine::ArgumentException);
}

TEST(ScriptedInputBackend, FingersAreTouchesAndTheFirstOneHoldsThePrimaryButton) {
    Engine::TestPlayer player;
    auto script = std::make_shared<ScriptedInputBackend>();
    // The events use ids 7 and 8, while Input lists touches by index: finger 7 is at 0 and finger
    // 8 at 1 for as long as both are down.
    script->AddTouch(0, 7, TouchPhase::Began, {100, 50});
    script->AddTouch(1, 8, TouchPhase::Began, {300, 60});  // a second finger presses nothing more
    script->AddTouch(1, 7, TouchPhase::Moved, {110, 70});
    script->AddTouch(2, 8, TouchPhase::Ended, {});
    script->AddTouch(3, 7, TouchPhase::Ended, {});
    script->AddText(3, "añ");
    script->AddAcceleration(3, {0.5f, -1, 0});
    player.set_inputBackend(script);

    player.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(player.input().mouseFromTouch());
    EXPECT_EQ(Input::mousePosition(), Engine::Vector3(100, 50, 0));
    // No acceleration has been given yet; the accelerometer counts as available from the first
    // such event, at frame 3.
    EXPECT_FALSE(Input::accelerometerAvailable());

    player.Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The distance moved since the frame before: (110 - 100, 70 - 50) gives (10, 20).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Engine::Vector2(10, 20));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    // The mouse follows the first finger and ignores the second one at (300, 60).
    EXPECT_EQ(Input::mousePosition(), Engine::Vector3(110, 70, 0));

    player.Step();
    // A finger that ends is still listed on that frame, with the phase Ended, and is gone on the
    // next.
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButton(0));  // the second finger's end leaves the button held

    player.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The button is released with the finger that pressed it, on the same frame.
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::inputString(), "añ");
    EXPECT_TRUE(Input::accelerometerAvailable());
    EXPECT_EQ(Input::acceleration(), Engine::Vector3(0.5f, -1, 0));
    player.Step();
    EXPECT_EQ(Input::touchCount(), 0);
    // Text lasts for the one frame on which it was entered.
    EXPECT_TRUE(Input::inputString().empty());
}

}  // namespace ScriptedInputBackendTests
