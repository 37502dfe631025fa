#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/providers/scene_loader_init_provider.h"
#include "app/scenes/scenes.h"
#include "app/shell/shell_test_support.h"
#include "core/jobs/i_failable_job.h"
#include "core/json/hash.h"
#include "core/json/json_values_utils.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/time_source.h"
#include "engine/core/transform.h"
#include "engine/lang/errors.h"
#include "engine/lang/format.h"

namespace ScenesTests {

using Corvel::SceneInfo;
using Corvel::Scenes;
using Corvel::SceneState;
using Corvel::Json::Hash;

// Items Main (stacked), Shop (stacked), Race (not stacked), Host (the template host scene),
// Tpl (a template scene) and Missing (an item without a scene file); a loader over them
// that records every event it raises.
class ScenesTest : public ShellTests::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Scenes::Reset();
        Corvel::SceneObject::Reset();
        ClearEvents();
        for (const char* name : {"Main", "Shop", "Host"}) {
            AddItem(std::string("Scenes/Items/") + name, "Corvel.SceneInfo,Corvel.Brolt", name);
            Write(std::string("Scenes/") + name + ".json", Engine::Format(R"([{{"name": "{0}Root"}}])", name));
        }
        AddItem("Scenes/Items/Race", "Corvel.SceneInfo,Corvel.Brolt", "Race", R"({"stack": false})");
        Write("Scenes/Race.json", R"([{"name": "RaceRoot"}])");
        AddItem("Scenes/Items/Tpl", "Corvel.SceneInfo,Corvel.Brolt", "Tpl", R"({"sceneIsTemplate": true})");
        Write("Scenes/Items/Tpl@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": "TplRoot"}])");
        AddItem("Scenes/Items/Missing", "Corvel.SceneInfo,Corvel.Brolt", "Missing");
        WriteListedLoader();

        Engine::SceneNode& node = Engine::SceneNode::Create("Scenes");
        node.SetActive(false);
        Scenes& scenes = node.AddComponent<Scenes>();
        scenes._debugSettings = {true, true, true};
        scenes._mainScene = Item("Main");
        scenes._templateScene = Item("Host");
        node.SetActive(true);
        loader = Engine::Ref<Scenes>(&scenes);

        Scenes::SceneSaveData.Add([this](const std::shared_ptr<Hash>& data) {
            Record("SceneSaveData");
            data->SetValue("state", Current() + " #" + std::to_string(++saves));
        });
        Scenes::SceneHide.Add([this] { Record("SceneHide"); });
        Scenes::SceneParams.Add(
            [this](const std::vector<Engine::Any>& args) { Record("SceneParams:" + std::to_string(args.size())); });
        Scenes::SceneLoadData.Add([this](const std::shared_ptr<Hash>& data) {
            Record("SceneLoadData:" + Corvel::Json::JsonValuesUtils::GetString(data, "state", "none"));
        });
        Scenes::SceneShow.Add([this] { Record("SceneShow"); });
        Scenes::SceneReady.Add([this] { Record("SceneReady"); });
    }
    void TearDown() override {
        ClearEvents();
        Scenes::Reset();
        Corvel::SceneObject::Reset();
        ShellTest::TearDown();
    }
    static void ClearEvents() {
        Scenes::SceneHide.Clear();
        Scenes::SceneShow.Clear();
        Scenes::SceneReady.Clear();
        Scenes::SceneParams.Clear();
        Scenes::SceneLoadData.Clear();
        Scenes::SceneSaveData.Clear();
    }

    static Engine::Ref<SceneInfo> Item(const char* name) { return Corvel::DB::DBList::GetItem<SceneInfo>(name); }
    std::string Current() const { return loader->currentScene() ? loader->currentScene()->name() : "none"; }
    void Record(const std::string& label) { events.push_back(label); }

    // Runs the load to its end; the events it raised and the progress read after each frame.
    std::vector<std::string> Run(const Engine::RoutineHandle& load) {
        EXPECT_TRUE(load);
        progress.clear();
        progress.push_back(loader->loadingProgress());
        FramesUntil([&] {
            progress.push_back(loader->loadingProgress());
            return !loader->sceneLoading();
        });
        std::vector<std::string> raised;
        raised.swap(events);
        return raised;
    }
    std::vector<std::string> Stack() const {
        std::vector<std::string> names;
        for (const auto& element : loader->stackElements()) names.push_back(element->info->name());
        return names;
    }

    Engine::Ref<Scenes> loader;
    std::vector<std::string> events;
    std::vector<float> progress;
    int32_t saves = 0;
};

