/*
 * Runs leaderboard boards, their data and their views against a scripted server, stepping frames
 * by hand. The fixture adds items and templates, starts the program and records board events as
 * text. A loading test then adds the module, which builds the boards, logs in, and starts loads
 * through a board or a view. Requests are checked through the commands the server received,
 * results through the board's data and through view properties read by name. The module instance,
 * the event lists and the time scale are static state, so the fixture resets them around each
 * test. A test sets its reply before starting the load that should receive it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "core/json/hash.h"
#include "economy/counters/game_counter_info.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_entry.h"
#include "engine/core/routine_handle.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/reflect/instance.h"
#include "engine/reflect/module.h"
#include "engine/reflect/property_info.h"
#include "engine/reflect/registry.h"
#include "engine/reflect/type.h"
#include "server/server_profile_support.h"
#include "social/leaderboards/game_leaderboard.h"
#include "social/leaderboards/game_leaderboard_data.h"
#include "social/leaderboards/game_leaderboard_info.h"
#include "social/leaderboards/game_leaderboard_utils.h"
#include "social/leaderboards/game_leaderboards.h"
#include "social/leaderboards/global_game_leaderboard.h"
#include "social/leaderboards/gui_item_view_game_leaderboard_player.h"
#include "social/leaderboards/gui_item_view_i_game_leaderboard_controller.h"
#include "social/leaderboards/gui_item_view_leaderboard_info.h"
#include "social/leaderboards/gui_view_leaderboards.h"
#include "social/users/local_player_data.h"
#include "social/users/user_data.h"

namespace GameLeaderboardsTests {

using namespace Corvel::Brolt;
using Corvel::DB::DBList;
using ServerTests::ScriptedGameServer;

constexpr const char* kInfo = "Corvel.Brolt.GlobalLeaderboardInfo,Corvel.Brolt";
constexpr const char* kController = "Corvel.Brolt.GlobalGameLeaderboard,Corvel.Brolt";

// Reads a registered property of `object` by name.
template <typename T>
Engine::Any Read(T& object, const char* name) {
    // The lookup goes by the static type T, not by the object's runtime type. A subclass made for
    // a test therefore has to be registered together with its base before inherited properties can
    // be found through it.
    const Engine::Reflect::PropertyInfo* property = Engine::Reflect::Type::Of<T>()->GetProperty(name);
    if (property == nullptr) {
        // ADD_FAILURE marks the test as failed but does not leave it, so the caller goes on with
        // an empty Any.
        ADD_FAILURE() << "no property " << name;
        return {};
    }
    return property->GetValue(Engine::Reflect::Instance::Of(&object));
}

// Counts its receiver updates.
template <typename Base>
class Counting : public Base {
public:
    // Starts at zero and is not reset, and setting an item may already have raised it. Tests
    // therefore read it before an action and compare the difference.
    int32_t refreshes = 0;

protected:
    void OnDataChanged() override {
        // Counts first and then runs the real handler, so the view still behaves as its base class
        // does.
        ++refreshes;
        Base::OnDataChanged();
    }
};
using CountingControllerView = Counting<GUIItemViewIGameLeaderboardController>;
using CountingInfoView = Counting<GUIItemViewLeaderboardInfo>;

// Leaderboard items over the scripted server: "Global" (all players), "Country" (own country,
// half a second's delay) and "Bare" (no template). "getPlayers" answers `reply`, `frames`
// frames after it is sent.
class LeaderboardTest : public ServerTests::LoginTest {
protected:
    void SetUp() override {
        LoginTest::SetUp();
        // Clears what an earlier test may have left in the static state, before this test adds its
        // own handlers further down.
        ResetStatics();
        // SetUp runs once per test, but the registry lives as long as the process. The static flag
        // keeps the module and its two classes from being defined again by the second test.
        static bool registered = false;
        if (!registered) {
            registered = true;
            Engine::Reflect::Registry::RegisterLibrary("leaderboard view tests", [] {
                Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("LeaderboardTests");
                Engine::ComponentClass<CountingControllerView>(module, "LeaderboardTests.CountingControllerView")
                    .Base<GUIItemViewIGameLeaderboardController>();
                Engine::ComponentClass<CountingInfoView>(module, "LeaderboardTests.CountingInfoView")
                    .Base<GUIItemViewLeaderboardInfo>();
            });
        }
        AddLoginItems();
        AddCommand("getPlayers");
        AddItem("Corvel.Brolt.PointType,Corvel.Brolt", "RatingPoints");
        AddItem(kInfo, "Global", R"({"focusOnMe": true})");
        AddTemplate("Global", kController,
                    R"({"pointsType": "Items/RatingPoints", "getPlayersCommand": "Items/getPlayers"})");
        AddItem(kInfo, "Country");
        AddTemplate("Country", kController,
                    R"({"pointsType": "Items/RatingPoints", "getPlayersCommand": "Items/getPlayers",
                        "useCountry": true, "_delay": 0.5})");
        // This item gets no AddTemplate call, unlike the two above it, which makes it the case of
        // a board that cannot be built.
        AddItem("Corvel.Brolt.GameLeaderboardInfo,Corvel.Brolt", "Bare");
        Start();
        LocalPlayerData::CreateInstance();
        // The lambda reads `reply` when the command is answered, not when it is scripted. A test
        // can therefore assign a new reply between two loads without scripting the command again.
        server->ScriptCommand(
            "getPlayers", {ScriptedGameServer::Answer::AfterFrames, 0,
                           [this](const Corvel::Server::ServerCommand&) { return ScriptedGameServer::Json(reply); }});
        // Both handlers write into one list, so a test can check the order between the two kinds
        // of event. The " loading" suffix records the board's state at the moment of the event,
        // which could not be seen afterwards.
        GameLeaderboardData::changed.Add([this](GameLeaderboardData* data) {
            events.push_back(std::string("changed ") + Name(data) + (Loading(data) ? " loading" : ""));
        });
        GameLeaderboard::updated.Add([this](GameLeaderboard* leaderboard) {
            events.push_back(std::string("updated ") + leaderboard->sceneNode().name() +
                             (leaderboard->loading() ? " loading" : ""));
        });
    }
    void TearDown() override {
        ResetStatics();
        // The time scale is global. Setting it back here rather than at the end of the test that
        // changes it also covers a test that stops early on a failed assertion.
        Engine::Time::set_timeScale(1);
        LoginTest::TearDown();
    }
    static void ResetStatics() {
        GameLeaderboards::ResetState();
        GameLeaderboardData::ResetState();
        GameLeaderboard::ResetState();
    }
    static std::string Name(const GameLeaderboardData* data) {
        // Data points to its controller through a more general type, so the cast is needed to
        // reach the scene node. Null data, a null controller and a controller of another class all
        // end as "?".
        const auto* owner = data ? dynamic_cast<const GameLeaderboard*>(data->controller()) : nullptr;
        return owner ? owner->sceneNode().name() : "?";
    }
    static bool Loading(const GameLeaderboardData* data) {
        return data && data->controller() && data->controller()->loading();
    }

    // Each call adds a further module component instead of returning the existing one; the first
    // test relies on this to make a second module.
    GameLeaderboards& Module() { return AddModule("Leaderboards").AddComponent<GameLeaderboards>(); }
    static Engine::Ref<GameLeaderboardInfo> Info(const char* name) {
        return DBList::GetItem<GameLeaderboardInfo>(name);
    }
    // Goes through the static lookup, so it needs a module to have been created first. The result
    // is null for an item whose board could not be built, such as "Bare".
    static GameLeaderboard* Board(const char* name) { return GameLeaderboards::GetLeaderboard(Info(name).get()); }
    std::vector<std::string> Sent() const {
        std::vector<std::string> sent;
        for (const auto& command : server->sent()) {
            // Keeps the `useCountry` part of each request in sending order. The size of the list
            // thus tells how many loads reached the server, and the text tells which kind of board
            // asked: false for "Global", true for "Country".
            if (command->commandName == "getPlayers") sent.push_back(KeyText(*command->data, "useCountry"));
        }
        return sent;
    }
    // Steps until the handle is done (at most `frames`).
    void Finish(const Engine::RoutineHandle& handle, int frames = 50) {
        // The limit keeps a routine that does not end from hanging the run. Reaching it raises no
        // failure here, so it is the caller's next expectations that show an unfinished load.
        for (int i = 0; i < frames && handle.isRunning(); ++i) Frames(1);
    }

    // A success without rows. It still counts as loaded data, so tests that care only about the
    // number of requests can leave it as it is.
    std::string reply = R"({"result": true, "players": []})";
    std::vector<std::string> events;
};

TEST_F(LeaderboardTest, TheModuleMakesOneControllerPerItemFromItsTemplate) {
    GameLeaderboards& module = Module();
    EXPECT_EQ(GameLeaderboards::instance(), &module);
    GameLeaderboard* global = Board("Global");
    GameLeaderboard* country = Board("Country");
    ASSERT_NE(global, nullptr);
    ASSERT_NE(country, nullptr);
    EXPECT_EQ(global->sceneNode().name(), "Global");
    // Boards are children of the module's transform and carry the name of their item, which is
    // what the event texts are built from.
    EXPECT_EQ(global->transform().parent(), &module.transform());
    EXPECT_EQ(global->pointsType, DBList::GetItem<PointType>("RatingPoints"));
    // The template's own fields exist on the derived class, so the cast also proves that the class
    // named in the template was the one created.
    const auto* countryBoard = dynamic_cast<GlobalGameLeaderboard*>(country);
    ASSERT_NE(countryBoard, nullptr);
    EXPECT_TRUE(countryBoard->useCountry);
    EXPECT_FLOAT_EQ(countryBoard->_delay, 0.5f);
    EXPECT_EQ(countryBoard->getPlayersCommand, DBList::GetItem<GameServerCommandInfo>("getPlayers"));
    // The link runs both ways: the board owns up to its data, and the data leads back to the
    // board. The event helpers depend on the second direction.
    EXPECT_EQ(global->leaderboardData()->controller(), global);

    EXPECT_EQ(Board("Bare"), nullptr);
    EXPECT_EQ(Count(Engine::LogType::Error, "No leaderboard template for Bare"), 1);
    // Three items were added but two boards exist; the item without a template costs one error and
    // does not stop the others.
    EXPECT_EQ(module.leaderboards().Count(), 2);

    // A second module makes nothing.
    GameLeaderboards& second = Module();
    // The first module stays the instance, and lookups keep returning its boards. The error count
    // staying at one shows that the second module did not even try the items again.
    EXPECT_EQ(GameLeaderboards::instance(), &module);
    EXPECT_EQ(second.leaderboards().Count(), 0);
    EXPECT_EQ(Board("Global"), global);
    EXPECT_EQ(Count(Engine::LogType::Error, "No leaderboard template for Bare"), 1);
}

TEST_F(LeaderboardTest, ALoadWaitsForTheLoginAndASecondCallWaitsForTheFirst) {
    Module();
    GameLeaderboard* global = Board("Global");
    // Started before the login on purpose. The load counts as loading straight away, although five
    // frames later nothing has been sent.
    const Engine::RoutineHandle first = global->LoadPlayers();
    EXPECT_TRUE(global->loading());
    Frames(5);
    EXPECT_TRUE(Sent().empty());
    const Engine::RoutineHandle second = global->LoadPlayers();
    RunLogin();
    // Replaces the immediate answer with one that takes three frames, so that the loop below has
    // frames in which the request is under way.
    server->ScriptCommand("getPlayers",
                          {ScriptedGameServer::Answer::AfterFrames, 3,
                           [this](const Corvel::Server::ServerCommand&) { return ScriptedGameServer::Json(reply); }});
    // Both checks come before the frame step, so they run while the first load is still going. A
    // second call that returned early would be caught in the frame where it happened.
    for (int i = 0; i < 50 && first.isRunning(); ++i) {
        EXPECT_TRUE(global->loading());
        EXPECT_TRUE(second.isRunning());
        Frames(1);
    }
    EXPECT_TRUE(first.isDone());
    EXPECT_TRUE(second.isDone());
    EXPECT_FALSE(global->loading());
    // Two calls, one command: the second call waited for the first and did not send its own
    // request afterwards.
    EXPECT_EQ(Sent(), (std::vector<std::string>{R"({"useCountry":false})"}));
    // The data changes while still loading; the update follows once it is done.
    EXPECT_EQ(events, (std::vector<std::string>{"changed Global loading", "updated Global"}));
}

TEST_F(LeaderboardTest, TheDelayIsGameTime) {
    Module();
    RunLogin();
    // At half speed a frame advances game time by 0.05 s, which lets the test tell scaled time
    // from unscaled time.
    Engine::Time::set_timeScale(0.5f);
    GameLeaderboard* country = Board("Country");
    const Engine::RoutineHandle load = country->LoadPlayers();
    Frames(9);  // 0.45 s of game time
    EXPECT_TRUE(Sent().empty());
    // Twelve frames make 0.6 s of game time, past the 0.5 s delay. If the delay ran on unscaled
    // time, the first nine frames would already have made 0.9 s and the check above would have
    // found a request.
    Frames(3);
    EXPECT_EQ(Sent(), (std::vector<std::string>{R"({"useCountry":true})"}));
    Finish(load);
    EXPECT_TRUE(country->leaderboardData()->hasData());
}

TEST_F(LeaderboardTest, ParsePlayerReadsTheRecordScoreAndIndex) {
    struct Case {
        const char* row;
        const char* id;
        const char* name;
        int32_t points;
        int32_t index;
    };
    // The second row has just an id, and the third has values of the wrong kind: a text score and
    // a null index. Both must give a usable row with zeros and an empty name rather than no row.
    const Case cases[] = {
        {R"({"id": "u1", "name": "Ann", "score": 1200, "index": 4})", "u1", "Ann", 1200, 4},
        {R"({"id": "u2"})", "u2", "", 0, 0},
        {R"({"id": "u3", "score": "many", "index": null})", "u3", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const GameLeaderboardPlayerPtr row = GameLeaderboardUtils::ParsePlayer(Corvel::Json::Hash::FromString(c.row));
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->userData, nullptr);
        EXPECT_EQ(row->userData->id(), c.id);
        EXPECT_EQ(row->userData->name(), c.name);
        EXPECT_EQ(row->points, c.points);
        EXPECT_EQ(row->index, c.index);
        // The parser does not know the board, so the point type is still unset here. It is filled
        // in by the time the rows are part of a board's data.
        EXPECT_FALSE(row->pointType);
    }
}

TEST_F(LeaderboardTest, RowsKeepTheReplyOrderAndTheLocalRowTakesTheLiveRecord) {
    Module();
    RunLogin();
    GameLeaderboard* global = Board("Global");
    auto& view = Engine::SceneNode::Create("View").AddComponent<GUIItemViewIGameLeaderboardController>();
    // One view and one board serve all cases in turn, so each case also proves that rows, position
    // and local player of the case before it are gone.
    view.SetItem(Engine::Any(Engine::Ref<GameLeaderboard>(global)));
    struct Case {
        const char* name;
        const char* reply;
        std::vector<std::string> ids;
        bool hasMe;
        int32_t position;
        int32_t myPosition;
    };
    // The position comes from the reply's `index`, not from the place in the list: "p1" is the
    // second row but has index 57. Views show it counted from one, so 57 becomes 58, and the -1 of
    // an absent player becomes 0. The indexes 3, 57 and 1 are out of order to show that rows are
    // not sorted.
    const Case cases[] = {
        {"the local player far down",
         R"({"result": true, "players": [{"id": "a", "score": 900, "index": 3}, {"id": "p1", "name": "Old",
             "score": 10, "index": 57}, {"id": "b", "score": 800, "index": 1}]})",
         {"a", "p1", "b"},
         true,
         57,
         58},
        {"without the local player", R"({"result": true, "players": [{"id": "a", "index": 0}]})", {"a"}, false, -1, 0},
        {"a failed command", R"({"result": false, "players": [{"id": "a"}]})", {}, false, -1, 0},
        {"a reply without rows", R"({"result": true})", {}, false, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reply = c.reply;
        Finish(global->ReloadLeaderboard());
        const std::shared_ptr<GameLeaderboardData>& data = global->leaderboardData();
        // Holds for the failed command and the reply without rows too. Having data means that a
        // load has ended, while `hasRecords` tells whether it brought any rows.
        EXPECT_TRUE(data->hasData());
        std::vector<std::string> ids;
        for (const GameLeaderboardPlayerPtr& row : data->players()) {
            ids.push_back(row->userData->id());
            EXPECT_EQ(row->pointType, DBList::GetItem<PointType>("RatingPoints"));
        }
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(data->localPlayerPosition(), c.position);
        EXPECT_EQ(data->localPlayerHasPosition(), c.position >= 0);
        EXPECT_EQ(Read(view, "hasMe").As<bool>(), c.hasMe);
        EXPECT_EQ(Read(view, "myPosition").As<int32_t>(), c.myPosition);
        EXPECT_EQ(Read(view, "hasRecords").As<bool>(), !c.ids.empty());
        EXPECT_TRUE(Read(view, "hasData").As<bool>());
        if (c.hasMe) {
            const GameLeaderboardPlayerPtr& local = data->localPlayer();
            ASSERT_NE(local, nullptr);
            // The cast brings both sides to the same pointer type, so this compares identity: the
            // row must hold the very object of the local player, not an equal copy.
            EXPECT_EQ(std::static_pointer_cast<IUserData>(LocalPlayerData::instance()), local->userData);
            EXPECT_NE(local->userData->name(), "Old");  // the live record, not the reply's
            auto& row = Engine::SceneNode::Create("Row").AddComponent<GUIItemViewGameLeaderboardPlayer>();
            row.SetItem(Engine::Any(local));
            EXPECT_EQ(Read(row, "playerIndex").As<int32_t>(), 58);
            EXPECT_TRUE(Read(row, "isLocalPlayer").As<bool>());
        } else {
            EXPECT_EQ(data->localPlayer(), nullptr);
        }
    }
}

TEST_F(LeaderboardTest, ClearingEmptiesTheDataAndTellsEveryone) {
    Module();
    RunLogin();
    reply = R"({"result": true, "players": [{"id": "p1", "index": 0}]})";
    Finish(Board("Global")->LoadPlayers());
    Finish(Board("Country")->LoadPlayers());
    // Drops the events of the two loads, so that the list below holds just what the clear raises.
    events.clear();
    GameLeaderboards::ClearCache();
    // The module's clear raises one "changed" per board and no "updated". A board's own
    // ClearLeaderboard, further down, raises both, and does so even though its data is already
    // empty.
    EXPECT_EQ(events, (std::vector<std::string>{"changed Global", "changed Country"}));
    for (const char* name : {"Global", "Country"}) {
        const std::shared_ptr<GameLeaderboardData>& data = Board(name)->leaderboardData();
        EXPECT_FALSE(data->hasData());
        EXPECT_TRUE(data->players().empty());
        EXPECT_EQ(data->localPlayer(), nullptr);
        // -1 is the value for no position; zero would mean the first place.
        EXPECT_EQ(data->localPlayerPosition(), -1);
    }
    events.clear();
    Board("Global")->ClearLeaderboard();
    EXPECT_EQ(events, (std::vector<std::string>{"changed Global", "updated Global"}));
    // The screen's clear is the module's.
    Finish(Board("Global")->LoadPlayers());
    Engine::SceneNode::Create("Screen").AddComponent<GUIViewLeaderboards>().ClearCache();
    EXPECT_FALSE(Board("Global")->leaderboardData()->hasData());
}

TEST_F(LeaderboardTest, AnAutoLoadingViewLoadsOnlyWhenTheBoardHasNoData) {
    Module();
    RunLogin();
    auto& view = Engine::SceneNode::Create("View").AddComponent<GUIItemViewLeaderboardInfo>();
    // Has to be set before the item, because setting the item is what starts the automatic load.
    view._autoLoadPlayers = true;
    const Engine::Any item(Engine::Ref<Corvel::DB::IDBItem>(Info("Global").get()));
    view.SetItem(item);
    Frames(3);
    EXPECT_EQ(Sent().size(), 1u);
    // The reply had no rows, yet the same item asks for nothing again, since an empty result is
    // data as well.
    view.SetItem(item);
    Frames(3);
    EXPECT_EQ(Sent().size(), 1u);
    // Clearing does not make the view load by itself. The request count stays at one until the
    // item is set again.
    GameLeaderboards::ClearCache();
    Frames(3);
    EXPECT_EQ(Sent().size(), 1u);
    view.SetItem(item);
    Frames(3);
    EXPECT_EQ(Sent().size(), 2u);

    // Without the flag, setting the item loads nothing.
    GameLeaderboards::ClearCache();
    // A new view, with the load flag left at its default. The board is empty at this point, so a
    // missing request can be put down to the flag.
    auto& plain = Engine::SceneNode::Create("Plain").AddComponent<GUIItemViewLeaderboardInfo>();
    plain.SetItem(item);
    Frames(3);
    EXPECT_EQ(Sent().size(), 2u);
    // Called directly, the check loads an empty board without needing the flag.
    plain.CheckLeaderboard();
    Frames(3);
    EXPECT_EQ(Sent().size(), 3u);
    // The two calls together add one request, taking the count from three to four.
    plain.CheckLeaderboard();
    plain.UpdateLeaderboard();
    Frames(3);
    EXPECT_EQ(Sent().size(), 4u);
}

TEST_F(LeaderboardTest, TheViewsShowTheirBoardAndRefreshOnlyOnItsEvents) {
    Module();
    RunLogin();
    GameLeaderboard* global = Board("Global");
    GameLeaderboard* country = Board("Country");
    // Both views show the same board but take different items: one is given the board itself, the
    // other the database item from which it finds the board.
    auto& controllerView = Engine::SceneNode::Create("Controller").AddComponent<CountingControllerView>();
    controllerView.SetItem(Engine::Any(Engine::Ref<GameLeaderboard>(global)));
    auto& infoView = Engine::SceneNode::Create("Info").AddComponent<CountingInfoView>();
    infoView.SetItem(Engine::Any(Engine::Ref<Corvel::DB::IDBItem>(Info("Global").get())));

    // Before any load.
    EXPECT_EQ(Read(controllerView, "controller").As<Engine::Ref<Engine::Object>>().get(), global);
    EXPECT_FALSE(Read(controllerView, "loading").As<bool>());
    EXPECT_EQ(Read(controllerView, "leaderboardData").As<std::shared_ptr<GameLeaderboardData>>(),
              global->leaderboardData());
    EXPECT_FALSE(Read(controllerView, "hasData").As<bool>());
    EXPECT_FALSE(Read(controllerView, "hasFirstPlayer").As<bool>());
    EXPECT_FALSE(Read(controllerView, "hasPosition").As<bool>());
    EXPECT_EQ(Read(infoView, "gameLeaderboardInfo").As<Engine::Ref<GameLeaderboardInfo>>(), Info("Global"));
    EXPECT_EQ(Read(infoView, "leaderboard").As<Engine::Ref<GameLeaderboard>>().get(), global);
    EXPECT_TRUE(Read(infoView, "canUse").As<bool>());
    EXPECT_TRUE(Read(infoView, "focusOnMe").As<bool>());
    EXPECT_FALSE(Read(infoView, "hasPlayers").As<bool>());

    // A reload through the view shows loading at once.
    reply = R"({"result": true, "players": [{"id": "a", "name": "Ann", "score": 900, "index": 0},
                                           {"id": "p1", "score": 10, "index": 57}]})";
    const int32_t before = controllerView.refreshes;
    controllerView.ReloadLeaderboard();
    EXPECT_TRUE(Read(controllerView, "loading").As<bool>());
    // No frame has passed since the call, so the extra refresh came from within ReloadLeaderboard.
    // This is how a view can show its loading state without waiting for the reply.
    EXPECT_EQ(controllerView.refreshes, before + 1);
    // Waits on the board's own flag, for at most 20 frames. The assertion after it ends the test
    // if the load is still running, since all that follows reads loaded rows.
    for (int i = 0; i < 20 && global->loading(); ++i) Frames(1);
    ASSERT_FALSE(global->loading());

    EXPECT_TRUE(Read(controllerView, "hasRecords").As<bool>());
    EXPECT_EQ(Read(controllerView, "players").As<GameLeaderboardPlayers>().size(), 2u);
    const auto first = Read(controllerView, "firstPlayer").As<GameLeaderboardPlayerPtr>();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(Read(controllerView, "hasFirstPlayer").As<bool>());
    EXPECT_TRUE(Read(controllerView, "hasMe").As<bool>());
    EXPECT_EQ(Read(controllerView, "localPlayer").As<GameLeaderboardPlayerPtr>(),
              global->leaderboardData()->localPlayer());
    EXPECT_TRUE(Read(controllerView, "hasPosition").As<bool>());
    EXPECT_EQ(Read(controllerView, "myPosition").As<int32_t>(), 58);
    for (const char* name : {"hasPlayers", "hasRecords", "hasMe", "hasPosition"}) {
        EXPECT_TRUE(Read(infoView, name).As<bool>()) << name;
    }
    EXPECT_EQ(Read(infoView, "players").As<GameLeaderboardPlayers>().size(), 2u);
    EXPECT_EQ(Read(infoView, "localPlayer").As<GameLeaderboardPlayerPtr>(), global->leaderboardData()->localPlayer());
    EXPECT_EQ(Read(infoView, "myPosition").As<int32_t>(), 58);
    EXPECT_EQ(Read(infoView, "leaderboardData").As<std::shared_ptr<GameLeaderboardData>>(), global->leaderboardData());

    auto& row = Engine::SceneNode::Create("Row").AddComponent<GUIItemViewGameLeaderboardPlayer>();
    row.SetItem(Engine::Any(first));
    EXPECT_EQ(Read(row, "player").As<GameLeaderboardPlayerPtr>(), first);
    EXPECT_EQ(Read(row, "userData").As<std::shared_ptr<IUserData>>(), first->userData);
    EXPECT_EQ(Read(row, "profileId").As<std::string>(), "a");
    // The reply's index 0 is shown as place 1, by the same shift that makes 57 into 58 for the
    // local player.
    EXPECT_EQ(Read(row, "playerIndex").As<int32_t>(), 1);
    EXPECT_EQ(Read(row, "playerName").As<std::string>(), "Ann");
    EXPECT_EQ(Read(row, "playerScore").As<int32_t>(), 900);
    EXPECT_EQ(Read(row, "playerPoints").As<int32_t>(), 900);
    EXPECT_EQ(Read(row, "pointType").As<Engine::Ref<PointType>>(), DBList::GetItem<PointType>("RatingPoints"));
    EXPECT_FALSE(Read(row, "isLocalPlayer").As<bool>());

    // Another board's events leave both views alone; their own board's refresh them.
    const int32_t controllerRefreshes = controllerView.refreshes;
    const int32_t infoRefreshes = infoView.refreshes;
    // Loading and clearing the other board raises both kinds of event. They reach every subscriber
    // through static lists, so the views have to tell by themselves whose event it is.
    Finish(country->LoadPlayers());
    country->ClearLeaderboard();
    EXPECT_EQ(controllerView.refreshes, controllerRefreshes);
    EXPECT_EQ(infoView.refreshes, infoRefreshes);
    global->ClearPlayers();
    EXPECT_EQ(controllerView.refreshes, controllerRefreshes + 1);
    EXPECT_EQ(infoView.refreshes, infoRefreshes + 1);
    // The pair of events refreshes the controller view once and the info view twice. With the one
    // refresh each from ClearPlayers, the totals are 1 + 1 = 2 and 1 + 2 = 3.
    global->ClearLeaderboard();  // changed, then updated
    EXPECT_EQ(controllerView.refreshes, controllerRefreshes + 2);
    EXPECT_EQ(infoView.refreshes, infoRefreshes + 3);
    // With its rows gone, the board falls from place 58 back to the 0 that stands for no place.
    EXPECT_EQ(Read(controllerView, "myPosition").As<int32_t>(), 0);
    EXPECT_FALSE(Read(infoView, "hasPlayers").As<bool>());

    // The rest drives the board through the views' own methods and checks the effect on the board,
    // to show that the calls are passed on.
    infoView.LoadPlayers();
    EXPECT_TRUE(global->loading());
    for (int i = 0; i < 20 && global->loading(); ++i) Frames(1);
    EXPECT_TRUE(Read(infoView, "hasPlayers").As<bool>());
    infoView.ClearCache();
    EXPECT_FALSE(global->leaderboardData()->hasData());
    // The board is already empty here, so this checks that a second clear is accepted and leaves
    // it without data.
    controllerView.ClearLeaderboard();
    EXPECT_FALSE(global->leaderboardData()->hasData());
}

}  // namespace GameLeaderboardsTests
