// The shipped start-up flow against the embedded local game server.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_modules.h"
#include "app/app_state_handler.h"
#include "app/db/db_item.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/device/device.h"
#include "forms/gui_form.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "screens/flow/app_action_info.h"
#include "screens/flow/app_action_root.h"
#include "screens/flow/app_actions_manager.h"
#include "screens/flow/wait_steps.h"
#include "screens/gui/gui_game_views.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/server_command.h"
#include "server/server_profile.h"
#include "server/support/game_start_test.h"
#include "tools/game_server/game_server_host.h"

namespace StartupFlowTests {

namespace Brolt = Corvel::Brolt;
using Strings = std::vector<std::string>;

// Runs the "Startup" flow as a whole and records its course in a journal of short texts, which the
// tests compare with the expected order. The static helpers play the part of the player at the
// popups.
class StartupFlowTest : public ServerTests::GameStartTest {
protected:
    void SetUp() override {
        GameStartTest::SetUp();
        // The events and the journal are static and outlive a test, so both are cleared before
        // each one.
        Brolt::ServerProfile::ResetEvents();
        Journal().clear();
    }
    void TearDown() override {
        Brolt::ServerProfile::ResetEvents();
        // The actions manager also keeps static state; it is reset before the base class takes the
        // game down.
        Brolt::AppActionsManager::Reset();
        GameStartTest::TearDown();
    }
    // Static, so that handlers without a capture and the static helpers can write to it.
    static Strings& Journal() {
        static Strings journal;
        return journal;
    }
    // Looked up anew on each call, since the flow does not exist before the game has started;
    // callers have to expect null.
    static Brolt::AppActionRoot* Startup() {
        const auto info = Corvel::DB::DBList::GetItem<Brolt::AppActionInfo>("Startup");
        return Brolt::AppActionsManager::FindAction(info.get()).get();
    }
    static Brolt::Actions::AppActionServerReconnect* ReconnectStep() {
        Brolt::AppActionRoot* root = Startup();
        return root != nullptr
                   ? root->sceneNode().GetComponentInChildren<Brolt::Actions::AppActionServerReconnect>(true)
                   : nullptr;
    }
    // Starts the game and steps until the start-up flow has run and ended (or `limit`
    // without an end), noting "flow started", "logged in" and "flow ended" as they come.
    // The player's part at the flow's terms popup: accepted and closed once it is Ready.
    static void AcceptTerms() {
        const Engine::Ref<Corvel::Forms::IGUIFormInfo> terms =
            Corvel::DB::DBList::GetItem<Corvel::Forms::GUIFormInfo>("TermsOfUse");
        const Corvel::Forms::GUIFormRecordPtr record = Corvel::Forms::GUIFormManagerUtils::FindRecord(terms);
        // Called on every step of the wait: it does nothing until the popup is open and Ready, and
        // again nothing once it is gone.
        if (record == nullptr || record->formState() != Corvel::Forms::GUILayerFormState::Ready) return;
        if (Corvel::Forms::GUIForm* form = record->formInstance().get()) {
            // The acceptance goes to the view before the form is closed, because the view belongs
            // to the form's instance.
            if (auto* view = form->GetComponent<Brolt::GUIViewTermsOfUse>()) view->AcceptTerms();
        }
        Corvel::Forms::GUIFormManagerUtils::SimpleClose(terms, true);
    }
    // The player's part at the popups over the menu (the new offers, the daily bonus, the reward
    // queue's): each closed once it is Ready.
    static void CloseOffers() {
        // Several of these popups may come one after another, so each call goes through all the
        // names and closes those that are Ready.
        for (const char* name :
             {"BundleDetails", "RemoteBundle", "DailyBonusPopup", "RewardItemsPopup", "RewardCasePopup"}) {
            const Engine::Ref<Corvel::Forms::IGUIFormInfo> popup =
                Corvel::DB::DBList::GetItem<Corvel::Forms::GUIFormInfo>(name);
            const Corvel::Forms::GUIFormRecordPtr record = Corvel::Forms::GUIFormManagerUtils::FindRecord(popup);
            if (record != nullptr && record->formState() == Corvel::Forms::GUILayerFormState::Ready)
                Corvel::Forms::GUIFormManagerUtils::SimpleClose(popup, true);
        }
    }
    bool RunStartup() {
        Brolt::ServerProfile::loggedIn.Add([] { Journal().push_back("logged in"); });
        bool running = false;
        // Writes only when the state changes: a flow that executes for 50 frames gives one "flow
        // started" and one "flow ended".
        auto watch = [&running] {
            Brolt::AppActionRoot* root = Startup();
            const bool now = root != nullptr && root->executing();
            if (now != running) Journal().push_back(now ? "flow started" : "flow ended");
            running = now;
        };
        const Brolt::GameServer* server = StartGame();
        EXPECT_NE(server, nullptr);
        // Looks once before the first step, because the flow may already be running when StartGame
        // returns.
        watch();
        return StepUntil([&] {
            AcceptTerms();
            CloseOffers();
            watch();
            // Not running is also true before the flow begins, so the journal has to show an end
            // as well.
            return !running && !Journal().empty() && Journal().back() == "flow ended";
        });
    }
};

TEST_F(StartupFlowTest, StartsAtTheGameStartLogsInAndEndsAfterTheLogin) {
    int32_t gameStarts = 0;
    // Registered before RunStartup, so that a game start raised while the game is being started is
    // counted too.
    const auto counter = Brolt::App::gameStart.Add([&gameStarts] { ++gameStarts; });
    const bool ended = RunStartup();
    Brolt::App::gameStart.Remove(counter);
    ASSERT_TRUE(ended);
    EXPECT_EQ(gameStarts, 1);
    EXPECT_EQ(Journal(), (Strings{"flow started", "logged in", "flow ended"}));
    const auto* profile = Brolt::AppModules::GetInstance<Brolt::ServerProfile>();
    ASSERT_NE(profile, nullptr);
    EXPECT_TRUE(profile->isLoggedIn());
    EXPECT_TRUE(Brolt::GameServer::instance()->connected());
    // One request to the gate for the whole start: the flow connects once and does not repeat it.
    EXPECT_EQ(host_->requestsCount("gate.gateHandler.queryEntry"), 1u);
}

TEST_F(StartupFlowTest, ReconnectJoinedWhileItRunsMakesOneGateConnection) {
    StartGame();
    // Waits until the step is really running; a reconnect asked for earlier would not test the
    // joining.
    ASSERT_TRUE(StepUntil([] { return ReconnectStep() != nullptr && ReconnectStep()->executing(); }));
    // A reconnect asked for meanwhile joins the running one.
    EXPECT_TRUE(Reconnect());
    ASSERT_TRUE(StepUntil([] { return !ReconnectStep()->executing(); }));
    // A second routine would have asked the gate again and made this 2.
    EXPECT_EQ(host_->requestsCount("gate.gateHandler.queryEntry"), 1u);
    EXPECT_FALSE(Brolt::GameServer::instance()->connecting()) << "the step ends with the routine";
}

TEST_F(StartupFlowTest, RefusedHandshakeLeavesTheFlowInItsLoginWait) {
    host_->SetHandshakeMode(Tools::GameServer::GameServerHost::HandshakeMode::Refuse500);
    StartGame();
    // The step is not executing both before it starts and after it ends; this flag tells the two
    // apart.
    bool reconnectRan = false;
    ASSERT_TRUE(StepUntil([&reconnectRan] {
        const auto* step = ReconnectStep();
        if (step != nullptr && step->executing()) reconnectRan = true;
        return reconnectRan && !step->executing();
    }));
    // Ten more frames show that the flow stays in its wait and does not go on without a login.
    player.Frames(10);
    ASSERT_NE(Startup(), nullptr);
    EXPECT_TRUE(Startup()->executing()) << "waiting for the login";
    const auto* state = Brolt::AppModules::GetInstance<Brolt::AppStateHandler>();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->state(), Brolt::AppState::ServerDisconnected);
}

