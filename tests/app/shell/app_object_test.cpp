/*
 * Drives the application object through start, pause, resume, quit and settings wipes in a test
 * player, and checks which events it raises, in which order, and when the stores are written. The
 * fixture writes a small item database with one platform and two scenes, sets up a scene loader
 * and subscribes a handler to six static App events. Those handlers and the listeners' recorders
 * append to one shared trace, which the tests compare as a list, so its order is the order of the
 * calls. Application, loader, server and trace are static state, reset around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/game_data_test_support.h"
#include "app/scenes/scenes.h"
#include "app/settings/setting_info.h"
#include "app/stores/registry.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/device/device.h"
#include "engine/device/device_services.h"
#include "engine/lang/errors.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "server/game_server.h"

namespace AppObjectTests {

// Shared by the recorders, the event handlers and the tests. It outlives a test, so SetUp and
// TearDown clear it, and tests clear it between phases to compare only the entries of the next
// one.
std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

// The target of the listeners' method references.
class Recorder : public Engine::Behaviour {
public:
    std::string label;
    void Paused() { Trace().push_back(label + " paused"); }
    void Quited() { Trace().push_back(label + " quited"); }
};

// A server whose connection the test holds up or drops; reconnects are counted.
class FakeServer : public Corvel::Brolt::GameServer {
public:
    // Only the test changes this. C_Connect counts the call but leaves the flag alone, so a
    // dropped connection stays down after a reconnect and a repeated attempt would show up in the
    // count.
    bool up = true;
    int32_t connects = 0;
    bool connected() const override { return up; }
    void StartCommand(const Corvel::Server::ServerCommandPtr&) override {}
    Engine::Routine C_Connect() override {
        ++connects;
        co_return;
    }
};

namespace AppObjectTests {

using Corvel::SceneInfo;
using Corvel::Scenes;
using Corvel::Brolt::App;
using Corvel::Brolt::AppListner;

class AppObjectTest : public AppTests::GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        // The listeners' delegates name their target method by string, so Paused and Quited are
        // registered under those names. "Missing", used by a later test, is not among them.
        Engine::Reflect::Registry::RegisterLibrary("app object tests", [] {
            Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("AppObjectTests");
            Engine::ComponentClass<Recorder>(module, "AppObjectTests.Recorder")
                .Base<Engine::Behaviour>()
                .Method("Paused", &Recorder::Paused)
                .Method("Quited", &Recorder::Quited);
        });
        App::Reset();
        Scenes::Reset();
        Corvel::Brolt::GameServer::Reset();
        Trace().clear();
        // The text starts with a comma because it continues a list of entries. Each path here has
        // to match a WriteItem call below, and the items must be written before GetItem looks up
        // the main scene.
        WriteStoreItems(R"(, {"name": "Desktop", "path": "Platforms/Desktop", "guid": "p1"},
                             {"name": "Main", "path": "Scenes/Items/Main", "guid": "s1"},
                             {"name": "Race", "path": "Scenes/Items/Race", "guid": "s2"})");
        WriteItem("Platforms/Desktop", "Corvel.DB.App.AppPlatformInfo,Corvel.Brolt", "Desktop",
                  R"({"enabled": true, "runtimePlatforms": ["LinuxPlayer"]})");
        WriteItem("Scenes/Items/Main", "Corvel.SceneInfo,Corvel.Brolt", "Main");
        WriteItem("Scenes/Items/Race", "Corvel.SceneInfo,Corvel.Brolt", "Race", R"({"stack": false})");
        Write("Scenes/Main.json", R"([{"name": "MainRoot"}])");
        Write("Scenes/Race.json", R"([{"name": "RaceRoot"}])");

        Engine::SceneNode& node = Engine::SceneNode::Create("Scenes");
        // The node stays inactive while _mainScene is assigned, so the loader first becomes active
        // with its main scene already known.
        node.SetActive(false);
        Scenes& scenes = node.AddComponent<Scenes>();
        scenes._mainScene = Corvel::DB::DBList::GetItem<SceneInfo>("Main");
        node.SetActive(true);
        loader = Engine::Ref<Scenes>(&scenes);

        // Each handler appends the event's name and the current frame, such as "gameStart @12".
        // They are subscribed before any handler a test adds, which is why a test's own entry
        // follows the event's name in the expected traces.
        for (auto* event : {&App::appPaused, &App::appUnpaused, &App::appQuited, &App::gameStart, &App::reloadSettings,
                            &App::mainMenuLoaded}) {
            // The last branch is the fallback: an event added to the list above without a branch
            // of its own would be traced as mainMenuLoaded.
            const char* name = event == &App::appPaused        ? "appPaused"
                               : event == &App::appUnpaused    ? "appUnpaused"
                               : event == &App::appQuited      ? "appQuited"
                               : event == &App::gameStart      ? "gameStart"
                               : event == &App::reloadSettings ? "reloadSettings"
                                                               : "mainMenuLoaded";
            event->Add(
                [name] { Trace().push_back(std::string(name) + " @" + std::to_string(Engine::Time::frameCount())); });
        }
    }
    void TearDown() override {
        App::Reset();
        Scenes::Reset();
        Corvel::Brolt::GameServer::Reset();
        Trace().clear();
        GameDataTest::TearDown();
    }

    App& MakeApp() {
        App& app = Engine::SceneNode::Create("App").AddComponent<App>();
        player.Step();  // its first run
        return app;
    }
    // Steps until the loader is idle, for at most 100 frames. It does not report a load that runs
    // out of frames; the caller's checks have to show that. The application may need further
    // frames to react to the new scene.
    void Load(const char* scene) {
        loader->LoadScene(Corvel::DB::DBList::GetItem<SceneInfo>(scene));
        for (int32_t i = 0; i < 100 && loader->sceneLoading(); ++i) player.Step();
    }
    // Drops the frame stamps.
    static std::vector<std::string> Names() {
        // "gameStart @12" becomes "gameStart". An entry without a stamp, such as "five paused", is
        // kept whole, because find then returns npos and substr takes the full line.
        std::vector<std::string> names;
        for (const std::string& line : Trace()) names.push_back(line.substr(0, line.find(" @")));
        return names;
    }
    // Builds a listener and its recorder on one inactive node and activates it once the priority
    // and both method references are set, so it never becomes active half filled.
    AppListner& Listner(int32_t priority, const char* label) {
        Engine::SceneNode& node = Engine::SceneNode::Create(label);
        node.SetActive(false);
        Recorder& recorder = node.AddComponent<Recorder>();
        recorder.label = label;
        AppListner& listner = node.AddComponent<AppListner>();
        listner.priority = priority;
        listner.appPaused.push_back(
            Corvel::Delegates::MessageDelegate::Create(Engine::Ref<Recorder>(&recorder), "Paused"));
        listner.appQuited.push_back(
            Corvel::Delegates::MessageDelegate::Create(Engine::Ref<Recorder>(&recorder), "Quited"));
        node.SetActive(true);
        return listner;
    }
    // Gives the stored text of the "Local" store rather than a number. It is empty until the first
    // save, which lets tests tell whether a save has happened yet.
    std::string StoredVolume() { return Stored("Local"); }

    Engine::Ref<Scenes> loader;
};

// The game starts only once the main scene is current and the loader is idle, with
// reloadSettings just before gameStart in the same frame.
TEST_F(AppObjectTest, GameStartsWithTheMainSceneCurrentAndTheLoaderIdle) {
    MakeApp();
    EXPECT_EQ(Engine::Device::sleepTimeout(), Engine::DeviceServices::kNeverSleep);
    EXPECT_EQ(Count(Engine::LogType::Log, "Current app platform: Desktop (Corvel.DB.App.AppPlatformInfo)"), 1);
    player.Frames(3);
    EXPECT_TRUE(Names().empty());  // nothing current yet

    loader->LoadScene(Corvel::DB::DBList::GetItem<SceneInfo>("Main"));
    int32_t readyFrame = -1;
    // The handler writes to a local variable through a reference, so it must be removed before the
    // test returns. The Clear below comes before the first ASSERT that could leave early.
    Scenes::SceneReady.Add([&readyFrame] { readyFrame = Engine::Time::frameCount(); });
    for (int32_t i = 0; i < 100 && Trace().empty(); ++i) {
        player.Step();
        if (Trace().empty()) {
            // As long as nothing has been traced, at least one condition must still be unmet. A
            // frame that ends with the main scene current, the loader idle and no start fails
            // here, so the start may not lag by even one frame.
            EXPECT_TRUE(!App::isMainMenu() || loader->sceneLoading());
        }
    }
    Scenes::SceneReady.Clear();
    ASSERT_EQ(Names(), (std::vector<std::string>{"reloadSettings", "gameStart"}));
    // Compares the text from '@' on, so the two events must carry the same frame number.
    EXPECT_EQ(Trace()[0].substr(Trace()[0].find('@')), Trace()[1].substr(Trace()[1].find('@')));
    EXPECT_GE(std::stoi(Trace()[1].substr(Trace()[1].find('@') + 1)), readyFrame);
    ASSERT_NE(App::instance(), nullptr);
    EXPECT_TRUE(App::instance()->gameStarted());

    // Back to the main scene later raises mainMenuLoaded; the first showing did not.
    Trace().clear();
    Load("Race");
    Load("Main");
    EXPECT_EQ(Names(), (std::vector<std::string>{"mainMenuLoaded"}));
}

// Pause: listeners by ascending priority (-1 before 5), then the static event, then the
// stores are saved. Quit the same way, once however often it is sent.
TEST_F(AppObjectTest, PauseAndQuitFanOutInOrderThenSave) {
    MakeApp();
    // The listener with priority 5 is created first on purpose: the expected order, -1 before 5,
    // can then come only from the priorities and not from the order of creation.
    Listner(5, "five");
    Listner(-1, "minus one");
    Corvel::DB::DBList::GetItem<Corvel::Brolt::SettingInfo>("Volume", true)->set_single(0.25f);
    // Reads the store while the event is being raised. The empty text after "stored then: " proves
    // that the save comes after the handlers, so changes made in a handler can still be saved.
    App::appPaused.Add([this] { Trace().push_back("stored then: " + StoredVolume()); });
    player.Pause(true);
    EXPECT_EQ(Names(), (std::vector<std::string>{"minus one paused", "five paused", "appPaused", "stored then: "}));
    EXPECT_EQ(StoredVolume(), R"({"Volume":{"value":0.25}})");

    Trace().clear();
    player.Pause(false);
    EXPECT_EQ(Names(), (std::vector<std::string>{"appUnpaused"}));

    Trace().clear();
    // A value different from the paused one shows that quitting saves again; with 0.25 the check
    // would pass on the text left by the pause.
    Corvel::DB::DBList::GetItem<Corvel::Brolt::SettingInfo>("Volume", true)->set_single(0.75f);
    player.Quit();
    player.Quit();
    EXPECT_EQ(Names(), (std::vector<std::string>{"minus one quited", "five quited", "appQuited"}));
    EXPECT_EQ(StoredVolume(), R"({"Volume":{"value":0.75}})");
    EXPECT_EQ(Count(Engine::LogType::Log, "Quit"), 1);
}

// A listener's unbindable method reference and a throwing event handler are logged; the
// other listeners and handlers still run and the stores are still saved.
TEST_F(AppObjectTest, PauseAndQuitSaveWhateverTheListenersThrow) {
    MakeApp();
    AppListner& broken = Listner(-1, "minus one");
    const Engine::Ref<Recorder> recorder(broken.sceneNode().GetComponent<Recorder>());
    // The unbindable reference goes in front of the working one, so "minus one paused" in the
    // trace shows that the rest of the same listener's list still runs, not just the next
    // listener.
    for (auto* list : {&broken.appPaused, &broken.appQuited}) {
        list->insert(list->begin(), Corvel::Delegates::MessageDelegate::Create(recorder, "Missing"));
    }
    Listner(5, "five");
    for (auto* event : {&App::appPaused, &App::appQuited}) {
        // The throwing handler sits between the fixture's handler and one that leaves a trace, so
        // the trace shows whether the event carries on past the exception.
        event->Add([] { throw Engine::InvalidOperationException("handler failed"); });
        event->Add([] { Trace().push_back("after the throw"); });
    }
    struct Case {
        const char* name;
        void (*send)(Engine::TestPlayer& player);
        float volume;
        const char* stored;
        std::vector<std::string> trace;
    };
    const Case cases[] = {
        {"pause",
         [](Engine::TestPlayer& player) { player.Pause(true); },
         0.25f,
         R"({"Volume":{"value":0.25}})",
         {"minus one paused", "five paused", "appPaused", "after the throw"}},
        {"quit",
         [](Engine::TestPlayer& player) { player.Quit(); },
         0.75f,
         R"({"Volume":{"value":0.75}})",
         {"minus one quited", "five quited", "appQuited", "after the throw"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Trace().clear();
        player.log().Clear();
        Corvel::DB::DBList::GetItem<Corvel::Brolt::SettingInfo>("Volume", true)->set_single(c.volume);
        c.send(player);
        EXPECT_EQ(Names(), c.trace);
        EXPECT_EQ(StoredVolume(), c.stored);
        int32_t exceptions = 0;
        for (const Engine::LogEntry& entry : player.log().entries())
            exceptions += entry.type == Engine::LogType::Exception;
        // One exception comes from the "Missing" reference and one from the throwing handler. The
        // log is cleared for each case, so the count covers a single send.
        EXPECT_EQ(exceptions, 2);
        // Resumes the player after the pause case, so that the quit case starts unpaused. The
        // appUnpaused entry this leaves is cleared at the start of the next case.
        player.Pause(false);
    }
}

// After a resume of a started game the connection must hold for a second: one reconnect
// when it drops within it, none when it holds, none before the game started.
TEST_F(AppObjectTest, ResumeChecksTheConnectionOnceTheGameStarted) {
    Engine::SceneNode& serverNode = Engine::SceneNode::Create("Server");
    FakeServer& server = serverNode.AddComponent<FakeServer>();
    server.Init();
    ASSERT_EQ(Corvel::Brolt::GameServer::instance(), &server);
    MakeApp();

    server.up = false;
    player.Pause(true);
    player.Pause(false);
    // At about 1/60 s a frame this is 1.5 s, longer than the one-second check, so a reconnect
    // would have had time to happen.
    player.Frames(90);
    EXPECT_EQ(server.connects, 0);  // the game has not started

    // The server is still down here, and the game is expected to start all the same: starting does
    // not depend on the connection.
    Load("Main");
    player.Frames(2);
    ASSERT_TRUE(App::instance()->gameStarted());
    struct Case {
        const char* name;
        int32_t dropAfterFrames;  // -1: never
        int32_t connects;
    };
    // Frame 30 is about 0.5 s after the resume and falls within the check; frame 75 is about 1.25
    // s and comes too late to count. The loop runs 120 frames, about 2 s, so each case outlasts
    // the check.
    for (const Case& c : {Case{"holds", -1, 0}, Case{"drops", 30, 1}, Case{"drops after the second", 75, 0}}) {
        SCOPED_TRACE(c.name);
        server.up = true;
        server.connects = 0;
        player.Pause(true);
        player.Pause(false);
        for (int32_t frame = 0; frame < 120; ++frame) {
            if (frame == c.dropAfterFrames) server.up = false;
            player.Step();
        }
        EXPECT_EQ(server.connects, c.connects);
    }
    // Counted over the whole test: only the "drops" case may log it, not the resume before the
    // game started.
    EXPECT_EQ(Count(Engine::LogType::Log, "Disconnect while app pause handler"), 1);
}

// Without a supported platform item the game never starts.
TEST_F(AppObjectTest, NoPlatformNoGame) {
    Corvel::DB::DBList::GetItem<Corvel::DB::App::AppPlatformInfo>("Desktop", true)->enabled = false;
    MakeApp();
    // The main scene still becomes current and the loader idle, so the disabled platform is what
    // keeps the start events away.
    Load("Main");
    player.Frames(3);
    EXPECT_EQ(Count(Engine::LogType::Error, "No app platform info"), 1);
    EXPECT_TRUE(Names().empty());
}

// The stores are saved every safetySaveInterval seconds of real time on a platform that
// never pauses.
TEST_F(AppObjectTest, SafetySaveAtTheIntervalFromData) {
    Engine::SceneNode& node = Engine::SceneNode::Create("App");
    node.SetActive(false);
    App& app = node.AddComponent<App>();
    // Set while the node is inactive, so the interval is in place before the component first runs;
    // MakeApp would step a frame first.
    app.safetySaveInterval = 1.0f;
    node.SetActive(true);
    player.Step();
    Corvel::DB::DBList::GetItem<Corvel::Brolt::SettingInfo>("Volume", true)->set_single(0.25f);
    // With the first step this makes 31 frames, about 0.52 s, so nothing is saved yet. The 40
    // below bring it to 71 frames, about 1.18 s, past the one-second interval.
    player.Frames(30);
    EXPECT_EQ(StoredVolume(), "");
    player.Frames(40);
    EXPECT_EQ(StoredVolume(), R"({"Volume":{"value":0.25}})");
}

// A settings wipe empties the preference store and the local stores, then raises
// reloadSettings.
TEST_F(AppObjectTest, ClearSettingsWipesEverythingThenReloads) {
    App& app = MakeApp();
    auto volume = Corvel::DB::DBList::GetItem<Corvel::Brolt::SettingInfo>("Volume", true);
    volume->set_single(0.25f);
    // Puts the value into the store first; without this, an empty store after the wipe would prove
    // nothing.
    Corvel::Private::Registry::SaveAll();
    Engine::Preferences::SetString("CountryCode", "FR");
    App::reloadSettings.Add([this] { Trace().push_back("reload sees: " + StoredVolume()); });
    app.ClearSettings();
    EXPECT_EQ(Names(), (std::vector<std::string>{"reloadSettings", "reload sees: "}));
    EXPECT_FALSE(Engine::Preferences::HasKey("CountryCode"));
    // The item in memory has to lose its value too, not only the stored text; otherwise a later
    // save could write 0.25 back.
    EXPECT_NE(volume->single(), 0.25f);
}

}  // namespace AppObjectTests
}  // namespace AppObjectTests