using Events = std::vector<std::string>;

// Main -> Race (not stacked) -> back and Main -> Shop (stacked) -> back: each way out saves
// the main scene's state, each way back hands it the state saved when it was left.
TEST_F(ScenesTest, ForwardAndBackRestoreTheSavedStateOfEachScene) {
    EXPECT_EQ(Count(Engine::LogType::Warning,
                    "Current scene is not SceneInfo: \"" + Engine::SceneManager::GetActiveScene().name() + "\""),
              1);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Main"}));
    Run(loader->LoadScene(Item("Main")));
    EXPECT_EQ(Current(), "Main");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Main"}));  // already on top: nothing pushed

    struct Case {
        const char* target;
        std::vector<std::string> stackThere;
    };
    for (const Case& c : {Case{"Race", {"Main"}}, Case{"Shop", {"Main", "Shop"}}}) {
        SCOPED_TRACE(c.target);
        std::vector<Engine::Any> args{Engine::Any(std::string("arg")), Engine::Any(int32_t{2})};
        const Events out = Run(loader->LoadScene(Item(c.target), {}, {}, {}, args));
        EXPECT_EQ(out, (Events{"SceneSaveData", "SceneHide", "SceneParams:2", "SceneShow", "SceneReady"}));
        EXPECT_EQ(Current(), c.target);
        EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), c.target);
        EXPECT_EQ(Stack(), c.stackThere);
        EXPECT_EQ(loader->prevScene(), Item("Main"));

        const std::string saved = "Main #" + std::to_string(saves);
        const Events back = Run(loader->LoadPrevScene());
        EXPECT_EQ(back, (Events{"SceneHide", "SceneLoadData:" + saved, "SceneShow", "SceneReady"}));
        EXPECT_EQ(Current(), "Main");
        EXPECT_EQ(Stack(), (std::vector<std::string>{"Main"}));
    }
    // Nothing below the main scene, and a load with empty arguments raises no SceneParams.
    EXPECT_FALSE(loader->LoadPrevScene());
    EXPECT_EQ(Count(Engine::LogType::Error, "No prev scene"), 1);
    EXPECT_EQ(Run(loader->LoadScene(Item("Shop"), {}, {}, {}, {})),
              (Events{"SceneSaveData", "SceneHide", "SceneShow", "SceneReady"}));
}

// A real scene reports 0.8 x the engine's progress, then 0.8, then 1; a template scene in
// the loaded host starts at 0.6, goes up to 0.8 while releasing assets, then 1. Never down.
TEST_F(ScenesTest, ProgressOfRealAndTemplateScenes) {
    std::vector<float> atShow;
    Scenes::SceneShow.Add([&] { atShow.push_back(loader->loadingProgress()); });
    Run(loader->LoadScene(Item("Host")));
    const std::vector<float> real = progress;
    ASSERT_GE(real.size(), 3u);
    EXPECT_LT(real[1], 0.8f);
    EXPECT_EQ(real.back(), 1.0f);

    const Engine::RoutineHandle load = loader->LoadScene(Item("Tpl"));
    EXPECT_FLOAT_EQ(loader->loadingProgress(), 0.6f);  // no engine load: the host is active
    Run(load);
    const std::vector<float> tpl = progress;
    EXPECT_FLOAT_EQ(tpl.front(), 0.6f);
    EXPECT_EQ(tpl.back(), 1.0f);
    for (float p : tpl) {
        EXPECT_TRUE(p == 1.0f || (p >= 0.6f - 1e-6f && p <= 0.8f + 1e-6f)) << p;
    }
    for (const auto* values : {&real, &tpl}) {
        for (size_t i = 1; i < values->size(); ++i) EXPECT_GE((*values)[i], (*values)[i - 1]);
    }
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "Host");
    ASSERT_TRUE(loader->currentSceneTemplate());
    EXPECT_EQ(loader->currentSceneTemplate()->name(), "TplRoot");
    ASSERT_EQ(atShow.size(), 2u);
    EXPECT_NEAR(atShow[0], 0.8f, 1e-6f);
    EXPECT_NEAR(atShow[1], 0.6f, 1e-6f);
    EXPECT_EQ(Count(Engine::LogType::Warning, "Decreased scene loading progress"), 0);
    // Leaving the template scene destroys its clone.
    Run(loader->LoadScene(Item("Main")));
    EXPECT_FALSE(loader->currentSceneTemplate());
}

