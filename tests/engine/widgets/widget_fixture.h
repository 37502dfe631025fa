/*
 * Builds a small widget scene on a test player for each test and hands back what that scene drew.
 * The constructor sets up the player, screen, camera, root, panel and atlas in turn; tests then
 * hang their own widgets under the panel and step the player. List() reads the result from the
 * render recording, matched by the camera made here, so it reflects the last frame and not changes
 * made since.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/device/device_info.h"
#include "engine/device/device_services.h"
#include "engine/reflect/engine_types.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"
#include "engine/render/texture2d.h"
#include "engine/widgets/widget_atlas.h"
#include "engine/widgets/widget_camera.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_root.h"
#include "engine/widgets/widget_sprite.h"

namespace WidgetTests {

// A player with a 1280 × 720 screen, a widget camera, a Constrained 1920 × 1080 root and a
// panel under it, and a 64 × 32 atlas: "white" (0, 0, 16, 16), "button" (16, 0, 32, 32)
// with borders of 10.
class WidgetFixture : public ::testing::Test {
protected:
    WidgetFixture() {
        Engine::Reflect::RegisterEngineTypes();
        player = std::make_unique<Engine::TestPlayer>();
        // With the root's height of 1080 this gives 1080 / 720 = 1.5 virtual pixels per screen
        // pixel, which tests of on-screen sizes count on.
        SetScreen(1280, 720);
        Engine::SceneNode& cameraNode = Engine::SceneNode::Create("WidgetCamera");
        camera = &cameraNode.AddComponent<Engine::Camera>();
        cameraNode.AddComponent<Engine::WidgetCamera>();
        root = &Engine::SceneNode::Create("Root").AddComponent<Engine::WidgetRoot>();
        panel = &AddPanel(root->sceneNode(), "Panel");
        texture = &Engine::Texture2D::Create(64, 32);
        auto made = std::make_unique<Engine::WidgetAtlas>();
        // Taken before the move below empties made; the context owns the atlas from then on.
        atlas = made.get();
        atlas->set_name("Test");
        atlas->set_texture(Engine::Ref<Engine::Texture2D>(texture));
        Engine::WidgetSpriteData white{"white", 0, 0, 16, 16};
        // Starts where "white" ends and reaches x = 16 + 32 = 48, inside the 64 wide texture. The
        // borders leave a centre of 32 - 10 - 10 = 12 pixels each way.
        Engine::WidgetSpriteData button{"button", 16, 0, 32, 32, 10, 10, 10, 10};
        atlas->set_sprites({white, button});
        player->context().Own(std::move(made));
    }

    // Writes the device info alone, so a test that resizes midway steps the player before it
    // checks sizes.
    void SetScreen(int32_t width, int32_t height) {
        Engine::DeviceInfo& info = player->context().device().info();
        info.screenWidth = width;
        info.screenHeight = height;
    }

    // Static, so that captureless lambdas used as plain function pointers in test cases can call
    // it.
    static Engine::WidgetPanel& AddPanel(Engine::SceneNode& parent, const std::string& name) {
        Engine::SceneNode& node = Engine::SceneNode::Create(name);
        node.transform().SetParent(&parent.transform(), false);
        return node.AddComponent<Engine::WidgetPanel>();
    }

    Engine::WidgetSprite& AddSprite(Engine::SceneNode& parent, const std::string& name, int32_t width, int32_t height,
                                    const std::string& sprite = "white") {
        Engine::SceneNode& node = Engine::SceneNode::Create(name);
        node.transform().SetParent(&parent.transform(), false);
        auto& widget = node.AddComponent<Engine::WidgetSprite>();
        widget.set_atlas(Engine::Ref<Engine::WidgetAtlas>(atlas));
        widget.set_spriteName(sprite);
        widget.set_width(width);
        widget.set_height(height);
        return widget;
    }

    // The widget camera's list of the last frame.
    const Engine::DrawList2D& List() {
        const Engine::RenderFrame& frame = player->context().render().recording()->lastFrame();
        // cameras and cameraLists run in parallel: one index serves both.
        for (size_t i = 0; i < frame.cameras.size(); ++i) {
            if (frame.cameras[i].camera == camera) return frame.cameraLists[i];
        }
        // Static because a reference to it is returned; a frame without the camera reads as
        // nothing drawn.
        static const Engine::DrawList2D empty;
        return empty;
    }

    std::unique_ptr<Engine::TestPlayer> player;
    // The raw pointers from here on own nothing.
    Engine::Camera* camera = nullptr;
    Engine::WidgetRoot* root = nullptr;
    Engine::WidgetPanel* panel = nullptr;
    Engine::Texture2D* texture = nullptr;
    Engine::WidgetAtlas* atlas = nullptr;
};

}  // namespace WidgetTests