TEST_F(StartupFlowTest, ServerMarkWipesTheLocalSettingsOnceAtTheNextLogin) {
    ASSERT_TRUE(RunStartup());
    // The first run logs in and so gives the profile the server id that the mark needs.
    const std::string id = Brolt::AppModules::GetInstance<Brolt::ServerProfile>()->serverId();
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(host_->MarkClearPlayerPrefs(id));
    // An id that the server does not know is refused and marks nothing.
    EXPECT_FALSE(host_->MarkClearPlayerPrefs("no such profile"));

    struct Case {
        const char* name;
        bool wiped;
    };
    // The mark is taken out by the login that answers it: the next one wipes nothing.
    for (const Case& c : {Case{"marked", true}, Case{"after the wipe", false}}) {
        SCOPED_TRACE(c.name);
        // Written and saved before the restart, so the key is there for the next login either to
        // wipe or to leave alone.
        Engine::Preferences::SetString("flowTestKey", "kept");
        Engine::Preferences::Save();
        RestartPlayer();
        // The "flow ended" of the run before would otherwise end the next wait before the new flow
        // has started.
        Journal().clear();
        int32_t reloads = 0;
        // Added after the restart and before the start-up, so exactly the reloads of this one run
        // are counted.
        const auto counter = Brolt::App::reloadSettings.Add([&reloads] { ++reloads; });
        const bool ended = RunStartup();
        Brolt::App::reloadSettings.Remove(counter);
        ASSERT_TRUE(ended);
        EXPECT_EQ(Engine::Preferences::HasKey("flowTestKey"), !c.wiped);
        // One reload at the game's start; the wipe adds its own.
        EXPECT_EQ(reloads, c.wiped ? 2 : 1);
        // Tests the flag in the second case only; with c.wiped true the condition is false
        // whatever the flag holds.
        EXPECT_FALSE(Brolt::AppModules::GetInstance<Brolt::ServerProfile>()->needClearPrefs && !c.wiped);
    }
}

