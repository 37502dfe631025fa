/*
 * Builds the small world the placement tests run in and gives them an element whose runs can be
 * read back. PlacementTest resets the static placement state, sets the device's screen, then makes
 * a root node and a sprite atlas; Child and Sprite hang further nodes below that root. Probe
 * writes its tag to a log lent by the test, so the order of runs reads as a list of strings. A
 * subclass with its own SetUp has to call this one first, because its nodes need rootNode and
 * atlas.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/device/device_info.h"
#include "engine/device/device_services.h"
#include "engine/render/texture2d.h"
#include "engine/widgets/widget_atlas.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_root.h"
#include "engine/widgets/widget_sprite.h"
#include "support/item_data_test.h"
#include "widgets/placement/placement_panel.h"
#include "widgets/placement/placement_utils.h"

namespace PlacementFixtures {

// An element that records its runs in a shared log.
class Probe : public Corvel::PlacementElement {
public:
    // Borrowed from the test; while it is null the probe still runs but records nothing.
    std::vector<std::string>* log = nullptr;
    std::string tag;
    int32_t found = 0;

    void FindComponents() override { ++found; }
    void UpdatePlacement() override {
        if (log != nullptr) log->push_back(tag);
    }
};

// A 1080 × 1920 screen, a Flexible root of active height 1920 with one panel, and a
// 64 × 32 atlas with a 20 × 40 sprite "tall" and a padded "padded".
class PlacementTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        ItemDataTest::SetUp();
        // Both classes are used through static state that outlives a test, so they are reset here
        // and again in TearDown.
        Corvel::PlacementPanel::ResetState();
        Corvel::Brolt::PlacementUtils::ResetState();
        SetScreen(1080, 1920);
        rootNode = &Engine::SceneNode::Create("Root");
        root = &rootNode->AddComponent<Engine::WidgetRoot>();
        root->set_scalingStyle(Engine::WidgetRoot::Scaling::Flexible);
        root->set_minimumHeight(240);
        // The screen's 1920 lies between 240 and this limit, so the active height is 1920 and one
        // unit equals one pixel. Lowering the limit to 960 would make a unit two pixels.
        root->set_maximumHeight(4320);
        texture = &Engine::Texture2D::Create(64, 64);
        auto made = std::make_unique<Engine::WidgetAtlas>();
        atlas = made.get();
        atlas->set_name("Test");
        atlas->set_texture(Engine::Ref<Engine::Texture2D>(texture));
        Engine::WidgetSpriteData white{"white", 0, 0, 16, 16};
        Engine::WidgetSpriteData tall{"tall", 16, 0, 20, 40};
        Engine::WidgetSpriteData padded{"padded", 40, 0, 10, 20, 0, 0, 0, 0, 1, 3, 2, 4};
        atlas->set_sprites({white, tall, padded});
        // Ownership goes to the player's context. The raw atlas pointer stays valid, because
        // moving the unique_ptr does not move the atlas itself.
        player.context().Own(std::move(made));
    }
    void TearDown() override {
        Corvel::PlacementPanel::ResetState();
        Corvel::Brolt::PlacementUtils::ResetState();
        ItemDataTest::TearDown();
    }

    void SetScreen(int32_t width, int32_t height) {
        Engine::DeviceInfo& info = player.context().device().info();
        info.screenWidth = width;
        info.screenHeight = height;
    }

    static Engine::SceneNode& Child(Engine::SceneNode& parent, const std::string& name) {
        Engine::SceneNode& node = Engine::SceneNode::Create(name);
        node.transform().SetParent(&parent.transform(), false);
        return node;
    }

    Engine::WidgetSprite& Sprite(Engine::SceneNode& parent, const std::string& name, int32_t width, int32_t height) {
        auto& widget = Child(parent, name).AddComponent<Engine::WidgetSprite>();
        widget.set_atlas(Engine::Ref<Engine::WidgetAtlas>(atlas));
        widget.set_spriteName("white");
        widget.set_width(width);
        widget.set_height(height);
        return widget;
    }

    Engine::SceneNode* rootNode = nullptr;
    Engine::WidgetRoot* root = nullptr;
    Engine::Texture2D* texture = nullptr;
    Engine::WidgetAtlas* atlas = nullptr;
};

}  // namespace PlacementFixtures
