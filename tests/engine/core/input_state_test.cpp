/*
 * Checks how input fed between frames turns into what game code reads during a frame. Key, button,
 * touch and text calls are collected, and BeginFrame turns them into held state, edges that last
 * one frame, touch phases and the frame's text. Mouse position and acceleration are read back
 * without a new frame, and ResetInputAxes also acts at once. Some tests drive an InputState
 * directly, while others feed the TestPlayer's state, call Step and read through the static Input
 * calls.
 */
#include "engine/core/input_state.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/input.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/test_player.h"
#include "engine/lang/errors.h"

namespace InputStateTests {

using Engine::InputState;
using Engine::KeyCode;

// Follows one key through four frames. The down edge shows only in the frame after the press and
// the up edge only in the frame after the release, while GetKey stays true in between.
TEST(InputState, EdgesLastOneFrame) {
    InputState input;
    input.PressKey(KeyCode::Space);
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(input.GetKey(KeyCode::Space));
    EXPECT_FALSE(input.GetKeyUp(KeyCode::Space));
    // Nothing was fed since the last frame, so this call only ends the edge; the key itself stays
    // held.
    input.BeginFrame();
    EXPECT_FALSE(input.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(input.GetKey(KeyCode::Space));
    input.ReleaseKey(KeyCode::Space);
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(input.GetKey(KeyCode::Space));
    input.BeginFrame();
    EXPECT_FALSE(input.GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(input.anyKey());
}

// A tap shorter than a frame must not get lost: both edges show in the same frame although the key
// is never seen as held.
TEST(InputState, APressAndReleaseBetweenFramesCountBoth) {
    InputState input;
    input.PressKey(KeyCode::Escape);
    input.ReleaseKey(KeyCode::Escape);
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(input.GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(input.GetKey(KeyCode::Escape));
    EXPECT_TRUE(input.anyKeyDown());
}

// Mouse buttons share the key table, so button 0 is also Mouse0 and appears in keysDown at the
// place where it was pressed.
TEST(InputState, MouseButtonsAreKeysAndKeysDownKeepTheirOrder) {
    InputState input;
    input.PressKey(KeyCode::A);
    input.PressMouseButton(0);
    input.PressKey(KeyCode::A);  // already held: no second entry
    input.BeginFrame();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Mouse0));
    ASSERT_EQ(input.keysDown().size(), 2u);
    EXPECT_EQ(input.keysDown()[0], KeyCode::A);
    EXPECT_TRUE(Engine::IsMouseButton(input.keysDown()[1]));
    // A button number outside the range reads as not pressed and does not throw.
    EXPECT_FALSE(input.GetMouseButton(-1));
    EXPECT_FALSE(input.GetMouseButton(99));
    input.PressKey(static_cast<KeyCode>(100000));  // out of range: ignored
    input.BeginFrame();
    EXPECT_TRUE(input.keysDown().empty());
}

// The numbers are part of the data format, because assets may give a key by its number. Keys with
// a character use its ASCII code, with letters in lower case: A is 97, not 65.
TEST(InputState, ClassicKeyCodes) {
    EXPECT_EQ(static_cast<int>(KeyCode::Alpha0), 48);
    EXPECT_EQ(static_cast<int>(KeyCode::Alpha9), 57);
    EXPECT_EQ(static_cast<int>(KeyCode::A), 97);
    EXPECT_EQ(static_cast<int>(KeyCode::Z), 122);
    EXPECT_EQ(static_cast<int>(KeyCode::Escape), 27);
    EXPECT_EQ(static_cast<int>(KeyCode::Space), 32);
    EXPECT_EQ(static_cast<int>(KeyCode::Return), 13);
    EXPECT_EQ(static_cast<int>(KeyCode::UpArrow), 273);
    EXPECT_EQ(static_cast<int>(KeyCode::LeftArrow), 276);
    EXPECT_EQ(static_cast<int>(KeyCode::F1), 282);
    EXPECT_EQ(static_cast<int>(KeyCode::LeftShift), 304);
}

// Shows that the static calls read the current player's state and that Step is what starts a new
// input frame.
TEST(Input, TheFrameAppliesWhatTheTestPlayerFed) {
    Engine::TestPlayer player;
    player.input().PressKey(KeyCode::UpArrow);
    EXPECT_FALSE(Engine::Input::GetKey(KeyCode::UpArrow));  // not before the frame starts
    player.Step();
    EXPECT_TRUE(Engine::Input::GetKeyDown(KeyCode::UpArrow));
    EXPECT_TRUE(Engine::Input::GetKey(KeyCode::UpArrow));
    player.Step();
    EXPECT_FALSE(Engine::Input::GetKeyDown(KeyCode::UpArrow));
}

}  // namespace InputStateTests

namespace InputStateTests {

using Engine::TouchPhase;
using Engine::Vector2;

// One finger goes through Began, Stationary, Moved and Ended, one phase per frame, and then leaves
// the list.
TEST(InputState, TouchesGoThroughTheirPhases) {
    InputState input;
    input.BeginTouch(3, Vector2(10, 10));
    input.BeginFrame();
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(input.touches()[0].fingerId, 3);
    input.BeginFrame();
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Stationary);
    // The finger moves from (10, 10) to (15, 12), so the frame reports a delta of (5, 2).
    input.MoveTouch(3, Vector2(15, 12));
    input.BeginFrame();
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(input.touches()[0].deltaPosition.x, 5.0f);
    EXPECT_EQ(input.touches()[0].deltaPosition.y, 2.0f);
    // The lifted touch stays in the list for one more frame so that game code can see it end, and
    // goes with the BeginFrame after that.
    input.EndTouch(3);
    input.MoveTouch(9, Vector2(1, 1));  // never went down: ignored
    input.BeginFrame();
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
    input.BeginFrame();
    EXPECT_TRUE(input.touches().empty());
}

TEST(InputState, MouseAndAccelerometer) {
    Engine::TestPlayer player;
    player.input().SetMousePosition(Engine::Vector3(100, 50, 0));
    player.input().SetAcceleration(Engine::Vector3(0.5f, 0, -1));
    // Read before any Step: the mouse position does not wait for a frame as keys do.
    EXPECT_EQ(Engine::Input::mousePosition().x, 100.0f);
    EXPECT_EQ(Engine::Input::acceleration().x, 0.0f);  // no accelerometer: zero
    // The acceleration set earlier was kept while it was hidden, so it shows now without being set
    // again.
    player.input().set_accelerometerAvailable(true);
    EXPECT_EQ(Engine::Input::acceleration().x, 0.5f);
    player.input().BeginTouch(0, Vector2(1, 2));
    player.Step();
    EXPECT_EQ(Engine::Input::touchCount(), 1);
    EXPECT_EQ(Engine::Input::GetTouch(0).position.y, 2.0f);
    // Only one touch is down, so index 0 is the last valid one.
    EXPECT_THROW(Engine::Input::GetTouch(1), Engine::ArgumentOutOfRangeException);
}

}  // namespace InputStateTests

