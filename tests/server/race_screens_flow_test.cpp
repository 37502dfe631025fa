// The race screens of the shipped game against the embedded local game server, from the race
// request at the main menu to the finish frame's Continue: the players popup with its previews,
// the HUD's countdown and strip, the finish frame's order and rewards, and the flow that leaves
// the race for the main menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "economy/global_ranked_levels.h"
#include "engine/core/input_state.h"
#include "engine/core/key_code.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_world.h"
#include "engine/render/texture.h"
#include "engine/widgets/widget_label.h"
#include "forms/gui_form.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "forms/lists/gui_list.h"
#include "forms/lists/gui_list_item_form.h"
#include "online/server_matchmaking.h"
#include "race/finish/ride_reward.h"
#include "race/i_ride_player.h"
#include "race/input/bike_control_by_input.h"
#include "race/input/ride_input_controller.h"
#include "race/ride.h"
#include "race/ride_player_data.h"
#include "race/ride_player_state_data.h"
#include "screens/app_action.h"
#include "screens/flow/app_action_info.h"
#include "screens/flow/app_action_root.h"
#include "screens/flow/app_actions_manager.h"
#include "screens/flow/tutorial/tutorial.h"
#include "screens/flow/tutorial/tutorial_steps.h"
#include "screens/gui/gui_game_views.h"
#include "screens/race/gui_view_ride.h"
#include "screens/race/gui_view_ride_finish.h"
#include "screens/race/ride_loading.h"
#include "screens/shipped_gui_support.h"
#include "server/support/game_start_test.h"