TEST_F(StartupFlowTest, WaitsEndAsSoonAsTheirConditionsHold) {
    ASSERT_TRUE(RunStartup());
    // The three steps sit on a node of their own and are started by hand, apart from the flow that
    // has already ended.
    Engine::SceneNode& node = Engine::SceneNode::Create("Waits");
    auto& login = node.AddComponent<Brolt::Actions::AppActionWaitLogin>();
    auto& commands = node.AddComponent<Brolt::Actions::AppActionWaitForServerCommand>();
    auto& reconnect = node.AddComponent<Brolt::Actions::AppActionServerReconnect>();
    login.StartAction();
    // The condition holds already, so the step ends inside StartAction and no frame is needed.
    EXPECT_FALSE(login.executing()) << "logged in and connected";

    Brolt::GameServer* server = Brolt::GameServer::instance();
    auto command = [server](const char* item) {
        const auto info = Corvel::DB::DBList::GetItem<Brolt::GameServerCommandInfo>(item);
        EXPECT_TRUE(info);
        return server->CreateCommand(*info);
    };
    using Host = Tools::GameServer::GameServerHost;
    // The held reply keeps this command running to the end of the test, so the checks below are
    // made with it still open.
    host_->SetReplyMode("connector.entryHandler.getOnlineUsers", Host::ReplyMode::Hold);
    const Corvel::Server::ServerCommandPtr background = command("getOnlineUsers");
    background->start();
    commands.StartAction();
    EXPECT_FALSE(commands.executing()) << "only a background command runs";

    const char* kNameRoute = "profile.profileHandler.changeUserName";
    // Held too, so the foreground command is surely running when the wait starts and ends only
    // when the test releases it.
    host_->SetReplyMode(kNameRoute, Host::ReplyMode::Hold);
    const Corvel::Server::ServerCommandPtr foreground = command("changeUserName");
    foreground->data->SetValue("userName", Engine::Any(std::string("FlowTester")));
    const Engine::RoutineHandle running = foreground->start();
    commands.StartAction();
    EXPECT_TRUE(commands.executing());
    player.Frames(3);
    EXPECT_TRUE(commands.executing()) << "no time-out";
    host_->ReleaseHeldReplies(kNameRoute);
    // First the command's own routine has to end; the frame after it lets the waiting step notice.
    // The background command is still open and does not prolong the wait.
    ASSERT_TRUE(StepUntil([&running] { return running.isDone(); }));
    player.Step();
    EXPECT_FALSE(commands.executing());

    // Without a game server the reconnect step has nothing to wait for.
    host_->ReleaseHeldReplies("connector.entryHandler.getOnlineUsers");
    // Destroyed at once and not at the end of a frame, so instance() is null before the reconnect
    // step starts.
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&server->sceneNode()));
    ASSERT_EQ(Brolt::GameServer::instance(), nullptr);
    reconnect.StartAction();
    EXPECT_FALSE(reconnect.executing());
}

}  // namespace StartupFlowTests