// Loads never overlap: a load asked for while one runs (here in PostLoading) is refused.
TEST_F(ScenesTest, LoadDuringALoadIsRefused) {
    bool release = false;
    auto waitFor = [](const bool* flag) -> Engine::Routine {
        while (!*flag) co_yield nullptr;
    };
    const Engine::RoutineHandle load = loader->LoadScene(Item("Shop"), {}, waitFor(&release), {});
    FramesUntil([&] { return loader->state() == SceneState::PostLoading; });
    ASSERT_EQ(loader->state(), SceneState::PostLoading);
    EXPECT_FALSE(loader->LoadScene(Item("Main")));
    const auto saved = Hash::FromString(R"({"0": {"sceneInfo": "Main", "sceneData": {}}})");
    EXPECT_FALSE(loader->LoadStack(*saved));
    EXPECT_EQ(Count(Engine::LogType::Error, "Some scene already loading"), 2);
    release = true;
    Run(load);
    EXPECT_EQ(Current(), "Shop");
}

// A scene that fails to load ends the load with an error: Ready again below progress 1,
// the current scene and the back stack as before (a back load puts its element back), no
// SceneShow or SceneReady; the first-scene step fails on it.
TEST_F(ScenesTest, AFailedLoadLeavesEverythingAsItWas) {
    Run(loader->LoadScene(Item("Main")));
    Run(loader->LoadScene(Item("Shop")));
    ASSERT_EQ(Stack(), (std::vector<std::string>{"Main", "Shop"}));

    const Events forward = Run(loader->LoadScene(Item("Missing")));
    EXPECT_EQ(forward, (Events{"SceneSaveData", "SceneHide"}));
    EXPECT_EQ(loader->state(), SceneState::Ready);
    EXPECT_LT(loader->loadingProgress(), 1.0f);
    EXPECT_EQ(Current(), "Shop");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Main", "Shop"}));

    // Back to a scene whose file has gone: the popped element comes back.
    std::filesystem::remove(root_ / "Scenes/Main.json");
    Run(loader->LoadPrevScene());
    EXPECT_EQ(Current(), "Shop");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Main", "Shop"}));
    EXPECT_EQ(Count(Engine::LogType::Error,
                    "Scene Main failed to load: Scene \"Main\" couldn't be loaded: there is "
                    "no scene file Scenes/Main.json"),
              1);

    auto& provider =
        Engine::SceneNode::Create("Provider").AddComponent<Corvel::Brolt::Providers::SceneLoaderInitProvider>();
    Engine::Object::DontDestroyOnLoad(Engine::Ref<Engine::Object>(&provider));
    provider._sceneReference.itemName = "Missing";
    const auto job = provider.CreateInitJob();
    job->Start();
    FramesUntil([&] { return job->done(); });
    ASSERT_TRUE(job->done());
    auto* failable = dynamic_cast<Corvel::Jobs::IFailableJob*>(job.get());
    ASSERT_NE(failable, nullptr);
    EXPECT_TRUE(failable->failed());
    EXPECT_FALSE(loader->sceneLoading());
    EXPECT_LT(loader->loadingProgress(), 1.0f);
}

