/*
 * Checks two rules that pick what is active by the largest number: lights by depth, and cameras by
 * scene layer. LightManager keeps entries of a light and a depth, with scene lights at the lowest
 * depth, and enables those at the largest depth present. SceneLayerManager keeps a list of layers
 * and switches off cameras whose depth lies below the largest one. Both work through static state,
 * so the steps inside a test build on each other and their order matters.
 */
#include "app/scenes/light_manager.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "app/scenes/scene_layer_manager.h"
#include "app/scenes/scenes_test_support.h"
#include "app/scenes/sub_scene.h"
#include "engine/core/scene_manager.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"

namespace LightManagerTests {

using Corvel::Brolt::LightLoader;
using Corvel::Brolt::LightManager;
using Corvel::Brolt::SceneLayerComponentCamera;
using Corvel::Brolt::SceneLayerManager;

class LightsByDepthTest : public AppTests::SceneGraphicsTest {
protected:
    Engine::Ref<Engine::Light> MakeLight(const char* name) {
        return Engine::Ref<Engine::Light>(&Engine::SceneNode::Create(name).AddComponent<Engine::Light>());
    }
    // The manager collects the scene lights when it is created. A light made before this call
    // becomes a scene light, while one made after it stays unknown until it is registered or the
    // scenes change.
    void MakeManager() { Engine::SceneNode::Create("Manager").AddComponent<LightManager>(); }
    // "1" for each light that shines, "0" for each that does not, in the order given.
    static std::string Shining(const std::vector<Engine::Ref<Engine::Light>>& lights) {
        std::string result;
        for (const auto& light : lights) result += light->enabled() ? '1' : '0';
        return result;
    }
};

TEST_F(LightsByDepthTest, OnlyTheLightsAtTheLargestDepthShine) {
    // One call to the manager and the state expected right after it. The light is a key into the
    // registered map below.
    struct Step {
        bool add;
        char light;
        int32_t depth;
        const char* shining;  // scene lights s1 s2, then registered r0 r3 r5
    };
    struct Scenario {
        const char* name;
        std::vector<Step> steps;
    };
    // Each scenario removes what it added and ends at "11000", so the next one starts from scene
    // lights alone. In the second, depth 3 wins, then 5; removing 5 falls back to 3, and removing
    // 3 falls back to the scene. A new scenario must clean up in the same way.
    const std::vector<Scenario> scenarios = {
        {"a registered light switches the scene lights off and back on; it goes off itself",
         {{true, '0', 0, "00100"}, {false, '0', 0, "11000"}}},
        {"the deeper of two registered lights shines; removing it lights the other, not the scene",
         {{true, '3', 3, "00010"}, {true, '5', 5, "00001"}, {false, '5', 5, "00010"}, {false, '3', 3, "11000"}}},
        // r5 joins at the depth already applied, so nothing is applied again until r3's
        // removal, after which r3's remaining entry decides its state.
        {"a light listed twice takes its last entry; after one removal its other entry decides",
         {{true, '3', 3, "00010"},
          {true, '3', 5, "00010"},
          {true, '5', 5, "00010"},
          {false, '3', 5, "00001"},
          {false, '5', 5, "00010"},
          {false, '3', 3, "11000"}}},
        {"removing at another depth or an absent light does nothing",
         {{true, '3', 3, "00010"}, {false, '3', 4, "00010"}, {false, '5', 3, "00010"}, {false, '3', 3, "11000"}}},
    };
    const std::vector<Engine::Ref<Engine::Light>> scene = {MakeLight("s1"), MakeLight("s2")};
    MakeManager();
    // Made after the manager, so they are not picked up as scene lights.
    const std::map<char, Engine::Ref<Engine::Light>> registered = {
        {'0', MakeLight("r0")}, {'3', MakeLight("r3")}, {'5', MakeLight("r5")}};
    // New lights start enabled, and the manager leaves unregistered ones alone, so they are
    // switched off by hand to match the zeros expected in the first steps.
    for (const auto& [key, light] : registered) light->set_enabled(false);
    // Only scene lights: their depth int.MinValue is the largest, and they all shine.
    ASSERT_EQ(LightManager::lights().size(), 2u);
    EXPECT_EQ(LightManager::lights()[0].depth, std::numeric_limits<int32_t>::min());
    EXPECT_TRUE(LightManager::lights()[0].isSceneLight);

    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        for (size_t i = 0; i < scenario.steps.size(); ++i) {
            const Step& step = scenario.steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            if (step.add) {
                LightManager::AddCustomLight(registered.at(step.light), step.depth);
            } else {
                // An entry goes when both light and depth match; r3 registered at 3 survives a
                // removal at 4.
                LightManager::RemoveCustomLights(registered.at(step.light), step.depth);
            }
            // All five lights are read after every step, so a change to a light that the step did
            // not name is caught too.
            EXPECT_EQ(Shining({scene[0], scene[1], registered.at('0'), registered.at('3'), registered.at('5')}),
                      step.shining);
        }
    }
}

