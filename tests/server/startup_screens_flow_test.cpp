// The start-up and login screens of the shipped game against the embedded local game server:
// the loading screen's hints, the login popup around the login and around a lost connection
// in a race, its Reconnect on Return, and the main menu's online count.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/app_state_handler.h"
#include "app/db/db_item.h"
#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/scripted_input_backend.h"
#include "engine/core/transform.h"
#include "engine/widgets/widget_label.h"
#include "forms/gui_form.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "forms/gui_popup_info.h"
#include "race/ride.h"
#include "race/ride_player_state_data.h"
#include "screens/flow/tutorial/tutorial_steps.h"
#include "screens/gui/gui_game_views.h"
#include "screens/gui_game.h"
#include "screens/startup/app_init_views.h"
#include "screens/startup/server_views.h"
#include "server/game_server.h"
#include "server/game_server_activity.h"
#include "server/server_profile.h"
#include "server/support/game_start_test.h"
#include "tools/game_server/game_server_host.h"

namespace StartupScreensFlowTests {

namespace Brolt = Corvel::Brolt;
namespace Forms = Corvel::Forms;
using Strings = std::vector<std::string>;

// StartToMenu drives the start-up and fills the three members at the end of the class, which the
// tests then read. The static helpers look forms and modules up afresh on every call, so they can
// be polled before these exist.
class StartupScreensFlowTest : public ServerTests::GameStartTest {
protected:
    void TearDown() override {
        // Takes off the scripted keys while the player is still whole; tests that never set a
        // backend pass through here too.
        player.set_inputBackend(nullptr);
        GameStartTest::TearDown();
    }
    static Forms::GUIFormRecordPtr Record(const char* name) {
        return Forms::GUIFormManagerUtils::FindRecord(Corvel::DB::DBList::GetItem<Forms::GUIFormInfo>(name));
    }
    // A form with no record counts as not ready, so this can be polled before the form is first
    // opened.
    static bool Ready(const char* name) {
        const Forms::GUIFormRecordPtr record = Record(name);
        return record != nullptr && record->formState() == Forms::GUILayerFormState::Ready;
    }
    static bool LoginShown() {
        return Brolt::GUIGame::IsPopupShowed(Corvel::DB::DBList::GetItem<Corvel::GUIPopupInfo>("Login"));
    }
    // The player's part at the terms popup: accepted and closed once it is Ready.
    static void AcceptTerms() {
        // Runs on every step of StartToMenu, so it must return quietly while the popup is absent
        // or still opening. Past this check the record is known to be non-null.
        if (!Ready("TermsOfUse")) return;
        if (Forms::GUIForm* form = Record("TermsOfUse")->formInstance().get()) {
            if (auto* view = form->GetComponent<Brolt::GUIViewTermsOfUse>()) view->AcceptTerms();
        }
        Forms::GUIFormManagerUtils::SimpleClose(Corvel::DB::DBList::GetItem<Forms::GUIFormInfo>("TermsOfUse"), true);
    }
    // These tests race nothing of their own: the start-up flow's tutorial race would end at
    // the menu with a finish and a scene change of its own.
    static void SkipTutorialRaces() {
        // Nodes can appear as scenes load, so the search is repeated on every step; the activeSelf
        // check leaves those already switched off alone.
        for (auto* step : Engine::SceneManager::FindObjectsOfType<Brolt::Actions::TutorialActionStartNextLevel>(true)) {
            if (step->sceneNode().activeSelf()) step->sceneNode().SetActive(false);
        }
    }
    // Null stands for no record, no form instance or no such path. Paths start at the form's own
    // transform, with a slash for each level, as in "Failed/Caption".
    static const Engine::Transform* InLogin(const char* path) {
        const Forms::GUIFormRecordPtr record = Record("Login");
        Forms::GUIForm* form = record != nullptr ? record->formInstance().get() : nullptr;
        return form != nullptr ? form->transform().Find(path) : nullptr;
    }
    // None until the handler module exists, so a StepUntil condition may ask from the first step.
    static Brolt::AppState State() {
        const auto* handler = Brolt::AppModules::GetInstance<Brolt::AppStateHandler>();
        return handler != nullptr ? handler->state() : Brolt::AppState::None;
    }
    // Start-up to the main menu, noting the hints shown and the login popup's changes.
    bool StartToMenu() {
        // Starts as closed, so the first change noted is an opening and the entries alternate from
        // there.
        bool login = false;
        auto watch = [&] {
            if (const auto* hints = Engine::SceneManager::FindObjectOfType<Brolt::GUIViewAppInitText>()) {
                // Compares with the last entry alone: frames showing A, A, B, A give A, B, A. A
                // hint that comes back is therefore kept, and the order check can see it.
                if (!hints->currentText().empty() && (hints_.empty() || hints_.back() != hints->currentText()))
                    hints_.push_back(hints->currentText());
            }
            if (LoginShown() != login) {
                login = !login;
                loginChanges_.push_back(login ? "opened" : "closed");
                if (login) loggedInWhenOpened_ = Brolt::AppModules::GetInstance<Brolt::ServerProfile>()->isLoggedIn();
            }
        };
        // StartGame steps the player itself, so noting begins with the first condition check after
        // it returns.
        if (StartGame() == nullptr) return false;
        return StepUntil([&] {
            // StepUntil evaluates the condition before each step, so this looks once at each
            // frame, before the helpers below change the popups, and also at the frame where the
            // menu becomes Ready.
            watch();
            AcceptTerms();
            SkipTutorialRaces();
            return Ready("MainMenu");
        });
    }