// The saved stack keys elements by index, bottom first; loading it back replaces the stack
// in index order (10 after 9) and restores the top scene with its saved state.
TEST_F(ScenesTest, SavedStackRoundTripsInIndexOrder) {
    Run(loader->LoadScene(Item("Main")));
    Run(loader->LoadScene(Item("Shop")));
    Run(loader->LoadScene(Item("Main")));
    Hash saved;
    saved.SetValue("stale", Engine::Any(true));
    loader->SaveStack(saved);
    std::vector<std::string> keys;
    for (const auto& [key, value] : saved) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"0", "1", "2"}));

    // Eleven elements written out of order: Main at 0, Shop at 1..10.
    auto text = std::string("{");
    for (int32_t i : {10, 3, 0, 7, 1, 2, 4, 5, 6, 8, 9}) {
        const char* scene = i == 0 ? "Main" : "Shop";
        if (text.size() > 1) text += ",";
        text += Engine::Format(R"("{0}": {{"sceneInfo": "{1}", "sceneData": {{"scene": {{"state": "saved {0}"}}}}}})",
                               i, scene);
    }
    const auto eleven = Hash::FromString(text + "}");
    const Events restored = Run(loader->LoadStack(*eleven));
    EXPECT_EQ(restored, (Events{"SceneHide", "SceneLoadData:saved 10", "SceneShow", "SceneReady"}));
    EXPECT_EQ(Count(Engine::LogType::Error, "uncorrect data for scene"), 0);
    EXPECT_EQ(Current(), "Shop");
    std::vector<std::string> expected{"Main"};
    for (int32_t i = 1; i <= 10; ++i) expected.push_back("Shop");
    EXPECT_EQ(Stack(), expected);
    EXPECT_EQ(
        Corvel::Json::JsonValuesUtils::GetString(
            Corvel::Json::JsonValuesUtils::GetChildOrCreate<Hash>(loader->stackElements()[4]->data, "scene"), "state"),
        "saved 4");
}

// A restore hands the scene on top of the saved stack its saved state, also when that scene
// is the current one: the live state is not saved over it first.
TEST_F(ScenesTest, RestoringAStackHandsBackItsSavedTopState) {
    struct Case {
        const char* current;
        const char* top;
    };
    for (const Case& c : {Case{"Main", "Main"}, Case{"Shop", "Shop"}, Case{"Main", "Shop"}}) {
        SCOPED_TRACE(std::string(c.current) + " restoring " + c.top);
        Run(loader->LoadScene(Item("Main")));
        if (std::string(c.current) == "Shop") Run(loader->LoadScene(Item("Shop")));
        player.log().Clear();
        const auto saved = Hash::FromString(Engine::Format(
            R"({{"0": {{"sceneInfo": "Main", "sceneData": {{"scene": {{"state": "saved 0"}}}}}},
                 "1": {{"sceneInfo": "{0}", "sceneData": {{"scene": {{"state": "saved top"}}}}}}}})",
            c.top));
        const Events restored = Run(loader->LoadStack(*saved));
        EXPECT_EQ(restored, (Events{"SceneHide", "SceneLoadData:saved top", "SceneShow", "SceneReady"}));
        EXPECT_EQ(Current(), c.top);
        EXPECT_EQ(Stack(), (std::vector<std::string>{"Main", c.top}));
        EXPECT_EQ(Count(Engine::LogType::Error, "uncorrect data for scene"), 0);
    }
}

