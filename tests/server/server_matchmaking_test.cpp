// The race start against the embedded local game server: the game's own data and modules,
// logged in, starting the placeholder ranked level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "app/scenes/scenes.h"
#include "economy/global_ranked_levels.h"
#include "engine/core/input_state.h"
#include "engine/core/key_code.h"
#include "engine/core/log.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_manager.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "online/base_ride_network.h"
#include "online/game_network_helper.h"
#include "online/realtime_events.h"
#include "online/ride_network_service.h"
#include "online/server_matchmaking.h"
#include "race/ride_player_data.h"
#include "server/game_server_command_info.h"
#include "server/server_profile.h"
#include "server/support/game_start_test.h"
#include "tools/game_server/game_server_host.h"

namespace ServerMatchmakingTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::BaseRideNetwork;
using Corvel::Brolt::GameServerCommandInfo;
using Corvel::Brolt::GlobalRankedLevelInfo;
using Corvel::Brolt::GlobalRankedLevels;
using Corvel::Brolt::IPlayableBaseEntry;
using Corvel::Brolt::IPlayableInfo;
using Corvel::Brolt::IPlayableModuleBase;
using Corvel::Brolt::RideRoomInfo;
using Corvel::Brolt::ServerMatchmaking;
using Corvel::Brolt::ServerProfile;
using Host = Tools::GameServer::GameServerHost;

// Route of the start command, used to hold back and later release its reply.
constexpr const char* kStartRoute = "ride.rideHandler.startRide";

// A level of no data item, started with the command the test names.
class FakeModule : public IPlayableModuleBase {
public:
    Engine::Ref<RideRoomInfo> roomInfo() const override { return {}; }
    // A start takes its server command from the level's module, so setting `command` changes what
    // the server is asked without touching the real module.
    Engine::Ref<GameServerCommandInfo> startRideCommand() const override { return command; }
    Engine::Ref<GameServerCommandInfo> finishRideCommand() const override { return {}; }
    const IPlayableBaseEntry* GetItemEntry(const IPlayableInfo*) const override { return nullptr; }
    void Play(const IPlayableInfo*) override {}
    Engine::Ref<GameServerCommandInfo> command;
};
// Pairs a free name with a module. The module is not owned and must outlive the level.
class FakeLevel : public IPlayableInfo {
public:
    FakeLevel(std::string name, IPlayableModuleBase* module) : name_(std::move(name)), module_(module) {}
    const std::string& name() const override { return name_; }
    IPlayableModuleBase* GetModule() const override { return module_; }

private:
    std::string name_;
    IPlayableModuleBase* module_;
};

class MatchmakingTest : public ServerTests::GameStartTest {
protected:
    // Adds two copies of the working level, with one field broken in each, so the server can
    // answer the start while the client cannot resolve the scene or the room type.
    void Configure(Tools::GameServer::GameServerConfig& config) override {
        Tools::GameServer::Json level = config.rideLevels["TestLevel"];
        level["scene"] = "NoSuchScene";
        config.rideLevels["NoScene"] = level;
        // Copied afresh from TestLevel; reusing the first copy would carry its bad scene along,
        // and the room type would no longer be the sole cause of failure.
        level = config.rideLevels["TestLevel"];
        level["roomType"] = "NoSuchRoom";
        config.rideLevels["NoRoomType"] = level;
    }
    // Static state is cleared before the handlers are added, and they are added before the game
    // starts, so the counters cover the whole run. A failed ASSERT here keeps the test body from
    // running, so the tests can use these pointers without checking them.
    void SetUp() override {
        GameStartTest::SetUp();
        Reset();
        ServerMatchmaking::startRideFailed.Add([this] { ++failedEvents; });
        ServerMatchmaking::requestUsersChanged.Add([this] { ++usersChanged; });
        StartGame();
        ASSERT_TRUE(Reconnect());
        ASSERT_TRUE(AppModules::GetInstance<ServerProfile>()->isLoggedIn());
        matchmaking = AppModules::GetInstance<ServerMatchmaking>();
        ranked = AppModules::GetInstance<GlobalRankedLevels>();
        ASSERT_NE(matchmaking, nullptr);
        ASSERT_NE(ranked, nullptr);
        ASSERT_FALSE(ranked->items().empty());
        // A raw pointer into the list owned by `ranked`; the check above matters because front()
        // on an empty list is undefined.
        testLevel = ranked->items().front().get();
    }
    // The counting handlers capture this fixture and are not removed one by one, so the reset has
    // to come before the fixture goes away.
    void TearDown() override {
        Reset();
        GameStartTest::TearDown();
    }
    static void Reset() {
        ServerMatchmaking::ResetEvents();
        Corvel::Brolt::RideNetworkService::ResetStatics();
        Corvel::Brolt::RealtimeEvents::ResetStatics();
        Corvel::Brolt::GameNetworkHelper::Reset();
    }
    std::string profileId() const { return AppModules::GetInstance<ServerProfile>()->serverId(); }
    // Counts entries whose whole message equals the text; a message that merely contains it does
    // not count.
    int32_t Logged(const std::string& text) {
        int32_t count = 0;
        for (const Engine::LogEntry& entry : player.log().entries()) count += entry.message == text ? 1 : 0;
        return count;
    }
    // Starts `level`; the callback's answers go to `results`.
    bool Start(const IPlayableInfo* level) {
        // The return value says whether the start was accepted, while the outcome arrives later in
        // `results`. A refused start returns false and adds nothing there.
        return matchmaking->StartRide(level, [this](bool result) { results.push_back(result); });
    }
    bool StepUntilClosed() {
        return StepUntil([this] { return !matchmaking->hasRequest(); });
    }