    Strings hints_;
    Strings loginChanges_;
    // True until an opening is seen, so the test's EXPECT_FALSE also fails if the popup never
    // opened.
    bool loggedInWhenOpened_ = true;
};

TEST_F(StartupScreensFlowTest, TheHintsMoveForwardAndTheLoginPopupCoversTheConnectionUntilTheLogin) {
    ASSERT_TRUE(StartToMenu());
    // The English hints, in order; start-up may pass one within a frame.
    const Strings english = {"Checking the garage", "Tuning the engines", "Sweeping the track", "Calling the riders"};
    // Must hold before hints_.back() below, which is undefined on an empty vector.
    ASSERT_FALSE(hints_.empty());
    // Only moves forward. Seeing the first and third hints takes it from 0 to 2, passing over the
    // second; if the second came after that, it would run on to 4 and fail, as would every hint
    // following.
    size_t at = 0;
    for (const std::string& hint : hints_) {
        while (at < english.size() && english[at] != hint) ++at;
        EXPECT_LT(at, english.size()) << hint << " out of order";
    }
    EXPECT_EQ(hints_.back(), english.back()) << "the last hint at the end of start-up";
    // The whole list is compared, so a popup that closed and opened again on the way would fail
    // with four entries.
    EXPECT_EQ(loginChanges_, (Strings{"opened", "closed"}));
    EXPECT_FALSE(loggedInWhenOpened_);
    EXPECT_EQ(State(), Brolt::AppState::Ready);
}

TEST_F(StartupScreensFlowTest, AKickDuringARaceWaitsForTheFinishAndReconnectOnReturnLogsInAgain) {
    ASSERT_TRUE(StartToMenu());
    auto* profile = Brolt::AppModules::GetInstance<Brolt::ServerProfile>();
    ASSERT_TRUE(profile->isLoggedIn());
    // The race consists of its events alone: this one begins it and localPlayerFinished below ends
    // it, with no ride run in between.
    Brolt::Ride::ridePreStart.Invoke();
    const std::vector<uint64_t> sessions = host_->SessionsOfProfile(profile->serverId());
    // Exactly one session, so that sessions[0] is surely this player's connection.
    ASSERT_EQ(sessions.size(), 1u);
    ASSERT_TRUE(host_->Kick(sessions[0], "test kick"));
    ASSERT_TRUE(StepUntil([] { return State() == Brolt::AppState::ServerDisconnected; }));
    // Gives a popup time to come up after the state has changed; a check made at once could pass
    // just by being early.
    player.Frames(30);
    EXPECT_FALSE(LoginShown()) << "no popup over the race";

    const Brolt::RidePlayerStateData finish;
    Brolt::Ride::localPlayerFinished.Invoke(finish);
    // The popup held back during the race is expected now, with no further event raised.
    ASSERT_TRUE(StepUntil([] { return Ready("Login"); }));
    const Engine::Transform* failed = InLogin("Failed");
    ASSERT_NE(failed, nullptr);
    // activeInHierarchy also takes in the parents, so the part is really on show and not merely
    // switched on under a hidden node.
    EXPECT_TRUE(failed->sceneNode().activeInHierarchy());
    EXPECT_FALSE(InLogin("Connecting")->sceneNode().activeInHierarchy());
    EXPECT_EQ(InLogin("Failed/Caption")->sceneNode().GetComponent<Engine::WidgetLabel>()->text(), "No connection");

    // The player presses Return: the Reconnect button's key.
    auto script = std::make_shared<Engine::ScriptedInputBackend>();
    // Press and release make one full key stroke, and the two frames stepped below are there to
    // play it.
    script->AddKey(1, Engine::KeyCode::Return, true);
    script->AddKey(2, Engine::KeyCode::Return, false);
    player.set_inputBackend(script);
    player.Frames(2);
    // Connecting is a passing state, so it is read right after the key and before StepUntil can
    // step past it.
    EXPECT_EQ(State(), Brolt::AppState::ServerConnecting) << "the menu shows the reconnect at once";
    // Waits for both, since the login may be done while the popup is still closing.
    ASSERT_TRUE(StepUntil([profile] { return profile->isLoggedIn() && !LoginShown(); }));
    EXPECT_EQ(State(), Brolt::AppState::Ready);
    // The kicked session must be gone and the new login must have added just one.
    EXPECT_EQ(host_->SessionsOfProfile(profile->serverId()).size(), 1u);
}

TEST_F(StartupScreensFlowTest, TheMenusOnlineCountPollsTheServerOnlyWhileShown) {
    ASSERT_TRUE(StartToMenu());
    auto* activity = Brolt::AppModules::GetInstance<Brolt::GameServerActivity>();
    ASSERT_NE(activity, nullptr);
    // Shortened so that repeated polls fit into the few frames a test steps.
    activity->refreshDelay = 0.05f;
    const char* kRoute = "connector.entryHandler.getOnlineUsers";
    // The second request shows that the poll repeats, rather than being sent once when the menu
    // opens.
    ASSERT_TRUE(StepUntil([&] { return host_->requestsCount(kRoute) >= 2; }));
    Forms::GUIForm* menu = Record("MainMenu")->formInstance().get();
    ASSERT_NE(menu, nullptr);
    auto* view = menu->GetComponentInChildren<Brolt::GUIViewGameServerActivity>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->onlineUsersCount(), 1) << "this player";
    const Engine::Transform* count = menu->transform().Find("OnlineUsers/Count");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->sceneNode().GetComponent<Engine::WidgetLabel>()->text(), "1");

    // Only the view is disabled and the menu stays open, so the polling must depend on the view
    // itself.
    view->set_enabled(false);
    // A poll already sent may still be answered; none is sent after it.
    player.Frames(10);
    // The baseline is taken after the settling frames: with 5 requests counted here, there must
    // still be 5 after 60 more frames.
    const size_t stopped = host_->requestsCount(kRoute);
    player.Frames(60);
    EXPECT_EQ(host_->requestsCount(kRoute), stopped);
}

}  // namespace StartupScreensFlowTests
