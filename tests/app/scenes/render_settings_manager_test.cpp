/*
 * Tests a static stack of render settings layers, in which the greatest depth is applied to the
 * global RenderSettings. A manager captures the scene's own settings when it is created, and these
 * come back once no layer is left. Loaders push and pop layers as they are enabled and disabled,
 * or look up settings by the name of the active scene. The tests mark each settings object with a
 * fog density and read that value back to see which one is applied. Scene values must therefore be
 * set before the manager is created.
 */
#include "app/scenes/render_settings_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/scenes/scene_render_settings.h"
#include "app/scenes/scenes_test_support.h"
#include "engine/core/scene_manager.h"
#include "engine/render/render_settings.h"
#include "engine/render/texture.h"

namespace RenderSettingsManagerTests {

using Corvel::Brolt::RenderSettingsLoader;
using Corvel::Brolt::RenderSettingsManager;
using Corvel::Brolt::SceneRenderSettings;
using Engine::RenderSettings;

class RenderSettingsStackTest : public AppTests::SceneGraphicsTest {
protected:
    // Settings told apart by their fog density; the scene itself has 0.5.
    Engine::Ref<SceneRenderSettings> Settings(float fogDensity) {
        SceneRenderSettings& settings = SceneRenderSettings::Create();
        settings.fogDensity = fogDensity;
        settings.fog = true;
        return Engine::Ref<SceneRenderSettings>(&settings);
    }
    // The order matters: the manager captures 0.5 as the scene's own density when it is added, and
    // that is the value expected whenever the stack runs empty.
    void MakeManager() {
        RenderSettings::set_fogDensity(0.5f);
        Engine::SceneNode::Create("Manager").AddComponent<RenderSettingsManager>();
    }
};

TEST_F(RenderSettingsStackTest, TheDeepestLayerIsAppliedAndTheSceneCaptureWhenNoneIsLeft) {
    // One push or pop and the density expected right after it. Layers a, b and c have densities 1,
    // 2 and 3, so shown names the winner; 0.5 stands for the scene.
    struct Step {
        bool push;
        char layer;
        int32_t depth;
        float shown;  // fog density on screen afterwards
    };
    struct Scenario {
        const char* name;
        std::vector<Step> steps;
    };
    // Equal depths traced: a at 2 shows 1; b at 2 is queued behind it and still shows 1; removing
    // a shows 2; removing b shows 0.5. Removal needs both the layer and the depth it was pushed
    // at.
    const std::vector<Scenario> scenarios = {
        {"push, push deeper, pop the winner",
         {{true, 'a', 1, 1}, {true, 'b', 2, 2}, {false, 'b', 2, 1}, {false, 'a', 1, 0.5f}}},
        {"pop a loser", {{true, 'a', 3, 1}, {true, 'b', 1, 1}, {false, 'b', 1, 1}, {false, 'a', 3, 0.5f}}},
        {"equal depths: the first pushed wins, the second follows it",
         {{true, 'a', 2, 1}, {true, 'b', 2, 1}, {false, 'a', 2, 2}, {false, 'b', 2, 0.5f}}},
        {"negative depth beats the scene", {{true, 'a', -5, 1}, {false, 'a', -5, 0.5f}}},
        {"the same layer twice goes at once", {{true, 'a', 1, 1}, {true, 'a', 1, 1}, {false, 'a', 1, 0.5f}}},
        {"removing at another depth or an absent layer does nothing",
         {{true, 'a', 1, 1}, {false, 'a', 2, 1}, {false, 'c', 1, 1}, {false, 'a', 1, 0.5f}}},
    };
    // One manager serves all scenarios, so each must remove what it pushed, or the next would
    // start on a stack that is not empty.
    MakeManager();
    const std::map<char, Engine::Ref<SceneRenderSettings>> layers = {
        {'a', Settings(1)}, {'b', Settings(2)}, {'c', Settings(3)}};
    for (const Scenario& scenario : scenarios) {
        // Adds the scenario's name to any failure message, as the trace below adds the step
        // number.
        SCOPED_TRACE(scenario.name);
        for (size_t i = 0; i < scenario.steps.size(); ++i) {
            const Step& step = scenario.steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            if (step.push) {
                RenderSettingsManager::AddCustomSettings(layers.at(step.layer), step.depth);
            } else {
                RenderSettingsManager::RemoveCustomSettings(layers.at(step.layer), step.depth);
            }
            EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), step.shown);
        }
        EXPECT_TRUE(RenderSettingsManager::layers().empty());
        // With no layer left the active entry is the scene capture itself, not a copy of it.
        EXPECT_EQ(RenderSettingsManager::activeSettings(), RenderSettingsManager::sceneSettings());
    }
}