// A saved stack that cannot be restored is refused with an error and changes nothing.
TEST_F(ScenesTest, MalformedSavedStacksAreRefused) {
    Run(loader->LoadScene(Item("Main")));
    Run(loader->LoadScene(Item("Shop")));
    const std::vector<std::string> before = Stack();
    struct Case {
        const char* text;
        const char* error;
    };
    for (const Case& c : {
             Case{"{}", "Saved scene stack is empty"},
             Case{R"({"0": {"sceneInfo": "Nowhere", "sceneData": {}}})", "Saved scene stack: entry 0 names no scene"},
             Case{R"({"top": {"sceneInfo": "Main", "sceneData": {}}})",
                  "Saved scene stack: key \"top\" is not an index"},
             Case{R"({"0": 5})", "Saved scene stack: entry 0 is not an object"},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(loader->LoadStack(*Hash::FromString(c.text)));
        EXPECT_EQ(Count(Engine::LogType::Error, c.error), 1);
        EXPECT_EQ(Stack(), before);
        EXPECT_EQ(loader->state(), SceneState::Ready);
    }
    EXPECT_TRUE(events.empty());
}

// A throw from any event handler or caller routine of a load is logged with what it was
// doing; the other handlers still run, the load finishes and the next one is accepted.
TEST_F(ScenesTest, AThrowingHandlerOrRoutineNeverLeavesTheLoaderBusy) {
    Run(loader->LoadScene(Item("Main")));
    struct Case {
        const char* name;
        int32_t exceptions;  // over a forward and a back load
        const char* firstMessage;
    };
    const Case cases[] = {
        {"SceneSaveData", 1, "SceneSaveData handler failed for scene Main: boom"},
        {"SceneHide", 2, "SceneHide handler failed for scene Shop: boom"},
        {"SceneParams", 1, "SceneParams handler failed for scene Shop: boom"},
        {"SceneLoadData", 1, "SceneLoadData handler failed for scene Main: boom"},
        {"SceneShow", 2, "SceneShow handler failed for scene Shop: boom"},
        {"SceneReady", 2, "SceneReady handler failed for scene Shop: boom"},
        {"preHide", 2, "The pre-hide routine of scene Shop failed: boom"},
        {"preShow", 2, "The pre-show routine of scene Shop failed: boom"},
        {"preReady", 2, "The pre-ready routine of scene Shop failed: boom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearEvents();
        player.log().Clear();
        const std::string failing = c.name;
        auto add = [&](auto& event, const char* name) {
            if (failing == name) event.Add([](const auto&...) { throw Engine::InvalidOperationException("boom"); });
            event.Add([this, name](const auto&...) { Record(name); });
        };
        add(Scenes::SceneSaveData, "SceneSaveData");
        add(Scenes::SceneHide, "SceneHide");
        add(Scenes::SceneParams, "SceneParams");
        add(Scenes::SceneLoadData, "SceneLoadData");
        add(Scenes::SceneShow, "SceneShow");
        add(Scenes::SceneReady, "SceneReady");
        auto routine = [&failing](const char* slot) -> Engine::Routine {
            if (failing != slot) return {};
            return []() -> Engine::Routine {
                co_yield nullptr;
                throw Engine::InvalidOperationException("boom");
            }();
        };
        const Events forward = Run(loader->LoadScene(Item("Shop"), routine("preHide"), routine("preShow"),
                                                     routine("preReady"), {Engine::Any(int32_t{1})}));
        EXPECT_EQ(forward, (Events{"SceneSaveData", "SceneHide", "SceneParams", "SceneShow", "SceneReady"}));
        EXPECT_EQ(loader->state(), SceneState::Ready);
        EXPECT_EQ(Current(), "Shop");
        const Events back = Run(loader->LoadPrevScene(routine("preHide"), routine("preShow"), routine("preReady")));
        EXPECT_EQ(back, (Events{"SceneHide", "SceneLoadData", "SceneShow", "SceneReady"}));
        EXPECT_EQ(loader->state(), SceneState::Ready);
        EXPECT_EQ(Current(), "Main");
        EXPECT_EQ(Stack(), (std::vector<std::string>{"Main"}));
        int32_t exceptions = 0;
        for (const Engine::LogEntry& entry : player.log().entries())
            exceptions += entry.type == Engine::LogType::Exception;
        EXPECT_EQ(exceptions, c.exceptions);
        EXPECT_EQ(Count(Engine::LogType::Exception, c.firstMessage), 1);
        EXPECT_EQ(Count(Engine::LogType::Error, "Some scene already loading"), 0);
    }
}

// A load cut short from outside (its routine stopped, as deactivating the loader does) ends
// as a failed load: Ready, the stack as it was, and the next load is accepted.
TEST_F(ScenesTest, ALoadCutShortLeavesTheLoaderReady) {
    Run(loader->LoadScene(Item("Main")));
    Run(loader->LoadScene(Item("Shop")));
    auto never = []() -> Engine::Routine {
        for (;;) co_yield nullptr;
    };
    const Engine::RoutineHandle back = loader->LoadPrevScene(never(), {}, {});
    player.Step();
    ASSERT_EQ(loader->state(), SceneState::PreLoading);
    loader->StopRoutine(back);
    EXPECT_EQ(loader->state(), SceneState::Ready);
    EXPECT_EQ(Current(), "Shop");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Main", "Shop"}));
    EXPECT_EQ(Count(Engine::LogType::Error, "Scene Main load ended before it finished"), 1);
    Run(loader->LoadPrevScene());
    EXPECT_EQ(Current(), "Main");
}

// An initialiser whose routine costs `cost` seconds of the clock per step, `steps` steps.
class Initializer : public Engine::Behaviour, public Corvel::ISceneInitializable {
public:
    int32_t order = 0;
    int32_t steps = 1;
    float cost = 0.0f;
    Engine::ManualTimeSource* clock = nullptr;
    std::vector<std::string>* trace = nullptr;
    int32_t destroyInStep = -1;  // its node, at the end of that step's frame
    int32_t priority() const override { return order; }
    Engine::Routine C_Initialization() override {
        for (int32_t i = 0; i < steps; ++i) {
            trace->push_back(Engine::Format("{0}.{1} @{2}", order, i, Engine::Time::frameCount()));
            clock->Advance(cost);
            if (i == destroyInStep) Engine::Object::Destroy(Engine::Ref<Engine::Object>(&sceneNode()));
            co_yield nullptr;
        }
    }
};

// Initialisers run by ascending priority, stepped within a frame until 25 ms of real time
// have gone; the scene object's "SceneRuntime" goes with each SceneHide.
TEST_F(ScenesTest, SceneObjectInitialisesInSlicesAndClearsItsRuntimeOnHide) {
    Engine::SceneNode& root = Engine::SceneNode::Create("SceneRoot");
    Corvel::SceneObject& scene = root.AddComponent<Corvel::SceneObject>();
    ASSERT_EQ(Corvel::SceneObject::instance(), &scene);
    std::vector<std::string> trace;
    struct Spec {
        int32_t order, steps;
        float cost;
    };
    for (const Spec& spec : {Spec{2, 1, 0.0f}, Spec{0, 3, 0.01f}, Spec{1, 2, 0.0f}}) {
        Initializer& item = Engine::SceneNode::Create("Init").AddComponent<Initializer>();
        item.transform().SetParent(&root.transform());
        item.order = spec.order;
        item.steps = spec.steps;
        item.cost = spec.cost;
        item.clock = &player.clock();
        item.trace = &trace;
    }
    const int32_t start = Engine::Time::frameCount();
    const Engine::RoutineHandle init = scene.StartInitialization();
    FramesUntil([&] { return init.isDone(); });
    std::vector<std::string> expected;
    // 0.0, 0.1, 0.2 cost 10 ms each: the slice ends after the third step (30 ms >= 25 ms).
    for (const char* step : {"0.0 @{0}", "0.1 @{0}", "0.2 @{0}", "1.0 @{1}", "1.1 @{1}", "2.0 @{1}"})
        expected.push_back(Engine::Format(step, start, start + 1));
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(scene.loadingPercent(), 1.0f);

    Engine::SceneNode& made = Engine::SceneNode::Create("Made");
    Corvel::SceneObject::AttachToScene(made.transform());
    ASSERT_NE(made.transform().parent(), nullptr);
    EXPECT_EQ(made.transform().parent()->sceneNode().name(), "SceneRuntime");
    const Engine::Ref<Engine::SceneNode> madeRef(&made);
    Scenes::SceneHide.Invoke();
    player.Step();
    EXPECT_FALSE(madeRef);
    EXPECT_EQ(root.transform().childCount(), 4);  // three initialisers and a fresh runtime node
    Corvel::SceneObject::Reset();
}

// An initialiser destroyed in the middle of its routine (at the end of the frame its step
// ran in) is not stepped again; the others still run and initialisation finishes.
TEST_F(ScenesTest, SceneObjectDropsTheRoutineOfADestroyedInitialiser) {
    Engine::SceneNode& root = Engine::SceneNode::Create("SceneRoot");
    Corvel::SceneObject& scene = root.AddComponent<Corvel::SceneObject>();
    std::vector<std::string> trace;
    for (const int32_t order : {0, 1}) {
        Initializer& item = Engine::SceneNode::Create("Init").AddComponent<Initializer>();
        item.transform().SetParent(&root.transform());
        item.order = order;
        item.steps = 3;
        item.cost = 0.03f;  // one step per frame
        item.clock = &player.clock();
        item.trace = &trace;
        item.destroyInStep = order == 0 ? 1 : -1;
    }
    const int32_t start = Engine::Time::frameCount();
    const Engine::RoutineHandle init = scene.StartInitialization();
    FramesUntil([&] { return init.isDone(); });
    ASSERT_TRUE(init.isDone());
    std::vector<std::string> expected;
    for (const char* step : {"0.0 @{0}", "0.1 @{1}", "1.0 @{2}", "1.1 @{3}", "1.2 @{4}"})
        expected.push_back(Engine::Format(step, start, start + 1, start + 2, start + 3, start + 4));
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(scene.loadingPercent(), 1.0f);
    EXPECT_EQ(root.transform().childCount(), 2);  // the runtime node and the other initialiser
    Corvel::SceneObject::Reset();
}

}  // namespace ScenesTests