namespace RaceScreensFlowTests {

namespace Brolt = Corvel::Brolt;
namespace Forms = Corvel::Forms;
using Forms::GUILayerFormState;
using Strings = std::vector<std::string>;

class RaceScreensFlowTest : public ServerTests::GameStartTest {
protected:
    void SetUp() override {
        GameStartTest::SetUp();
        Reset();
    }
    void TearDown() override {
        if (throttle_) player.input().ReleaseKey(*throttle_);
        Reset();
        GameStartTest::TearDown();
    }
    static void Reset() {
        Brolt::GUIViewRideFinish::continuePressed.Clear();
        Brolt::RideReward::ResetEvents();
        Brolt::RideLoading::ResetState();
        Brolt::ServerMatchmaking::ResetEvents();
    }
    static Engine::Ref<Forms::IGUIFormInfo> Info(const std::string& name) {
        return Corvel::DB::DBList::GetItem<Forms::GUIFormInfo>(name);
    }
    static GUILayerFormState State(const std::string& name) {
        const Forms::GUIFormRecordPtr record = Forms::GUIFormManagerUtils::FindRecord(Info(name));
        return record != nullptr ? record->formState() : GUILayerFormState::None;
    }
    static bool Ready(const std::string& name) { return State(name) == GUILayerFormState::Ready; }
    static Engine::Ref<Forms::GUIForm> Form(const std::string& name) {
        return Forms::GUIFormManagerUtils::FindFormInstance(Info(name));
    }
    static bool Running(const char* flow) {
        const Brolt::AppActionsManager* manager = Brolt::AppActionsManager::instance();
        const auto info = Corvel::DB::DBList::GetItem<Brolt::AppActionInfo>(flow);
        const Engine::Ref<Brolt::AppActionRoot> root =
            manager != nullptr && info ? manager->GetAction(info.get()) : Engine::Ref<Brolt::AppActionRoot>();
        return root && root->executing();
    }
    // The player's part at the menu's popups: the terms accepted, every other one closed once
    // Ready; the tutorial race never starts, so the race here is the ranked level's.
    static void AnswerPopups() {
        if (Ready("TermsOfUse")) {
            if (Forms::GUIForm* form = Form("TermsOfUse").get()) {
                if (auto* view = form->GetComponent<Brolt::GUIViewTermsOfUse>()) view->AcceptTerms();
            }
        }
        for (const char* popup : {"TermsOfUse", "ServerRewardText", "RewardItemsPopup", "BundleDetails", "RemoteBundle",
                                  "DailyBonusPopup", "RateUs", "LevelUp", "EarnDivision", "LoseDivision"}) {
            if (Ready(popup)) Forms::GUIFormManagerUtils::SimpleClose(Info(popup), true);
        }
        for (auto* step : Engine::SceneManager::FindObjectsOfType<Brolt::Actions::TutorialActionStartNextLevel>(true)) {
            if (step->sceneNode().activeSelf()) step->sceneNode().SetActive(false);
        }
    }
    bool StepAnswering(const std::function<bool()>& until, int32_t seconds = 120) {
        return StepUntil(
            [&] {
                AnswerPopups();
                return until();
            },
            0.02f, std::chrono::milliseconds(seconds * 1000));
    }
    // The names the loading model's slots show, "-" for an empty one.
    static Strings Slots() {
        Strings names;
        const Brolt::RideLoading* loading = Brolt::RideLoading::instance();
        if (loading == nullptr) return names;
        for (const Brolt::RideLoading::PlayerPtr& slot : loading->players()) {
            const Brolt::RideUnitLoading* preview = slot->unitLoading.get();
            names.push_back(preview != nullptr && preview->hasPlayerData() ? preview->playerData()->userName : "-");
        }
        return names;
    }
    // The slot textures some camera drew something into in the last frame.
    int32_t PreviewsDrawn() {
        const Brolt::RideLoading* loading = Brolt::RideLoading::instance();
        if (loading == nullptr) return 0;
        int32_t drawn = 0;
        for (const Brolt::RideLoading::PlayerPtr& slot : loading->players()) {
            const Brolt::RideUnitLoading* preview = slot->unitLoading.get();
            if (preview == nullptr || !preview->cameraTexture()) continue;
            for (const Engine::CameraDraw& draw : player.context().render().recording()->lastFrame().cameras) {
                if (draw.target == preview->cameraTexture().get() && draw.visibleCount > 0) {
                    ++drawn;
                    break;
                }
            }
        }
        return drawn;
    }
    static std::string LabelAt(const Engine::Transform& root, const std::string& path) {
        const Engine::Transform* found = root.Find(path);
        const auto* label = found != nullptr ? found->sceneNode().GetComponent<Engine::WidgetLabel>() : nullptr;
        return label != nullptr ? label->text() : "<no label at " + path + ">";
    }
    // The race input's throttle key, as the keyboard module binds it.
    static std::optional<Engine::KeyCode> ThrottleKey() {
        const auto* controller = Brolt::Ride::GetModule<Brolt::RideInputController>();
        const auto* keyboard = Brolt::Ride::GetModule<Brolt::BikeControlByInput>();
        if (controller == nullptr || keyboard == nullptr || !controller->torqueKey) return std::nullopt;
        for (const Brolt::BikeControlByInput::InputKey& entry : keyboard->inputKeys) {
            if (entry.info.get() == controller->torqueKey.get() && !entry.keys.empty()) return entry.keys.front();
        }
        return std::nullopt;
    }