TEST_F(LightsByDepthTest, WithoutSceneLightsTheLastRemovalSwitchesOnlyTheRemovedLight) {
    MakeManager();
    const auto a = MakeLight("a");
    const auto other = MakeLight("other");  // never registered
    LightManager::AddCustomLight(a, 2);
    LightManager::RemoveCustomLights(a, 2);
    EXPECT_TRUE(LightManager::lights().empty());
    // An empty list has no depth at all, which differs from the lowest depth that scene lights
    // would give.
    EXPECT_FALSE(LightManager::activeDepth().has_value());
    // The light was made enabled, so the removal itself must have switched it off.
    EXPECT_FALSE(a->enabled());
    EXPECT_TRUE(other->enabled());
}

TEST_F(LightsByDepthTest, SceneChangesRebuildTheSceneLightsAfterTheRegisteredOnes) {
    // The light's parent carries a SubScene, and that is what keeps it out of the scene lights. It
    // is built before the manager so that it is there to be skipped.
    const auto inSubScene = [] {
        Engine::SceneNode& part = Engine::SceneNode::Create("Part");
        part.AddComponent<Corvel::Brolt::SubScene>();
        Engine::SceneNode& lamp = Engine::SceneNode::Create("Lamp");
        lamp.transform().SetParent(&part.transform());
        return Engine::Ref<Engine::Light>(&lamp.AddComponent<Engine::Light>());
    }();
    const auto both = MakeLight("both");
    MakeManager();
    ASSERT_EQ(LightManager::lights().size(), 1u);  // the sub-scene's light is left out
    // `both` now has two entries, the scene one and this later one at depth 0. The later entry
    // decides, so it shines.
    LightManager::AddCustomLight(both, 0);
    EXPECT_TRUE(both->enabled());

    const auto fresh = MakeLight("fresh");
    // Changing the active scene triggers the rebuild. The three entries are `both` at depth 0,
    // then `both` and `fresh` as scene lights; lights made in the first scene still count.
    ASSERT_TRUE(Engine::SceneManager::SetActiveScene(Engine::SceneManager::CreateScene("Next")));
    // The scene entry of `both` now comes last and switches it off; the new scene light too.
    ASSERT_EQ(LightManager::lights().size(), 3u);
    EXPECT_FALSE(LightManager::lights()[0].isSceneLight);
    EXPECT_FALSE(both->enabled());
    EXPECT_FALSE(fresh->enabled());
    // The sub-scene's light has no entry, so it keeps the state it was made with.
    EXPECT_TRUE(inSubScene->enabled());
}