    ServerMatchmaking* matchmaking = nullptr;
    GlobalRankedLevels* ranked = nullptr;
    const GlobalRankedLevelInfo* testLevel = nullptr;
    std::vector<bool> results;
    int32_t failedEvents = 0;
    int32_t usersChanged = 0;
};

TEST_F(MatchmakingTest, RankedLevelsListTheirItemsAndPlayStartsTheRaceOnTheServersRoom) {
    // The placeholder level: its own lock source, no unlock conditions, bike power 0.
    ASSERT_EQ(ranked->items().size(), ranked->entries().size());
    // Entry, info and module are compared by address, so these checks prove that the same objects
    // are shared and not merely equal ones.
    const IPlayableBaseEntry* entry = Corvel::Brolt::PlayableInfoUtils::GetEntry(testLevel);
    ASSERT_EQ(entry, ranked->entries().front().get());
    EXPECT_EQ(entry->info(), testLevel);
    EXPECT_EQ(entry->lockSource(), testLevel);
    EXPECT_EQ(entry->minBikePower(), 0);
    EXPECT_EQ(testLevel->name(), "TestLevel");
    EXPECT_EQ(testLevel->GetModule(), ranked);

    // Starts as true so that the later EXPECT_FALSE also fails if the callback never ran. The
    // callback must come before TestRace is the active scene.
    bool loadedAtCallback = true;
    ASSERT_TRUE(matchmaking->StartRide(testLevel, [&](bool result) {
        results.push_back(result);
        loadedAtCallback = Engine::SceneManager::GetActiveScene().name() == "TestRace";
    }));
    // A second start while busy is refused and never called back; so is a Play.
    EXPECT_FALSE(Start(testLevel));
    ranked->Play(static_cast<const IPlayableInfo*>(testLevel));
    // One message comes from the refused Start and one from Play, which logs "Play level" before
    // it is refused as well.
    EXPECT_EQ(Logged("Already has request"), 2);
    EXPECT_EQ(Logged("Play level: TestLevel"), 1);

    ASSERT_TRUE(StepUntilClosed());
    // Exactly one answer after three attempts, which shows that the refused ones left no callback
    // behind.
    ASSERT_EQ(results, std::vector<bool>({true}));
    EXPECT_FALSE(loadedAtCallback);
    EXPECT_EQ(Logged("Wait for server data"), 1);

    BaseRideNetwork* race = nullptr;
    // The request closes before the race is ready, so this waits separately and with a longer
    // limit. The search is repeated at each step because the object does not exist until its scene
    // is loaded.
    ASSERT_TRUE(StepUntil(
        [&] {
            race = Engine::SceneManager::FindObjectOfType<BaseRideNetwork>();
            return race != nullptr && race->isRideReady();
        },
        0.02f, std::chrono::milliseconds(60000)));
    const auto& request = race->matchmakingRequest;
    ASSERT_NE(request, nullptr);
    EXPECT_FALSE(request->failed);
    EXPECT_EQ(request->target, testLevel);
    ASSERT_NE(request->roomData, nullptr);
    EXPECT_EQ(request->roomData->masterId, profileId());
    ASSERT_EQ(request->roomData->bots.size(), 3u);
    // Exact comparison of floats works here because 0.25, 0.5 and 0.75 have exact binary forms.
    EXPECT_EQ(request->roomData->botDifficults, std::vector<float>({0.25f, 0.5f, 0.75f}));
    // Once the scene is loaded, the local player is the very object from the room's user list, no
    // longer the one built from the profile.
    EXPECT_EQ(request->loadingData->localPlayer, request->roomData->users.front());
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "TestRace");
    EXPECT_EQ(failedEvents, 0);
}