TEST_F(RenderSettingsStackTest, ALayerThatDoesNotWinIsNotAppliedAgain) {
    MakeManager();
    const auto deep = Settings(4);
    RenderSettingsManager::AddCustomSettings(deep, 4);
    // A change made by hand stays on screen while pushes below the winner change nothing.
    RenderSettings::set_fogDensity(9);
    // Tried at the winner's own depth and below it; an equal depth does not replace the layer that
    // was there first.
    RenderSettingsManager::AddCustomSettings(Settings(1), 4);
    RenderSettingsManager::AddCustomSettings(Settings(1), 2);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 9);
    // Passing true reapplies the winner even though it has not changed, which removes the change
    // made by hand.
    RenderSettingsManager::UpdateCurrentSceneSettings(true);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 4);
}

TEST_F(RenderSettingsStackTest, TheSceneCaptureKeepsItsCustomReflection) {
    Engine::Cubemap& cube = Engine::Cubemap::Create(64);
    // Set before the manager exists, so that its capture includes the cubemap.
    RenderSettings::set_customReflection(Engine::Ref<Engine::Cubemap>(&cube));
    MakeManager();
    const auto layer = Settings(1);  // no custom reflection of its own
    RenderSettingsManager::AddCustomSettings(layer, 1);
    // A layer replaces the full set of settings: one without a reflection clears the scene's
    // instead of letting it show through.
    EXPECT_FALSE(RenderSettings::customReflection());
    RenderSettingsManager::RemoveCustomSettings(layer, 1);
    EXPECT_EQ(RenderSettings::customReflection().get(), &cube);
}

TEST_F(RenderSettingsStackTest, AnActiveSceneChangeCapturesTheNewSceneAndReappliesTheLayer) {
    MakeManager();
    RenderSettingsManager::AddCustomSettings(Settings(1), -1);
    const Engine::Scene next = Engine::SceneManager::CreateScene("Next");
    // Written over the layer's density of 1 while that layer is still on the stack, so that the
    // manager finds the new scene's values at the switch.
    RenderSettings::set_fogDensity(0.25f);  // the new scene's own settings
    RenderSettings::set_haloStrength(0.75f);
    ASSERT_TRUE(Engine::SceneManager::SetActiveScene(next));
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 1);
    // The capture has to be taken before the layer is reapplied. In the other order it would read
    // the layer's 1 instead of 0.25.
    EXPECT_FLOAT_EQ(RenderSettingsManager::sceneSettings()->settings->fogDensity, 0.25f);
    EXPECT_FLOAT_EQ(RenderSettingsManager::sceneSettings()->settings->haloStrength, 0.75f);
}

// The stack is static and works without a manager, but then there is no scene capture to return
// to.
TEST_F(RenderSettingsStackTest, WithoutAManagerNothingIsApplied) {
    RenderSettings::set_fogDensity(0.5f);
    RenderSettingsManager::UpdateCurrentSceneSettings(true);
    EXPECT_EQ(RenderSettingsManager::GetActiveSettings(), nullptr);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.5f);
    // A layer still wins alone, and its removal leaves the screen as it was.
    const auto layer = Settings(1);
    RenderSettingsManager::AddCustomSettings(layer, 0);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 1);
    RenderSettingsManager::RemoveCustomSettings(layer, 0);
    // Nothing was captured, so after the last removal the layer's own density stays in effect.
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 1);
}