    std::optional<Engine::KeyCode> throttle_;
};

TEST_F(RaceScreensFlowTest,
       ARankedRaceGoesFromThePlayersPopupThroughTheHudToTheFinishAndItsContinueLeadsBackToTheMenu) {
    ASSERT_NE(StartGame(), nullptr);
    ASSERT_TRUE(StepAnswering([] { return Ready("MainMenu") && !Running("Startup"); }));
    auto* ranked = Brolt::AppModules::GetInstance<Brolt::GlobalRankedLevels>();
    ASSERT_NE(ranked, nullptr);
    ASSERT_FALSE(ranked->items().empty());

    // The request opens the players popup over the menu with the local player alone, then
    // the room's bots fill the slots, each slot's camera drawing its racer.
    std::vector<Strings> slots;
    std::vector<Strings> inPopup;
    int32_t previews = 0;
    // The countdown's view comes with the race frame at the countdown's start.
    Engine::Ref<Brolt::GUIViewRideTimers> timers;
    std::vector<int32_t> seconds;
    int32_t fullStarts = 0;
    Engine::Event<>::Handler onSecond;
    Engine::Event<>::Handler onGo;
    const auto watchTimers = [&] {
        if (timers) return;
        Brolt::GUIViewRideTimers* found = Engine::SceneManager::FindObjectOfType<Brolt::GUIViewRideTimers>();
        if (found == nullptr) return;
        timers = Engine::Ref<Brolt::GUIViewRideTimers>(found);
        onSecond = found->ridePreStartTimeChanged.Add([&] { seconds.push_back(timers->secondsBeforeStart()); });
        onGo = found->rideFullyStarted.Add([&] { ++fullStarts; });
    };
    const auto onPreStart = Brolt::Ride::ridePreStart.Add(watchTimers);
    const auto onPlayers = Brolt::RideLoading::playersChanged.Add([&] { slots.push_back(Slots()); });
    ranked->Play(static_cast<const Brolt::IPlayableInfo*>(ranked->items().front().get()));
    ASSERT_TRUE(StepAnswering([&] {
        if (State("RidePlayers") != GUILayerFormState::None && (inPopup.empty() || inPopup.back() != Slots()))
            inPopup.push_back(Slots());
        if (Ready("RidePlayers") && Slots().size() == 4 && Slots()[3] != "-")
            previews = std::max(previews, PreviewsDrawn());
        return Brolt::Ride::instance() != nullptr && Brolt::Ride::instance()->isRideReady();
    }));
    Brolt::RideLoading::playersChanged.Remove(onPlayers);
    ASSERT_GE(slots.size(), 2u);
    const std::string me = slots.front().front();
    EXPECT_NE(me, "-");
    EXPECT_EQ(slots.front(), (Strings{me, "-", "-", "-"}));
    EXPECT_EQ(slots.back(), (Strings{me, "Bot 1", "Bot 2", "Bot 3"}));
    // The popup showed both.
    ASSERT_GE(inPopup.size(), 2u);
    EXPECT_EQ(inPopup.front(), slots.front());
    EXPECT_EQ(inPopup.back(), slots.back());
    EXPECT_EQ(previews, 4);
    // The race is ready: the popup goes.
    ASSERT_TRUE(StepAnswering([] { return State("RidePlayers") == GUILayerFormState::None; }, 5));

    // The HUD counts down 5 to 1, then shows the strip a second after the frame.
    ASSERT_TRUE(StepAnswering(
        [&] {
            watchTimers();
            return fullStarts > 0;
        },
        30));
    Brolt::Ride::ridePreStart.Remove(onPreStart);
    if (timers) {
        timers->ridePreStartTimeChanged.Remove(onSecond);
        timers->rideFullyStarted.Remove(onGo);
    }
    EXPECT_EQ(seconds, (std::vector<int32_t>{5, 4, 3, 2, 1}));
    EXPECT_EQ(fullStarts, 1);
    ASSERT_TRUE(Ready("Ride"));
    const Engine::Ref<Forms::GUIForm> hud = Form("Ride");
    ASSERT_TRUE(hud);
    const Engine::Transform* strip = hud->transform().Find("Strip/Entries");
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->sceneNode().activeInHierarchy());
    EXPECT_EQ(ShippedGUISupport::ListElements(*hud, "Strip/Entries").size(), 4u);