TEST_F(MatchmakingTest, FailedStartsCallBackFalseAndRaiseTheFailure) {
    FakeModule timeModule;
    // A real command whose reply carries no room data; it must exist, or the second case would
    // fail for another reason.
    timeModule.command = Corvel::DB::DBList::GetItem<GameServerCommandInfo>("getServerTime");
    ASSERT_TRUE(timeModule.command);
    const FakeLevel missing("Missing", ranked);
    const FakeLevel noScene("NoScene", ranked);
    const FakeLevel noRoomType("NoRoomType", ranked);
    // A reply without "roomDataAt" (and no push).
    const FakeLevel noRoomData("TestLevel", &timeModule);
    // A null `error` means that no particular log text is expected for the case.
    struct Case {
        const char* name;
        const IPlayableInfo* level;
        const char* error;
    };
    const Case cases[] = {
        {"unknown level", &missing, nullptr},
        {"no room data", &noRoomData, "No room data from server"},
        {"unknown scene", &noScene, "Unknown room scene or type"},
        {"unknown room kind", &noRoomType, "Unknown room scene or type"},
    };
    int32_t index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        // Two cases share one message, so the count is taken before the start: the unknown scene
        // moves it from 0 to 1, the unknown room kind from 1 to 2.
        const int32_t logged = c.error != nullptr ? Logged(c.error) : 0;
        // These starts are accepted; their failure shows up in the callback and the event, not in
        // the return value.
        ASSERT_TRUE(Start(c.level));
        ASSERT_TRUE(StepUntilClosed());
        EXPECT_EQ(results, std::vector<bool>({false}));
        // The counter is not cleared between cases, so it must read 1, 2, 3 and 4: one event per
        // failed start.
        EXPECT_EQ(failedEvents, ++index);
        if (c.error != nullptr) {
            EXPECT_EQ(Logged(c.error), logged + 1);
        }
    }
    // The failed starts loaded nothing.
    EXPECT_EQ(Engine::SceneManager::FindObjectOfType<BaseRideNetwork>(), nullptr);
    EXPECT_NE(Engine::SceneManager::GetActiveScene().name(), "TestRace");
}

TEST_F(MatchmakingTest, PushesBeforeTheReplyEndTheWaitAndRefreshesReplaceThePlayersUntilTheRequestCloses) {
    // With the reply held, room data can reach the client through the push alone, which is what
    // the next wait proves.
    host_->SetReplyMode(kStartRoute, Host::ReplyMode::Hold);
    ASSERT_TRUE(Start(testLevel));
    ASSERT_TRUE(StepUntil([this] { return matchmaking->request()->roomData != nullptr; }));
    // Kept in a local because the checks go on after the request has closed.
    const auto loading = matchmaking->request()->loadingData;
    // The profile-built local player stays until the scene load finds the local id.
    EXPECT_EQ(loading->localPlayer->id(), profileId());
    EXPECT_EQ(loading->bots.size(), 3u);

    // Refreshes replace the lists and bump the version each time.
    const int32_t version = loading->version;
    // Baselines: the start itself may already have raised the event, so the later checks use
    // differences.
    const int32_t changes = usersChanged;
    const Tools::GameServer::Json refresh = {{"users", {{{"id", "u1"}, {"name", "One"}}, {{"id", "u2"}}}},
                                             {"bots", Tools::GameServer::Json::array()}};
    ASSERT_EQ(host_->Push(profileId(), "onRefreshRoom", refresh), 1u);
    ASSERT_TRUE(StepUntil([&] { return loading->version == version + 1; }));
    EXPECT_EQ(loading->users.size(), 2u);
    // The explicit empty list clears the three bots from the start.
    EXPECT_TRUE(loading->bots.empty());
    ASSERT_EQ(host_->Push(profileId(), "onRefreshRoom", {{"users", {{{"id", "u3"}}}}}), 1u);
    ASSERT_TRUE(StepUntil([&] { return loading->version == version + 2; }));
    // The two earlier users are gone, so a refresh replaces the list and does not merge into it.
    ASSERT_EQ(loading->users.size(), 1u);
    EXPECT_EQ(loading->users[0]->id(), "u3");
    EXPECT_EQ(usersChanged, changes + 2);

    // A room whose users lack the local id: the waiting room keeps the profile's player.
    Tools::GameServer::Json room = {{"users", {{{"id", "someone-else"}}}},
                                    {"bots", Tools::GameServer::Json::array()},
                                    {"scene", "TestRace"},
                                    {"roomType", "Offline"},
                                    {"track", "Start|Flat|Finish"}};
    ASSERT_EQ(host_->Push(profileId(), "onStartRide", room), 1u);
    // A second onStartRide during an open request replaces the room; the new first user's id is
    // the sign that it has arrived.
    ASSERT_TRUE(StepUntil([this] { return matchmaking->request()->roomData->users.front()->id() == "someone-else"; }));
    // Taken before the reply is released, to show that closing the request and the step after it
    // keep the same object.
    const auto localPlayer = loading->localPlayer;

    // The held reply: the wait ends in its first step, with the room already there.
    host_->ReleaseHeldReplies(kStartRoute);
    ASSERT_TRUE(StepUntilClosed());
    EXPECT_EQ(results, std::vector<bool>({true}));
    EXPECT_EQ(Logged("No room data from server"), 0);
    player.Step(0.02f);
    EXPECT_EQ(loading->localPlayer, localPlayer);
    EXPECT_EQ(loading->localPlayer->id(), profileId());

    // Closed: refreshes are ignored.
    const int32_t closedVersion = loading->version;
    ASSERT_EQ(host_->Push(profileId(), "onRefreshRoom", refresh), 1u);
    // An ignored push leaves nothing to wait for, so 20 steps (0.4 s of game time) give it a
    // chance to arrive. Had it been applied, there would be two users instead of one.
    for (int32_t i = 0; i < 20; ++i) player.Step(0.02f);
    EXPECT_EQ(loading->version, closedVersion);
    EXPECT_EQ(loading->users.size(), 1u);
}

