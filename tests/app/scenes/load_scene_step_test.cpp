/*
 * Runs the load-scene step against a real Scenes loader with two small scenes. The step starts a
 * load, stays executing while the loader works and ends when the scene is ready, or ends at once
 * if the loader is busy. Scenes and SceneObject hold static state, so the fixture resets both
 * before and after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/db/db_item.h"
#include "app/scenes/scene_info.h"
#include "app/scenes/scenes.h"
#include "app/shell/shell_test_support.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/lang/format.h"
#include "screens/flow/screen_steps.h"

namespace LoadSceneStepTests {

using Corvel::SceneInfo;
using Corvel::Scenes;

// Scenes Main and Shop, the loader in Main; the step on a node that outlives scene loads,
// as the flows do under the module root.
class LoadSceneStepTest : public ShellTests::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Scenes::Reset();
        Corvel::SceneObject::Reset();
        for (const char* name : {"Main", "Shop"}) {
            AddItem(std::string("Scenes/Items/") + name, "Corvel.SceneInfo,Corvel.Brolt", name);
            // Doubled braces are literal ones in the format string, so Shop gives [{"name":
            // "ShopRoot"}].
            Write(std::string("Scenes/") + name + ".json", Engine::Format(R"([{{"name": "{0}Root"}}])", name));
        }
        WriteListedLoader();
        Engine::SceneNode& node = Engine::SceneNode::Create("Scenes");
        // Kept inactive until _mainScene is set, so that the loader does not wake without its main
        // scene.
        node.SetActive(false);
        Scenes& scenes = node.AddComponent<Scenes>();
        scenes._mainScene = Item("Main");
        node.SetActive(true);
        loader = Engine::Ref<Scenes>(&scenes);

        Engine::SceneNode& flow = Engine::SceneNode::Create("Flow");
        Engine::Object::DontDestroyOnLoad(Engine::Ref<Engine::SceneNode>(&flow));
        step = Engine::Ref<Corvel::Brolt::Actions::AppActionLoadScene>(
            &flow.AddComponent<Corvel::Brolt::Actions::AppActionLoadScene>());
        step->sceneInfo = Item("Shop");
    }
    void TearDown() override {
        Scenes::Reset();
        Corvel::SceneObject::Reset();
        ShellTest::TearDown();
    }
    static Engine::Ref<SceneInfo> Item(const char* name) { return Corvel::DB::DBList::GetItem<SceneInfo>(name); }

    Engine::Ref<Scenes> loader;
    Engine::Ref<Corvel::Brolt::Actions::AppActionLoadScene> step;
};

TEST_F(LoadSceneStepTest, LoadsForwardAndEndsWhenTheSceneIsReady) {
    ASSERT_TRUE(step->StartAction());
    EXPECT_TRUE(step->executing());
    EXPECT_TRUE(loader->sceneLoading());
    // Tests the handle before using it: if the load destroyed the step, the wait ends and the
    // assertion below reports it, with no access to a dead object.
    FramesUntil([&] { return !step || !step->executing(); });
    ASSERT_TRUE(step) << "the step outlives the load";
    EXPECT_FALSE(step->executing());
    EXPECT_FALSE(loader->sceneLoading());
    ASSERT_TRUE(loader->currentScene());
    EXPECT_EQ(loader->currentScene()->name(), "Shop");
}

TEST_F(LoadSceneStepTest, ALoadTheLoaderRefusesEndsTheStepAtOnce) {
    // Keeps the loader busy with Main, so the request for Shop is refused.
    ASSERT_TRUE(loader->LoadScene(Item("Main")));
    ASSERT_TRUE(loader->sceneLoading());
    // StartAction still returns true for a refused load; the refusal shows only in the step no
    // longer executing.
    ASSERT_TRUE(step->StartAction());
    EXPECT_FALSE(step->executing());
    FramesUntil([&] { return !loader->sceneLoading(); });
    EXPECT_EQ(loader->currentScene()->name(), "Main") << "only the first load ran";
}

}  // namespace LoadSceneStepTests