    // The local racer rides to the line; the finish frame lists the order, then the rewards.
    throttle_ = ThrottleKey();
    ASSERT_TRUE(throttle_.has_value());
    player.input().PressKey(*throttle_);
    int32_t rewardsHeard = 0;
    const auto onRewards = Brolt::RideReward::localPlayerGetRewards.Add([&] { ++rewardsHeard; });
    ASSERT_TRUE(StepAnswering([] { return Ready("RideFinish"); }, 300));
    player.input().ReleaseKey(*throttle_);
    throttle_.reset();
    const Brolt::Ride* race = Brolt::Ride::instance();
    ASSERT_NE(race, nullptr);
    const Engine::Ref<Forms::GUIForm> finish = Form("RideFinish");
    ASSERT_TRUE(finish);
    ASSERT_TRUE(StepAnswering([&] { return rewardsHeard > 0; }, 60));
    Brolt::RideReward::localPlayerGetRewards.Remove(onRewards);
    player.Step(0.02f);
    Strings finished;
    for (const Brolt::Ride::PlayerPtr& racer : race->playersByPosition()) {
        if (racer != nullptr && racer->stateData().finished) finished.push_back(racer->playerData()->userName);
    }
    const std::vector<const Engine::Transform*> rows = ShippedGUISupport::ListElements(*finish, "Results");
    ASSERT_GE(rows.size(), finished.size());
    for (size_t i = 0; i < finished.size(); ++i) {
        EXPECT_EQ(LabelAt(*rows[i], "Place"), std::to_string(i + 1)) << i;
        EXPECT_EQ(LabelAt(*rows[i], "Name"), finished[i]) << i;
    }
    EXPECT_NE(std::find(finished.begin(), finished.end(), me), finished.end());
    const std::vector<const Engine::Transform*> rewards = ShippedGUISupport::ListElements(*finish, "Rewards");
    ASSERT_FALSE(rewards.empty());
    EXPECT_NE(LabelAt(*rewards[0], "Text").find("Coins"), std::string::npos) << LabelAt(*rewards[0], "Text");

    // Return presses Continue: the flow that leaves the race starts, and its exit step quits the race.
    const auto continueInfo = Corvel::DB::DBList::GetItem<Brolt::AppActionInfo>("RaceContinue");
    ASSERT_TRUE(continueInfo);
    const Engine::Ref<Brolt::AppActionRoot> continueRoot =
        Brolt::AppActionsManager::instance()->GetAction(continueInfo.get());
    ASSERT_TRUE(continueRoot);
    Brolt::AppAction* continueFlow = continueRoot->sceneNode().GetComponent<Brolt::AppAction>();
    ASSERT_NE(continueFlow, nullptr);
    int32_t continued = 0;
    int32_t continueStarts = 0;
    Brolt::GUIViewRideFinish::continuePressed.Add([&] { ++continued; });
    const auto onContinueStart = continueFlow->actionStart.Add([&] { ++continueStarts; });
    EXPECT_FALSE(race->isRideQuited());
    // A player with a tutorial race still to run leaves any race into it; this one has run
    // them, as the headless game's player has by the time of its ranked race.
    auto* tutorial = Brolt::AppModules::GetInstance<Brolt::Tutorial>();
    ASSERT_NE(tutorial, nullptr);
    for (const auto& entry : tutorial->entries()) {
        if (entry != nullptr) entry->set_completed(true);
    }
    ASSERT_EQ(tutorial->currentTutorialLevel(), nullptr);
    player.input().PressKey(Engine::KeyCode::Return);
    player.Step(0.02f);
    player.input().ReleaseKey(Engine::KeyCode::Return);
    EXPECT_EQ(continued, 1);
    ASSERT_TRUE(StepAnswering([&] { return race->isRideQuited(); }, 30));
    continueFlow->actionStart.Remove(onContinueStart);
    EXPECT_EQ(continueStarts, 1);

    // The race's scene goes, and the main menu opens again.
    ASSERT_TRUE(StepAnswering([] { return Ready("MainMenu"); }, 60));
    EXPECT_EQ(Brolt::Ride::instance(), nullptr);
    EXPECT_EQ(State("RideFinish"), GUILayerFormState::None);
}

}  // namespace RaceScreensFlowTests