namespace InputStateTests {

// The reset clears held keys, edges and the list of keys down in the middle of a frame. A key
// still physically down then counts as released until it goes up and is pressed anew.
TEST(InputState, ResetInputAxesReleasesHeldKeysUntilPressedAgain) {
    Engine::TestPlayer player;
    InputState& input = player.input();
    input.PressKey(KeyCode::UpArrow);
    input.PressMouseButton(0);
    player.Step();
    ASSERT_TRUE(Engine::Input::GetKeyDown(KeyCode::UpArrow));
    Engine::Input::ResetInputAxes();
    EXPECT_FALSE(Engine::Input::GetKey(KeyCode::UpArrow));
    EXPECT_FALSE(Engine::Input::GetKeyDown(KeyCode::UpArrow));
    EXPECT_FALSE(Engine::Input::GetMouseButton(0));
    EXPECT_FALSE(Engine::Input::anyKey());
    EXPECT_FALSE(Engine::Input::anyKeyDown());
    EXPECT_TRUE(input.keysDown().empty());
    // No release was fed, yet the key must not come back as held in the next frame.
    player.Step();
    EXPECT_FALSE(Engine::Input::GetKey(KeyCode::UpArrow));
    // The key physically goes up (no up to read: it was not held) and is pressed again.
    input.ReleaseKey(KeyCode::UpArrow);
    player.Step();
    EXPECT_FALSE(Engine::Input::GetKeyUp(KeyCode::UpArrow));
    input.PressKey(KeyCode::UpArrow);
    player.Step();
    EXPECT_TRUE(Engine::Input::GetKey(KeyCode::UpArrow));
    EXPECT_TRUE(Engine::Input::GetKeyDown(KeyCode::UpArrow));
}

// Each AddText call is checked on its own: a bad piece is refused whole, even the valid letter in
// front of the damage, while good pieces are joined in order.
TEST(InputState, TextIsCheckedAndBoundedPerFrame) {
    Engine::TestPlayer player;
    InputState& input = player.input();
    input.AddText("a");
    input.AddText("\xC3\xB1");      // ñ
    input.AddText("b\xC3");         // cut inside a code point: refused whole
    input.AddText("\xED\xA0\x80");  // an encoded surrogate: refused
    player.Step();
    EXPECT_EQ(Engine::Input::inputString(), "añ");
    // One entry for each of the two refused pieces.
    EXPECT_EQ(player.log().entries().size(), 2u);
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Warning, "not UTF-8"));
    // Text lasts for a single frame, like a key edge.
    player.Step();
    EXPECT_EQ(Engine::Input::inputString(), "");

    // 255 bytes then a two-byte letter: the letter does not fit and goes, one warning.
    player.log().Clear();
    input.AddText(std::string(255, 'x'));
    input.AddText("\xC3\xB1");
    // Comes after the letter that did not fit, and is dropped as well without a second warning, so
    // the frame's text never continues past a gap.
    input.AddText("more");
    player.Step();
    EXPECT_EQ(Engine::Input::inputString(), std::string(255, 'x'));
    EXPECT_EQ(player.log().entries().size(), 1u);
    // A single piece that is too long is cut at the limit, not refused. The new frame may warn
    // again, which makes the second entry.
    input.AddText(std::string(300, 'y'));
    player.Step();
    EXPECT_EQ(Engine::Input::inputString(), std::string(InputState::kMaxTextBytes, 'y'));
    EXPECT_EQ(player.log().entries().size(), 2u);
}

// A value fed without an accelerometer present still reads as zero. The wish for text entry goes
// the other way: game code sets it and the player's side reads it.
TEST(InputState, TheDesktopHasNoAccelerometerAndTextEntryIsAskedFor) {
    Engine::TestPlayer player;
    player.input().SetAcceleration({0, -1, 0});
    player.Step();
    EXPECT_FALSE(Engine::Input::accelerometerAvailable());
    EXPECT_EQ(Engine::Input::acceleration(), Engine::Vector3());
    EXPECT_FALSE(Engine::Input::textEntryWanted());
    Engine::Input::set_textEntryWanted(true);
    EXPECT_TRUE(player.input().textEntryWanted());
}

}  // namespace InputStateTests