TEST_F(LightsByDepthTest, LoadersRegisterWhileEnabledAndDestroyedLightsAreDropped) {
    const auto sceneLight = MakeLight("scene");
    MakeManager();
    Engine::SceneNode& node = Pending("Loader");
    auto& loader = node.AddComponent<LightLoader>();
    loader.autoLoad = true;
    loader.light = MakeLight("own");
    loader.depth = 1;
    // Activation registers the light, so the loader's light and depth have to be filled in before
    // this line.
    node.SetActive(true);
    EXPECT_FALSE(sceneLight->enabled());
    node.SetActive(false);
    EXPECT_TRUE(sceneLight->enabled());
    EXPECT_FALSE(loader.light->enabled());

    // The destroyed light's entry must be gone once the next light is added, leaving `late` as the
    // one entry.
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&sceneLight->sceneNode()));
    LightManager::AddCustomLight(MakeLight("late"), 4);
    EXPECT_EQ(LightManager::lights().size(), 1u);
}

class SceneLayersTest : public AppTests::SceneGraphicsTest {
protected:
    // The depth is set while the node is still inactive, because the component is checked against
    // the current layer as soon as it becomes enabled.
    Engine::Camera& LayerCamera(int32_t depth) {
        Engine::SceneNode& node = Pending("Camera");
        Engine::Camera& camera = node.AddComponent<Engine::Camera>();
        node.AddComponent<SceneLayerComponentCamera>().depth = depth;
        node.SetActive(true);
        return camera;
    }
};

TEST_F(SceneLayersTest, TheLargestLayerDecidesWhichCamerasDraw) {
    Engine::Camera& low = LayerCamera(5);
    Engine::Camera& high = LayerCamera(20);
    // Counts notifications, which are expected when the largest layer changes and not on every
    // call.
    int32_t changes = 0;
    const auto listener = SceneLayerManager::changed.Add([&changes] { ++changes; });
    EXPECT_TRUE(low.enabled());  // with no layers every component is active

    struct Step {
        bool add;
        int32_t layer;
        int32_t current;
        bool lowDraws;
        bool highDraws;
        int32_t changes;
    };
    // At layer 10 the camera at 5 stops and the one at 20 draws; at 30 both stop. Layers are kept
    // with duplicates, so removing one of two tens changes nothing. Once the list is empty the
    // current layer is the lowest integer, and both cameras draw again.
    const Step steps[] = {
        {true, 10, 10, false, true, 1},  {true, 10, 10, false, true, 1},   // a second 10 changes nothing
        {false, 10, 10, false, true, 1},                                   // one of the two stays
        {true, 30, 30, false, false, 2}, {false, 7, 30, false, false, 2},  // absent: no effect
        {false, 30, 10, false, true, 3}, {false, 10, std::numeric_limits<int32_t>::min(), true, true, 4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.layer);
        if (step.add) {
            SceneLayerManager::AddLayer(step.layer);
        } else {
            SceneLayerManager::RemoveLayer(step.layer);
        }
        EXPECT_EQ(SceneLayerManager::currentLayer(), step.current);
        EXPECT_EQ(low.enabled(), step.lowDraws);
        EXPECT_EQ(high.enabled(), step.highDraws);
        EXPECT_EQ(changes, step.changes);
    }
    // The listener refers to a local counter while `changed` is static, so it must be removed
    // before the test returns.
    SceneLayerManager::changed.Remove(listener);
}

TEST_F(SceneLayersTest, AComponentIsCheckedWhenEnabledAndForgottenWhenDisabled) {
    SceneLayerManager::AddLayer(10);
    Engine::Camera& camera = LayerCamera(3);
    EXPECT_FALSE(camera.enabled());  // deactivated at once
    camera.sceneNode().GetComponent<SceneLayerComponentCamera>()->set_enabled(false);
    // Switched on by hand, so that any later change would have to come from the layer manager.
    camera.set_enabled(true);
    // Moves the current layer from 10 to 12, back to 10 and then to none, which gives a forgotten
    // component several chances to be switched by mistake.
    SceneLayerManager::AddLayer(12);
    SceneLayerManager::RemoveLayer(12);
    SceneLayerManager::RemoveLayer(10);
    EXPECT_TRUE(camera.enabled());  // no longer switched
    // Depth 3 lies below 10, so a component still being followed would switch the camera off here.
    SceneLayerManager::AddLayer(10);
    EXPECT_TRUE(camera.enabled());
}

}  // namespace LightManagerTests
