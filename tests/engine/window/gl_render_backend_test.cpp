/*
 * Checks what cameras leave on the screen through their clear flags, depths and rects, with no
 * objects in the scene. Tests add cameras with AddCamera, draw with Frame and compare the window
 * with a function of the pixel's position. The last test follows an OpenGL error from the call
 * that raises it to the player's log.
 */
#include "engine/render/gl/gl_render_backend.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/engine_types.h"
#include "engine/render/camera.h"
#include "support/window_test.h"

namespace {

using Engine::Camera;
using Engine::CameraClearFlags;
using Engine::Color;
using Engine::Color32;

class GlClearTest : public TestSupport::WindowTest {
protected:
    void SetUp() override {
        Engine::Reflect::RegisterEngineTypes();
        WindowTest::SetUp();
    }
    // The rect is in fractions of the screen as x, y, width and height, and by default covers all
    // of it.
    Camera& AddCamera(float depth, CameraClearFlags flags, const Color& color,
                      const Engine::Rect& rect = Engine::Rect(0, 0, 1, 1)) {
        Camera& camera = Engine::SceneNode::Create("Camera").AddComponent<Camera>();
        camera.set_depth(depth);
        camera.set_clearFlags(flags);
        camera.set_backgroundColor(color);
        camera.set_rect(rect);
        return camera;
    }
};

constexpr Color32 kRed(255, 0, 0, 255);
constexpr Color32 kBlue(0, 0, 255, 255);

TEST_F(GlClearTest, ASolidColourCameraClearsTheWholeScreen) {
    AddCamera(0, CameraClearFlags::SolidColor, Color(0.25f, 0.5f, 0.75f, 1));
    ASSERT_TRUE(Frame());
    EXPECT_EQ(window->drawableWidth(), 320);
    EXPECT_EQ(window->drawableHeight(), 240);
    // The channels times 255 are 63.75, 127.5 and 191.25, which round to 64, 128 and 191.
    ExpectScreen([](int32_t, int32_t) { return Color32(64, 128, 191, 255); });
    EXPECT_FALSE(player->log().Contains(Engine::LogType::Error, "OpenGL"));
}

TEST_F(GlClearTest, CamerasClearInDepthOrderWithinTheirRects) {
    Camera& whole = AddCamera(0, CameraClearFlags::SolidColor, Color(1, 0, 0, 1));
    // In a window 320 wide this rect starts at column 160. Its greater depth makes it clear after
    // the red camera, which covers both halves.
    Camera& right = AddCamera(1, CameraClearFlags::SolidColor, Color(0, 0, 1, 1), Engine::Rect(0.5f, 0, 0.5f, 1));
    ASSERT_TRUE(Frame());
    ExpectScreen([](int32_t x, int32_t) { return x < 160 ? kRed : kBlue; });

    // A depth-only camera over both changes no colour; a disabled one draws nothing.
    AddCamera(2, CameraClearFlags::Depth, Color(0, 1, 0, 1));
    AddCamera(3, CameraClearFlags::SolidColor, Color(0, 1, 0, 1)).set_enabled(false);
    // This camera comes last, so its green would cover everything if the Nothing flag still
    // cleared colour.
    AddCamera(4, CameraClearFlags::Nothing, Color(0, 1, 0, 1));
    ASSERT_TRUE(Frame());
    ExpectScreen([](int32_t x, int32_t) { return x < 160 ? kRed : kBlue; });

    // Swapped: the whole screen's camera clears last, over the other.
    whole.set_depth(1);
    // Both depths change before the next frame, so the two cameras swap places in one step. The
    // three added above still leave the colour alone.
    right.set_depth(0);
    ASSERT_TRUE(Frame());
    ExpectScreen([](int32_t, int32_t) { return kRed; });
}

TEST_F(GlClearTest, SkyboxClearsItsBackgroundUntilSkiesAreDrawn) {
    AddCamera(0, CameraClearFlags::Skybox, Color(0, 1, 0, 1));
    ASSERT_TRUE(Frame());
    ExpectScreen([](int32_t, int32_t) { return Color32(0, 255, 0, 255); });
}

TEST_F(GlClearTest, AFrameWithoutCamerasIsBlack) {
    // White is drawn first so that pixels kept from an earlier frame would show once the camera is
    // disabled.
    Camera& camera = AddCamera(0, CameraClearFlags::SolidColor, Color(1, 1, 1, 1));
    ASSERT_TRUE(Frame());
    camera.set_enabled(false);
    ASSERT_TRUE(Frame());
    ExpectScreen([](int32_t, int32_t) { return Color32(0, 0, 0, 255); });
    // Camera::Render is recorded as it draws.
    camera.set_enabled(true);
    // Called directly, outside Frame. The recording then holds one render, although the first
    // frame drew this camera too.
    camera.Render();
    EXPECT_EQ(windowPlayer->backend().recording().cameraRenders().size(), 1u);
}

TEST_F(GlClearTest, OpenGLErrorsAreLoggedNamingThePass) {
    AddCamera(0, CameraClearFlags::SolidColor, Color(0, 0, 0, 1));
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(player->log().Contains(Engine::LogType::Error, "OpenGL"));
    glEnable(0x1234);  // no such capability: an invalid enum, left for the backend to find
    ASSERT_TRUE(Frame());
    // OpenGL keeps an error until it is asked for, so the message names the pass in which the
    // error was found, not the call above that caused it.
    EXPECT_TRUE(player->log().Contains(Engine::LogType::Error, "OpenGL error in camera 0's clear: invalid enum"))
        << (player->log().entries().empty() ? std::string("no log") : player->log().entries().back().message);
    // Reported once: the next frame is clean.
    player->log().Clear();
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(player->log().Contains(Engine::LogType::Error, "OpenGL"));
}

}  // namespace
