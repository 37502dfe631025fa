#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/test_player.h"
#include "engine/math/color32.h"
#include "engine/render/texture2d.h"
#include "engine/window/window.h"
#include "engine/window/window_player.h"

namespace TestSupport {

// The process's one test window: hidden, made on first use and kept, with SDL's video, until
// the process exits (so that the GL driver is still loaded when the leak check runs). Each
// call sets it back to `width` × `height` points. Null with `reason` when SDL's video does
// not start here.
Engine::Window* OpenTestWindow(std::string& reason, int32_t width = 320, int32_t height = 240);

// A test on the test window: a test player whose frames run from the window (on a manual
// clock, so that nothing sleeps). Skips when there is no display.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one frame from the window; false once the application quit.
    bool Frame();
    // The last drawn frame as the screen's size.
    std::unique_ptr<Engine::Texture2D> Screenshot();
    // Checks every pixel of the screen with `expected(x, y)` (±1 per channel). On a failure the
    // screenshot goes to a PNG in the test's temporary folder, whose path is printed.
    void ExpectScreen(const std::function<Engine::Color32(int32_t x, int32_t y)>& expected);

    // The window's size in points for this test; set before SetUp runs (in the fixture's
    // constructor).
    int32_t windowWidth = 320;
    int32_t windowHeight = 240;
    Engine::Window* window = nullptr;
    std::unique_ptr<Engine::TestPlayer> player;
    std::unique_ptr<Engine::WindowPlayer> windowPlayer;
    double clock = 0.0;
};

}  // namespace TestSupport
