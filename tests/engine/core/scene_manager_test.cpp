/*
 * Checks which scene a new node joins, what unloading a scene does to its nodes and to the active
 * scene, and which nodes a search by type reaches. Each test starts its own TestPlayer, takes the
 * scene that is active at that point as the first one, and creates a second beside it.
 */
#include "engine/core/scene_manager.h"

#include <gtest/gtest.h>

#include "engine/core/behaviour.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "probe.h"

namespace SceneManagerTests {

using Engine::Scene;
using Engine::SceneManager;
using Engine::SceneNode;

TEST(SceneManager, NodesGoToTheActiveScene) {
    Engine::TestPlayer player;
    const Scene first = SceneManager::GetActiveScene();
    EXPECT_TRUE(first.IsValid());
    SceneNode& a = SceneNode::Create("a");
    const Scene second = SceneManager::CreateScene("Second");
    std::vector<std::pair<int32_t, int32_t>> changes;
    SceneManager::activeSceneChanged().Add(
        [&](Scene from, Scene to) { changes.emplace_back(from.handle(), to.handle()); });
    EXPECT_TRUE(SceneManager::SetActiveScene(second));
    SceneNode& b = SceneNode::Create("b");
    EXPECT_EQ(a.scene(), first);
    EXPECT_EQ(b.scene(), second);
    // One switch raises one event, and its first argument is the scene being left.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, first.handle());
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetSceneAt(1), second);
    EXPECT_EQ(SceneManager::GetSceneByName("Second"), second);
    EXPECT_FALSE(SceneManager::GetSceneByName("None").IsValid());
    // Valid indexes run from 0 to sceneCount() - 1, so with two scenes 2 is the first one refused.
    EXPECT_THROW(SceneManager::GetSceneAt(2), Engine::ArgumentOutOfRangeException);
    EXPECT_EQ(second.rootCount(), 1);
    EXPECT_EQ(second.GetRootNodes()[0], &b);
}

TEST(SceneManager, UnloadDestroysTheScenesNodes) {
    Engine::TestPlayer player;
    CoreTest::Calls().clear();
    const Scene first = SceneManager::GetActiveScene();
    // Held through a Ref because the node is destroyed below: the Ref then tests false, where a
    // plain reference would dangle.
    Engine::Ref<SceneNode> a(&SceneNode::Create("a"));
    a->AddComponent<CoreTest::Probe>();
    SceneNode& kept = SceneNode::Create("kept");
    // Takes the node out of the first scene, so that unloading this scene leaves it alive.
    Engine::Object::DontDestroyOnLoad(Engine::Ref<Engine::Object>(&kept));
    EXPECT_FALSE(SceneManager::UnloadScene(first));  // the last loaded scene stays
    const Scene second = SceneManager::CreateScene("Second");
    EXPECT_FALSE(SceneManager::UnloadScene(SceneManager::GetKeptScene()));
    CoreTest::TakeCalls();
    EXPECT_TRUE(SceneManager::UnloadScene(first));
    // The calls are logged by the time UnloadScene returns, with no frame stepped in between, and
    // OnDisable comes before OnDestroy.
    EXPECT_EQ(CoreTest::TakeCalls(), "a.OnDisable a.OnDestroy");
    EXPECT_FALSE(a);
    EXPECT_FALSE(first.IsValid());
    // The unloaded scene was the active one, so the remaining scene takes its place without a call
    // to SetActiveScene.
    EXPECT_EQ(SceneManager::GetActiveScene(), second);
    EXPECT_TRUE(kept.keptAcrossLoads());
    // The scene that holds kept nodes is not counted, which leaves just "Second".
    EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST(SceneManager, FindsComponentsInLoadedScenesOnly) {
    Engine::TestPlayer player;
    SceneNode::Create("a").AddComponent<CoreTest::Probe>();
    SceneNode& off = SceneNode::Create("off");
    off.AddComponent<CoreTest::Probe>();
    off.SetActive(false);
    SceneNode& kept = SceneNode::Create("kept");
    kept.AddComponent<CoreTest::Probe>();
    Engine::Object::DontDestroyOnLoad(Engine::Ref<Engine::Object>(&kept));
    SceneNode::CreateTemplate("template").AddComponent<CoreTest::Probe>();
    SceneManager::SetActiveScene(SceneManager::CreateScene("Other"));
    SceneNode::Create("b").AddComponent<CoreTest::Probe>();

    auto names = [](const std::vector<CoreTest::Probe*>& found) {
        std::string text;
        for (auto* p : found) text += p->name() + " ";
        return text;
    };
    // Results go scene by scene with kept nodes last, so "b" comes before "kept" although it was
    // created later. The template is missing from both lists, even with inactive nodes included.
    EXPECT_EQ(names(SceneManager::FindObjectsOfType<CoreTest::Probe>()), "a b kept ");
    EXPECT_EQ(names(SceneManager::FindObjectsOfType<CoreTest::Probe>(true)), "a off b kept ");
    EXPECT_EQ(SceneManager::FindObjectOfType<Engine::Behaviour>()->name(), "a");
    EXPECT_EQ(SceneManager::FindObjectOfType<Engine::Transform>()->name(), "a");
}

}  // namespace SceneManagerTests