// The player's own way out of a refused start: nothing closes the error popup but its buttons.
class RefusedStartTest : public MatchmakingTest {
protected:
    // The flag has to be set before the base SetUp, which starts the game.
    void SetUp() override {
        closeErrorPopups_ = false;
        MatchmakingTest::SetUp();
    }
    // A form without a record counts as None, so the checks below treat "not open" and "closed"
    // alike.
    static Corvel::Forms::GUILayerFormState State(const char* name) {
        const auto info = Corvel::DB::DBList::GetItem<Corvel::Forms::GUIFormInfo>(name);
        const Corvel::Forms::GUIFormRecordPtr record = Corvel::Forms::GUIFormManagerUtils::FindRecord(info);
        return record != nullptr ? record->formState() : Corvel::Forms::GUILayerFormState::None;
    }
};

TEST_F(RefusedStartTest, TheErrorShowsOverNoPlayersPopupAndItsReturnKeyEndsTheStart) {
    using Corvel::Forms::GUILayerFormState;
    const FakeLevel missing("Missing", ranked);
    ASSERT_TRUE(Start(&missing));
    ASSERT_TRUE(StepUntil([] { return State("ServerError") == GUILayerFormState::Ready; }));
    // The players popup has gone, so the error is the topmost screen and its key reaches it.
    EXPECT_NE(State("RidePlayers"), GUILayerFormState::Ready);
    // While the error is on screen the start is still pending: neither the callback nor the
    // closing of the request comes until the player dismisses it.
    EXPECT_TRUE(matchmaking->hasRequest());
    EXPECT_TRUE(results.empty());
    // The key must be down during a step to be noticed, so the release comes after Step.
    player.input().PressKey(Engine::KeyCode::Return);
    player.Step(0.02f);
    player.input().ReleaseKey(Engine::KeyCode::Return);
    ASSERT_TRUE(StepUntilClosed());
    EXPECT_EQ(results, std::vector<bool>({false}));
    EXPECT_EQ(failedEvents, 1);
    EXPECT_EQ(State("ServerError"), GUILayerFormState::None);
    EXPECT_EQ(State("RidePlayers"), GUILayerFormState::None);

    // The next start shows the players popup again and gets its race.
    results.clear();
    ASSERT_TRUE(Start(testLevel));
    // Waiting for the popup first proves that it was shown again; waiting for the close alone
    // could miss it.
    ASSERT_TRUE(StepUntil([] { return State("RidePlayers") == GUILayerFormState::Ready; }));
    ASSERT_TRUE(StepUntilClosed());
    EXPECT_EQ(results, std::vector<bool>({true}));
    // Still 1 from the refused start, as a successful one raises no failure.
    EXPECT_EQ(failedEvents, 1);
}

}  // namespace ServerMatchmakingTests
