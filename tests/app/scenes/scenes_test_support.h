#pragma once

#include "app/app_test_support.h"
#include "app/scenes/light_manager.h"
#include "app/scenes/render_settings_manager.h"
#include "app/scenes/scene_layer_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"

namespace AppTests {

// The scene registries keep class-level state: each test starts and ends with them empty.
inline void ResetSceneRegistries() {
    Corvel::Brolt::RenderSettingsManager::ResetState();
    Corvel::Brolt::LightManager::ResetState();
    Corvel::Brolt::SceneLayerManager::ResetState();
}

class SceneGraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        ResetSceneRegistries();
    }
    void TearDown() override { ResetSceneRegistries(); }

    // A node made inactive, so components can be configured before they wake.
    static Engine::SceneNode& Pending(const char* name) {
        Engine::SceneNode& node = Engine::SceneNode::Create(name);
        node.SetActive(false);
        return node;
    }

    Engine::TestPlayer player;
};

}  // namespace AppTests
