#include "engine/core/input_state.h"

#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/core/test_player.h"

namespace {

using Engine::InputState;
using Engine::KeyCode;

TEST(InputState, EdgesLastOneFrame) {
    InputState input;
    input.PressKey(KeyCode::Space);
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(input.GetKey(KeyCode::Space));
    EXPECT_FALSE(input.GetKeyUp(KeyCode::Space));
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
    EXPECT_FALSE(input.GetMouseButton(-1));
    EXPECT_FALSE(input.GetMouseButton(99));
    input.PressKey(static_cast<KeyCode>(100000));  // out of range: ignored
    input.BeginFrame();
    EXPECT_TRUE(input.keysDown().empty());
}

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

}  // namespace