TEST_F(RenderSettingsStackTest, LoadersPushWhileEnabledAndTheManagerDestroysItsCapture) {
    MakeManager();
    // The loader acts on activation, so its fields are filled in while the node is still pending.
    Engine::SceneNode& node = Pending("Loader");
    auto& loader = node.AddComponent<RenderSettingsLoader>();
    loader.autoLoad = true;
    loader.settings = Settings(3);
    loader.depth = 7;
    node.SetActive(true);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 3);
    // Disabling the node pops the layer, so 0.5 returns without a call of Unload.
    node.SetActive(false);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.5f);

    // By hand when autoLoad is off.
    loader.autoLoad = false;
    node.SetActive(true);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.5f);
    loader.Load();
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 3);
    loader.Unload();
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.5f);

    // Held in a Ref of its own, so that its state can still be asked once the manager is gone.
    const Engine::Ref<SceneRenderSettings> capture = RenderSettingsManager::sceneSettings()->settings;
    Engine::Object::DestroyImmediate(
        Engine::Ref<Engine::Object>(Engine::SceneManager::FindObjectOfType<RenderSettingsManager>()));
    // The manager goes immediately, but its capture is checked only after a step, when deferred
    // destruction has been carried out.
    player.Step();
    EXPECT_TRUE(capture.IsDestroyed());
}

// Provides two scene items, of which only Track1 has a RenderSettings sub-asset. The scene
// registries are reset on both sides of each test, so entries from one do not reach the next.
class RideSceneSettingsTest : public AppTests::ItemDataTest {
protected:
    void SetUp() override {
        ItemDataTest::SetUp();
        AppTests::ResetSceneRegistries();
        WriteItem("Scenes/Track1", "Corvel.Brolt.RideSceneInfo,Corvel.Brolt", "Track1");
        Write("Scenes/Track1@RenderSettings.json",
              R"([{"type": "Corvel.Brolt.SceneRenderSettings,Corvel.Brolt", "name": "Track1Settings",
                   "fields": {"fog": true, "fogDensity": 0.125, "fogMode": "Linear"}}])");
        WriteItem("Scenes/Track2", "Corvel.Brolt.RideSceneInfo,Corvel.Brolt", "Track2");
        WriteLoader(R"([{"name": "Track1", "path": "Scenes/Track1", "guid": "g1"},
                        {"name": "Track2", "path": "Scenes/Track2", "guid": "g2"}])");
        RenderSettings::set_fogDensity(0.5f);
        Engine::SceneNode::Create("Manager").AddComponent<RenderSettingsManager>();
    }
    void TearDown() override {
        AppTests::ResetSceneRegistries();
        ItemDataTest::TearDown();
    }

    // Makes `scene` active and starts a loader in it.
    Engine::SceneNode& StartLoaderIn(const char* scene) {
        // The loader finds its item by the name of the active scene, so the scene must be active
        // before the step that starts the loader.
        const Engine::Scene made = Engine::SceneManager::CreateScene(scene);
        Engine::SceneManager::SetActiveScene(made);
        Engine::SceneNode& node = Engine::SceneNode::Create("Loader");
        node.AddComponent<Corvel::Brolt::RideSceneRenderSettingsLoader>().depth = 5;
        player.Step();
        return node;
    }
};

TEST_F(RideSceneSettingsTest, TheRaceScenePushesItsOwnSettingsUntilTheLoaderGoes) {
    Engine::SceneNode& node = StartLoaderIn("Track1");
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.125f);
    EXPECT_EQ(RenderSettings::fogMode(), Engine::FogMode::Linear);
    Engine::Object::Destroy(Engine::Ref<Engine::Object>(&node));
    player.Step();
    // Destroying the loader's node also removes its layer, and the scene's density returns.
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.5f);
}

// Two different failures: Track2 has an item without settings, which is a warning, while Menu has
// no item at all, which is an error. Neither may leave a layer on the stack.
TEST_F(RideSceneSettingsTest, MissingItemsAndSettingsAreLoggedAndPushNothing) {
    StartLoaderIn("Track2");
    EXPECT_EQ(Count(Engine::LogType::Warning, "Scene Track2 doesn't have render settings"), 1);
    StartLoaderIn("Menu");
    EXPECT_EQ(Count(Engine::LogType::Error, "No scene info with name \"Menu\""), 1);
    EXPECT_TRUE(RenderSettingsManager::layers().empty());
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.5f);
}

}  // namespace RenderSettingsManagerTests
