/*
 * Loads scenes by name and checks what a load replaces, what it keeps, and that a failed one
 * leaves the running scene alone. LoadSceneAsync starts an operation and Run steps the fixture's
 * player until that operation is done. The results are read from two records: the shared list
 * behind Calls(), which Body's callbacks fill and TakeCalls empties, and heard, which the
 * activeSceneChanged handler fills. SetUp registers the test types and sets the data root before a
 * test asks for a scene.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_manager.h"
#include "engine/core/test_player.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/resources.h"
#include "engine/resources/scene_load_operation.h"
#include "resource_test_types.h"

namespace SceneLoadingTests {

using ResourcesTest::BikeItem;
using ResourcesTest::Body;
using ResourcesTest::Calls;
using ResourcesTest::Wheel;

// Joins the recorded calls with single spaces and empties the list, so each check covers just the
// calls since the last one: {"A.Awake", "A.Start"} gives "A.Awake A.Start".
std::string TakeCalls() {
    std::string text;
    for (const std::string& call : Calls()) {
        text += (text.empty() ? "" : " ") + call;
    }
    Calls().clear();
    return text;
}

class SceneLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResourcesTest::RegisterTestTypes();
        Calls().clear();
        player.context().resources().set_dataRoot(std::filesystem::path(CORVEL_TESTS_DIR) /
                                                  "engine/resources/fixtures");
        // The event is static and the handler captures this, so the subscription has to be removed
        // in TearDown, or a later scene change would write into a destroyed fixture.
        changes = Engine::SceneManager::activeSceneChanged().Add(
            [this](Engine::Scene from, Engine::Scene to) { heard.push_back(from.name() + "->" + to.name()); });
    }
    void TearDown() override {
        Engine::SceneManager::activeSceneChanged().Remove(changes);
        Calls().clear();
    }

    // Steps until the load is done; the progress seen before each frame.
    std::vector<float> Run(const Engine::SceneLoadOperation& load) {
        std::vector<float> progress;
        // The limit of 30 frames ends the loop for a load that never finishes; callers therefore
        // assert isDone() after Run instead of relying on its return.
        for (int frame = 0; frame < 30 && !load.isDone(); ++frame) {
            progress.push_back(load.progress());
            player.Step();
        }
        return progress;
    }

    Engine::TestPlayer player;
    std::vector<std::string> heard;
    Engine::Action<Engine::Scene, Engine::Scene> changes;
};

TEST_F(SceneLoadingTest, SingleModeReplacesTheLoadedScenesAndKeepsTheKeptOnes) {
    Engine::SceneNode& old = Engine::SceneNode::Create("Old");
    old.AddComponent<Body>();
    Engine::SceneNode& kept = Engine::SceneNode::Create("Kept");
    kept.AddComponent<Body>();
    Engine::Object::DontDestroyOnLoad(Engine::RefTo(kept));
    Engine::Ref<Engine::SceneNode> oldRef(&old);
    Engine::Ref<Engine::SceneNode> keptRef(&kept);
    player.Step();
    EXPECT_EQ(TakeCalls(), "Old.Awake Old.OnEnable Kept.Awake Kept.OnEnable Old.Start Kept.Start");

    auto load = Engine::SceneManager::LoadSceneAsync("First");
    int completions = 0;
    // The handler is added after LoadSceneAsync has returned and is still expected to be raised
    // once, so completion has to wait for a later frame.
    load->completed.Add([&](const Engine::SceneLoadOperation& done) {
        ++completions;
        EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "First");
        EXPECT_FALSE(done.failed());
    });
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(completions, 0);
    const std::vector<float> progress = Run(*load);
    ASSERT_TRUE(load->isDone());
    EXPECT_EQ(completions, 1);
    ASSERT_GE(progress.size(), 3u);
    EXPECT_EQ(progress.front(), 0.0f);
    for (size_t i = 1; i < progress.size(); ++i) {
        EXPECT_GE(progress[i], progress[i - 1]);
    }
    // Progress is recorded before each Step, so the last entry was taken before the finishing
    // frame and is still below 1; the value 1 is read from the operation afterwards.
    EXPECT_LT(progress.back(), 1.0f);
    EXPECT_EQ(load->progress(), 1.0f);

    EXPECT_FALSE(oldRef);
    EXPECT_TRUE(keptRef);
    // The kept node is alive at this point, yet the count is 1: the place it lives in isn't
    // counted as a loaded scene.
    EXPECT_EQ(Engine::SceneManager::sceneCount(), 1);
    Engine::Scene first = Engine::SceneManager::GetActiveScene();
    EXPECT_EQ(first.name(), "First");
    ASSERT_EQ(first.rootCount(), 2);
    EXPECT_EQ(heard, (std::vector<std::string>{"Untitled->First"}));
    // The old node's destruction ran before the new nodes woke (in the frame's early
    // update); Start came in that frame's Start pass.
    EXPECT_EQ(TakeCalls(), "Old.OnDestroy Track.Awake Track.OnEnable Track.Start");

    // References across the scene's root trees, by node path.
    Engine::SceneNode* track = first.GetRootNodes()[0];
    Engine::SceneNode* rider = first.GetRootNodes()[1];
    EXPECT_TRUE(track->activeInHierarchy());
    Wheel* front = rider->GetChildNode(0).GetComponent<Wheel>();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(track->GetComponent<Body>()->wheel.get(), front);
    EXPECT_EQ(front->body.get(), track->GetComponent<Body>());

    auto second = Engine::SceneManager::LoadSceneAsync("Second");
    Run(*second);
    ASSERT_TRUE(second->isDone());
    EXPECT_FALSE(second->failed());
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "Second");
    EXPECT_EQ(Engine::SceneManager::sceneCount(), 1);
    // The kept node's Body adds nothing to this list: it is neither destroyed nor woken again by
    // the second load.
    EXPECT_EQ(TakeCalls(), "Track.OnDestroy Menu.Awake Menu.OnEnable Menu.Start");
    EXPECT_EQ(heard, (std::vector<std::string>{"Untitled->First", "First->Second"}));
    EXPECT_TRUE(keptRef);
    // The scene's asset reference loaded with it.
    Body* menu = Engine::SceneManager::GetActiveScene().GetRootNodes()[0]->GetComponent<Body>();
    ASSERT_TRUE(menu->item);
    EXPECT_EQ(menu->item->title, "Blue Bolt");
}

TEST_F(SceneLoadingTest, AMissingSceneFailsAndChangesNothing) {
    Engine::SceneNode& stays = Engine::SceneNode::Create("Stays");
    Engine::Ref<Engine::SceneNode> staysRef(&stays);
    // The first name has no scene. The second, joined to the Scenes folder, would lead back to the
    // scene the other test loads, so it has to fail because of its path and not because nothing is
    // there.
    for (const char* name : {"Nowhere", "../Scenes/First"}) {
        SCOPED_TRACE(name);
        auto load = Engine::SceneManager::LoadSceneAsync(name);
        bool raised = false;
        load->completed.Add([&](const Engine::SceneLoadOperation&) { raised = true; });
        EXPECT_FALSE(raised);
        Run(*load);
        ASSERT_TRUE(load->isDone());
        EXPECT_TRUE(raised);
        EXPECT_TRUE(load->failed());
        EXPECT_NE(load->error().find(std::string("Scene \"") + name + "\" couldn't be loaded"), std::string::npos);
        EXPECT_TRUE(player.log().Contains(Engine::LogType::Error, load->error()));
    }
    EXPECT_TRUE(staysRef);
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "Untitled");
    EXPECT_TRUE(heard.empty());
}

// Scene files nested without end are refused as they are read: the scene fails with the
// usual line, the trees built before the refusal go, and the scene stays as it was.
TEST_F(SceneLoadingTest, ScenesNestedTooDeeplyFailAndChangeNothing) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        ("corvel_scenes_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(root / "Scenes");
    player.context().resources().set_dataRoot(root);
    std::string chain = R"({"name": "Deep")";  // a second root of 129 nodes in one line
    // The 128 passes add 128 nodes below the root, 129 in a row, one past the limit of 128. In
    // JSON that is 129 objects and 128 arrays plus the outer list, 258 levels, so the 512-level
    // limit isn't what stops it.
    for (int level = 1; level < 129; ++level) chain += R"(, "children": [{"name": "N")";
    for (int level = 1; level < 129; ++level) chain += "}]";
    chain += "}";
    struct Case {
        std::string text;
        const char* logged;
    };
    // The first text is 1,048,576 opening brackets; the 513th is the first past 512 levels, hence
    // column 513.
    const Case cases[] = {
        {std::string(1 << 20, '['), "Scenes/Deep.json at line 1, column 513: bad JSON: nested deeper than 512 levels"},
        {R"([{"name": "Shallow"}, )" + chain + "]", ": the node tree nests deeper than 128 levels"},
    };
    Engine::SceneNode& stays = Engine::SceneNode::Create("Stays");
    Engine::Ref<Engine::SceneNode> staysRef(&stays);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        // The stream is a temporary, so the text is flushed and the file closed at the end of this
        // statement, before the load reads it.
        std::ofstream(root / "Scenes/Deep.json", std::ios::binary) << c.text;
        auto load = Engine::SceneManager::LoadSceneAsync("Deep");
        Run(*load);
        ASSERT_TRUE(load->isDone());
        EXPECT_TRUE(load->failed());
        EXPECT_NE(load->error().find(c.logged), std::string::npos) << load->error().substr(0, 300);
        EXPECT_TRUE(player.log().Contains(Engine::LogType::Error, "Scene \"Deep\" couldn't be loaded"));
    }
    std::filesystem::remove_all(root);
    EXPECT_TRUE(staysRef);
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "Untitled");
    // The one root is "Stays". "Shallow" stands before the refused tree in the list, so a root
    // left over from the failed load would make this 2.
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().rootCount(), 1);
    EXPECT_TRUE(heard.empty());
}

}  // namespace SceneLoadingTests
