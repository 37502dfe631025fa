// The level, quest, division, season and rating views against the embedded local game server on
// the shipped data, with its clock offset control.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "app/db/db_text.h"
#include "core/json/hash.h"
#include "core/json/json_list.h"
#include "core/security/sync_time.h"
#include "economy/counters/game_counter_info.h"
#include "economy/global_ranked_levels.h"
#include "economy/quests/profile_quests.h"
#include "economy/quests/quest_data.h"
#include "economy/ranks/gui_item_view_rank_infos.h"
#include "economy/ranks/player_rank_utils.h"
#include "economy/rewards/rewards.h"
#include "economy/seasons/ranked_seasons.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/scripted_input_backend.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/lang/date_time.h"
#include "engine/render/camera.h"
#include "engine/widgets/widget_camera.h"
#include "engine/widgets/widget_label.h"
#include "forms/gui_form.h"
#include "forms/gui_form_arg_array.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "online/server_matchmaking.h"
#include "screens/views/economy/gui_item_view_i_reward_item_description.h"
#include "screens/views/progression/gui_item_view_division_info.h"
#include "screens/views/progression/gui_item_view_playable_base_info.h"
#include "screens/views/progression/gui_item_view_quest_data.h"
#include "screens/views/progression/gui_item_view_season_result_data.h"
#include "screens/views/progression/gui_item_view_server_item.h"
#include "screens/views/progression/gui_view_global_rating.h"
#include "screens/views/progression/gui_view_seasons.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/profile.h"
#include "server/profile_lockers.h"
#include "server/server_items.h"
#include "server/server_profile.h"
#include "server/support/game_start_test.h"
#include "server/support/server_test_support.h"
#include "social/leaderboards/game_leaderboard_info.h"
#include "tools/game_server/game_server_host.h"
#include "tools/game_server/season_schedule.h"
#include "tools/game_server/session.h"
#include "widgets/buttons/widget_click_buttons.h"

namespace ProgressionViewsTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::PlayerRankUtils;
using Corvel::Brolt::ProfileQuestData;
using Corvel::Brolt::ProfileQuests;
using Corvel::Brolt::RankedSeasons;
using Json = Tools::GameServer::Json;

// Checks progression views by putting a profile into a known state on the server, reloading it and
// reading the views' getters or the labels of an opened form. State goes in through SetOnServer,
// Race or MoveServerClock, each of which reconnects so that the client sees the change. Claims and
// other commands go through Run, with HoldRewardQueue keeping the shown reward readable by Queued.
// Expected values come from fixed shipped records, from PlayerRankUtils or from the season
// schedule computed with the same clock offset as the server. View creates a shown view on a scene
// node of its own.
template <typename T>
T& View() {
    T& view = Engine::SceneNode::Create("View").AddComponent<T>();
    view.Show();
    return view;
}

// A null record reads as "none", so a missing item fails a comparison with a readable value.
std::string Name(const Corvel::DB::IDBItem* item) { return item != nullptr ? item->name() : "none"; }

// Looks the record up under its concrete type but wraps it as an IDBItem reference, the common
// type in which these tests hand records to item views.
template <typename T>
Engine::Any ItemOf(const char* name) {
    return Engine::Any(Engine::Ref<Corvel::DB::IDBItem>(Corvel::DB::DBList::GetItem<T>(name)));
}

// A new profile with three one-step quests of the shipped types.
class ProgressionViewsTest : public ServerTests::GameStartTest {
protected:
    void Configure(Tools::GameServer::GameServerConfig& config) override {
        // Without the variable the data folder is looked for under the current directory.
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        config.dataPath = (std::filesystem::path(source ? source : ".") / "data").string();
        // A fixed seed keeps the server's random choices the same from run to run.
        config.randomSeed = 3;
        config.quests["tutorialGroups"] = Json::array();
        // Each quest needs a single step, so one Race() is enough for the claim test. Only the
        // first template may be skipped, which is why the skip test searches for a suitable quest
        // and does not take one by index.
        config.quests["templates"] = Json::parse(R"([
            {"questType": "RaceQuest", "totalSteps": 1, "canSkip": true, "reward": {"item": "Coins", "count": 40}},
            {"questType": "WinQuest", "totalSteps": 1, "canSkip": false, "reward": {"item": "Coins", "count": 60}}])");
    }
    void BeforeStart(Tools::GameServer::GameServerHost& host) override {
        // A route for tests only: each key and value of the body becomes a change in the reply. It
        // has to be registered before the host starts, and SetOnServer depends on it.
        host.handlers().Add("test.set",
                            [](Tools::GameServer::Session&, const Json& body, Tools::GameServer::Reply& reply) {
                                for (const auto& [key, value] : body.items()) reply.Change(key, value);
                            });
    }
    void SetUp() override {
        // The texts are process-wide: a language another test chose may name an item of its
        // own data, so the start loads the shipped tables afresh.
        Corvel::DB::DBText::Reset();
        // The order matters. The base fixture comes first, then the static rank and season state
        // of an earlier test is cleared, and only then does the game start and fill it again. The
        // season module is fetched last, because it exists only after the start.
        GameStartTest::SetUp();
        PlayerRankUtils::Reset();
        RankedSeasons::ResetEvents();
        StartGame();
        ASSERT_TRUE(Reconnect());
        seasons_ = AppModules::GetInstance<RankedSeasons>();
        ASSERT_NE(seasons_, nullptr);
    }
    // Static season handlers and rank caches are dropped before the base fixture takes the game
    // down, so nothing in them carries over into the next test. The texts go last, once the game
    // no longer uses them.
    void TearDown() override {
        RankedSeasons::ResetEvents();
        PlayerRankUtils::Reset();
        GameStartTest::TearDown();
        Corvel::DB::DBText::Reset();
    }
    static std::string LocalId() { return AppModules::GetInstance<Corvel::Brolt::ServerProfile>()->serverId(); }
    // Writes profile keys on the server, as a command's changes would, and reloads them.
    void SetOnServer(const Json& values) {
        // The dispatch runs on the server under the local player's id and does not pass through
        // the client, which learns the new values only from the reconnect. A failed ASSERT here
        // ends just this helper, and the calling test goes on.
        ASSERT_TRUE(host_->DispatchAs(LocalId(), "test.set", values.dump()).has_value());
        ASSERT_TRUE(Reconnect());
    }
    // A won race of the local player, straight through the server's dispatch.
    void Race() {
        // The finish must follow the start of the same level. Position 1 is what makes the race a
        // win, and the reconnect brings its results to the client.
        const std::string id = LocalId();
        EXPECT_TRUE(host_->DispatchAs(id, "ride.rideHandler.startRide", R"({"item": "TestLevel"})"));
        EXPECT_TRUE(host_->DispatchAs(id, "ride.rideHandler.finishRide",
                                      R"({"item": "TestLevel", "position": 1, "time": 60})"));
        ASSERT_TRUE(Reconnect());
    }
    // Runs `act`, then steps until the command of `item` has been answered and has ended.
    bool Run(const char* item, const std::string& route, const std::function<void()>& act) {
        const auto info = Corvel::DB::DBList::GetItem<Corvel::Brolt::GameServerCommandInfo>(item);
        // An unknown command item fails before `act` is run, so a misspelt name can't pass as a
        // finished command.
        if (!info) return false;
        // Taken before `act`, so a request sent immediately is counted too.
        const uint64_t before = host_->requestsCount(route);
        act();
        // Both conditions are needed. The raised count alone shows that the request arrived, not
        // that the client has handled the answer. The command being idle alone is also true before
        // it starts.
        const bool done = StepUntil([&] {
            return host_->requestsCount(route) > before &&
                   !Corvel::Brolt::GameServer::instance()->IsCommandExecuted(*info);
        });
        // A few more frames let the game react to the answer. They run after a timeout too, but
        // the result was taken before them.
        for (int i = 0; i < 3; ++i) player.Step(Engine::TestPlayer::kDefaultDelta);
        return done;
    }
    // Holds the reward queue's first request, so the test reads what it would show.
    std::shared_ptr<ServerTests::HoldJob> HoldRewardQueue() {
        // Take the hold before the claim: while this job is unfinished, the claimed reward waits
        // in the queue, where Queued can read it. The caller keeps the job and calls Finish once
        // it has read the reward, which lets the queue move on.
        auto hold = std::make_shared<ServerTests::HoldJob>();
        rewards()->AddRewardToQueue(Corvel::Brolt::RewardShowRequest{nullptr, hold, nullptr});
        return hold;
    }
    static Corvel::Brolt::Rewards* rewards() { return AppModules::GetInstance<Corvel::Brolt::Rewards>(); }
    // The reward items of the queue's only request, as "<item> <count>".
    static std::vector<std::string> Queued() {
        std::vector<std::string> shown;
        const auto* queue = rewards() != nullptr ? rewards()->queue() : nullptr;
        // The result is empty unless exactly one request with reward data is waiting. A missing
        // reward and a doubled one therefore both fail the comparison.
        if (queue == nullptr || queue->requests().size() != 1 || !queue->requests()[0].rewardData) return shown;
        for (const auto& item : queue->requests()[0].rewardData->items)
            shown.push_back(Name(item->rewardInfo().get()) + " " + std::to_string(item->count()));
        return shown;
    }
    // Works the season out from the server's own schedule settings and the current offset, so it
    // follows MoveServerClock. Copy what you need from it before moving the clock past a season's
    // end, because it then returns the next one. A time outside the schedule gives a default
    // Season.
    Tools::GameServer::Season Current() const {
        return Tools::GameServer::CurrentSeason(config_.seasons, std::chrono::system_clock::now() + offset_)
            .value_or(Tools::GameServer::Season{});
    }
    // Moves the server's clock to `seconds` after `at` and logs in again, which syncs the game's.
    void MoveServerClock(std::chrono::system_clock::time_point at, int64_t seconds) {
        // The difference is rounded up to whole seconds, so the moved clock can't fall short of
        // the asked moment: 99.4 seconds become 100. The offset is measured from the real clock
        // and replaces the previous one, so successive calls don't add up.
        offset_ = std::chrono::ceil<std::chrono::seconds>(at - std::chrono::system_clock::now()) +
                  std::chrono::seconds(seconds);
        host_->SetClockOffset(offset_);
        // The views count with the game's synced clock, which takes over the new server time at
        // login.
        ASSERT_TRUE(Reconnect());
    }
    // Counts exact matches in the whole log of the run, so a later check for the same number also
    // proves that nothing was logged in between.
    int32_t Logged(Engine::LogType type, const std::string& message) {
        int32_t count = 0;
        for (const Engine::LogEntry& entry : player.log().entries())
            count += entry.type == type && entry.message == message ? 1 : 0;
        return count;
    }

    static Engine::Ref<Corvel::Forms::IGUIFormInfo> Form(const char* name) {
        return Corvel::DB::DBList::GetItem<Corvel::Forms::GUIFormInfo>(name);
    }
    // A form without a record reads as None, which is also what tests wait for to see that a popup
    // has closed.
    static Corvel::Forms::GUILayerFormState State(const char* name) {
        const auto record = Corvel::Forms::GUIFormManagerUtils::FindRecord(Form(name));
        return record != nullptr ? record->formState() : Corvel::Forms::GUILayerFormState::None;
    }
    // Opens the form (with "item" when given) and steps until it is Ready and placed.
    bool Open(const char* name, Engine::Any item = {}) {
        auto args = std::make_shared<Corvel::Forms::GUIFormArgArray>();
        // A null item is left out altogether, so the form gets an argument list with no "item" and
        // not one holding null.
        if (!item.IsNull()) args->Add("item", std::move(item));
        Corvel::Forms::GUIFormManagerUtils::SimpleOpen(Form(name), true, std::move(args));
        const bool ready = StepUntil([name] { return State(name) == Corvel::Forms::GUILayerFormState::Ready; });
        // Being Ready does not mean that rows and labels are already placed, so a few more frames
        // pass before the tests read them.
        for (int i = 0; i < 3; ++i) player.Step(Engine::TestPlayer::kDefaultDelta);
        return ready;
    }
    // The text of the label under `path` of the open form.
    static std::string Label(const char* form, const std::string& path) {
        const auto instance = Corvel::Forms::GUIFormManagerUtils::FindFormInstance(Form(form));
        const Engine::Transform* node = instance ? instance->transform().Find(path) : nullptr;
        const auto* label = node != nullptr ? node->sceneNode().GetComponent<Engine::WidgetLabel>() : nullptr;
        // "(none)" stands for a missing form, node or label, which keeps these apart from a label
        // whose text is empty.
        return label != nullptr ? label->text() : "(none)";
    }
    // The texts of the labels named `name` under the open form's rows of view T, in order.
    template <typename T>
    static std::vector<std::string> Rows(const char* form, const std::string& name) {
        std::vector<std::string> rows;
        const auto instance = Corvel::Forms::GUIFormManagerUtils::FindFormInstance(Form(form));
        // A form that is not open gives no rows at all, not a placeholder.
        if (!instance) return rows;
        for (auto* row : instance->sceneNode().GetComponentsInChildren<T>(false)) {
            const Engine::Transform* node = row->transform().Find(name);
            const auto* label = node != nullptr ? node->sceneNode().GetComponent<Engine::WidgetLabel>() : nullptr;
            // A row without the label still takes its place in the list, so an index in the result
            // is also the index of the row.
            rows.push_back(label != nullptr ? label->text() : "(none)");
        }
        return rows;
    }
    // A scripted press of the key button under `path` of the open form.
    static bool Press(const char* form, const std::string& path) {
        const auto instance = Corvel::Forms::GUIFormManagerUtils::FindFormInstance(Form(form));
        Engine::Transform* button = instance ? instance->transform().Find(path) : nullptr;
        // Two nodes are needed: the one at `path` carries the button component, and its "Button"
        // child is the node reported as clicked. If either is missing, nothing is pressed and the
        // result is false.
        Engine::Transform* hit = instance ? instance->transform().Find(path + "/Button") : nullptr;
        auto* click =
            button != nullptr ? button->sceneNode().GetComponent<Corvel::Brolt::WidgetChildButton>() : nullptr;
        if (click == nullptr || hit == nullptr) return false;
        // Calls the component directly, without pointer position, camera or hit test. The main
        // menu test covers the way through scripted mouse input.
        click->OnGlobalClick(hit->sceneNode());
        return true;
    }

    // Borrowed from the module registry and not deleted here. It is set at the end of SetUp.
    RankedSeasons* seasons_ = nullptr;
    // The offset last given to the server, kept so that Current() computes the season for the same
    // moment.
    std::chrono::seconds offset_{0};
};

// Plays the same level twice, first behind a lock and then free, so the only difference between
// the refusal and the start is the level's lock list.
TEST_F(ProgressionViewsTest, PlayStartsAnUnlockedLevelThroughTheStartRouteAndRefusesALockedOne) {
    const auto level = Corvel::DB::DBList::GetItem<Corvel::Brolt::GlobalRankedLevelInfo>("TestLevel");
    ASSERT_TRUE(level);
    auto& view = View<Corvel::Brolt::GUIItemViewPlayableBaseInfo>();
    view.SetItem(ItemOf<Corvel::Brolt::GlobalRankedLevelInfo>("TestLevel"));
    ASSERT_NE(view.entry(), nullptr);
    EXPECT_EQ(view.info().get(), level.get());
    EXPECT_EQ(view.title(), view.entry()->title());
    EXPECT_FALSE(view.title().empty());
    EXPECT_EQ(view.minBikePower(), view.entry()->minBikePower());
    EXPECT_TRUE(view.canPlay());
    EXPECT_TRUE(view.enoughBikePower());
    EXPECT_EQ(dynamic_cast<const Corvel::Brolt::GlobalRankedLevelInfo*>(view.lockSource().get()), level.get());

    std::vector<std::string> started;
    // The handler holds a reference to the local `started`, so it must be removed before the test
    // returns.
    const auto handler = Corvel::Brolt::ServerMatchmaking::startRide.Add(
        [&started](const Corvel::Brolt::IPlayableInfo* info) { started.push_back(info ? info->name() : "none"); });
    // Locked behind a player level the new profile has not reached.
    const std::vector<Corvel::Brolt::ItemLockData> unlocked = level->_lockItems;
    Corvel::Brolt::ItemLockData lock;
    lock.item = Corvel::DB::DBList::GetItem<Corvel::DB::DBItem>("PlayerLevel");
    lock.lockerInfo = Corvel::DB::DBList::GetItem<Corvel::Brolt::ProfileLockerInfo>("Counter");
    lock.count = 10;
    ASSERT_TRUE(lock.item && lock.lockerInfo);
    // The view and the database list share this record, as the pointer check above shows, so the
    // new lock applies at once without another SetItem. It also outlives the view, which is why
    // the saved list is put back below.
    level->_lockItems = {lock};
    const uint64_t before = host_->requestsCount("ride.rideHandler.startRide");
    EXPECT_FALSE(view.canPlay());
    view.Play();
    // A refusal leaves nothing to wait for, so a fixed number of frames gives a wrong request or
    // start event time to show up.
    for (int i = 0; i < 10; ++i) player.Step(Engine::TestPlayer::kDefaultDelta);
    EXPECT_EQ(Logged(Engine::LogType::Warning, "Level is locked"), 1);
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(host_->requestsCount("ride.rideHandler.startRide"), before);

    level->_lockItems = unlocked;
    view.Play();
    // `before` was taken ahead of the refused attempt and checked unchanged after it, so the
    // request seen here belongs to the second Play.
    EXPECT_TRUE(StepUntil([&] { return host_->requestsCount("ride.rideHandler.startRide") > before; }));
    // The race's scene loads once the server's room data has come.
    EXPECT_TRUE(StepUntil([&] { return !started.empty(); }));
    EXPECT_EQ(started, std::vector<std::string>{"TestLevel"});
    // The count is still 1, so the successful Play added no warning of its own.
    EXPECT_EQ(Logged(Engine::LogType::Warning, "Level is locked"), 1);
    Corvel::Brolt::ServerMatchmaking::startRide.Remove(handler);
}

// The step counts of one quest and what its row must derive from them.
struct StepsCase {
    int32_t current;
    int32_t total;
    // The share of the steps done, held within 0 to 1.
    float progress;
    // The whole percent, rounded down: 7 of 8 is 87.5 and shows as 87.
    int32_t percent;
    bool completed;
};

TEST_F(ProgressionViewsTest, QuestRowsShowTheirProgressAndWholePercentFromTheStepCounts) {
    // 3 of 0 gives no progress and is not complete, 9 of 8 is capped at 100 and -2 of 8 is raised
    // to 0. The two cases out of 100 catch a percent taken from the fraction: 0.53f times 100 is
    // about 52.999996 in single precision, and 0.29 times 100 is just under 29 in double. Cut to
    // whole numbers, these would read 52 and 28, while the step counts give 53 and 29.
    const StepsCase cases[] = {
        {3, 0, 0.0f, 0, false},      {7, 8, 0.875f, 87, false}, {9, 8, 1.0f, 100, true}, {53, 100, 0.53f, 53, false},
        {29, 100, 0.29f, 29, false}, {8, 8, 1.0f, 100, true},   {-2, 8, 0.0f, 0, false},
    };
    auto& view = View<Corvel::Brolt::GUIItemViewProfileQuestData>();
    for (const StepsCase& c : cases) {
        // Each case loads a new quest object, so no counts are left over from the case before.
        auto quest = std::make_shared<ProfileQuestData>();
        quest->Reload(Corvel::Json::Hash::FromString("{\"totalSteps\": " + std::to_string(c.total) +
                                                     ", \"currentSteps\": " + std::to_string(c.current) + "}"));
        view.SetItem(Engine::Any(quest));
        SCOPED_TRACE(std::to_string(c.current) + " of " + std::to_string(c.total));
        EXPECT_FLOAT_EQ(view.progress(), c.progress);
        EXPECT_EQ(view.progressPercent(), c.percent);
        EXPECT_EQ(view.completed(), c.completed);
        // Without a type there is no custom action.
        EXPECT_FALSE(view.hasCustomAction());
    }
    // A quest of another kind reads as none.
    auto& base = View<Corvel::Brolt::GUIItemViewMainQuestData>();
    // The row keeps only a main quest, so a profile quest leaves it with null data, and its
    // getters answer with zero and false where they might have dereferenced it.
    base.SetItem(Engine::Any(ProfileQuests::quests().front()));
    EXPECT_EQ(base.questData(), nullptr);
    EXPECT_EQ(base.totalSteps(), 0);
    EXPECT_FALSE(base.completed());
}

// A timed quest of the test's own making, a minute ahead and lasting a minute.
class TimedQuest : public Corvel::Brolt::IQuestData {
public:
    Engine::Ref<Corvel::Brolt::QuestTypeInfo> questType() const override { return {}; }
    Engine::DateTime startedAt() const override { return start; }
    // Derived from `start`, so setting that one field moves the whole quest.
    Engine::DateTime finishedAt() const override { return start.AddSeconds(60); }
    int32_t totalSteps() const override { return 1; }
    int32_t currentSteps() const override { return 0; }
    // Returns a reference, so the reward has to live in a member and can't be made on the spot.
    const std::shared_ptr<Corvel::Brolt::CustomRewardData>& rewardData() const override { return reward_; }
    // Set by the test after construction, from the same synced clock that the view counts with.
    Engine::DateTime start;

private:
    std::shared_ptr<Corvel::Brolt::CustomRewardData> reward_ = std::make_shared<Corvel::Brolt::CustomRewardData>();
};

TEST_F(ProgressionViewsTest, ATimedQuestsTimesFollowTheServerClockAtEveryRead) {
    auto quest = std::make_shared<TimedQuest>();
    quest->start = Corvel::SyncTime::serverTimer().now().AddSeconds(60);
    auto& view = View<Corvel::Brolt::GUIItemViewIQuestData>();
    view.SetItem(Engine::Any(std::shared_ptr<Corvel::Brolt::IQuestData>(quest)));
    EXPECT_NEAR(view.secondsBeforeStart(), 60, 3);
    EXPECT_FALSE(view.started());
    // 60 seconds until the start plus 60 of the quest itself. The tolerance covers the time the
    // test takes.
    EXPECT_NEAR(view.secondsBeforeFinish(), 120, 3);
    EXPECT_FALSE(view.finished());

    // Read once, so both moves are measured from the same moment. The quest runs from about 60 to
    // 120 seconds after it: at 90 it has started with 30 left, and at 130 it is over by 10. The
    // view gets no new item in between, so its answers must come from the clock at each read.
    const auto now = std::chrono::system_clock::now();
    MoveServerClock(now, 90);
    // Past the start, the remaining time stays at 0 and does not turn negative.
    EXPECT_EQ(view.secondsBeforeStart(), 0);
    EXPECT_TRUE(view.started());
    EXPECT_NEAR(view.secondsBeforeFinish(), 30, 3);
    EXPECT_FALSE(view.finished());
    MoveServerClock(now, 130);
    EXPECT_TRUE(view.finished());
    EXPECT_EQ(view.secondsBeforeFinish(), 0);
}

TEST_F(ProgressionViewsTest, AProfileQuestsButtonsClaimSkipAndStartItsCustomAction) {
    Race();
    ASSERT_EQ(ProfileQuests::quests().size(), 3u);
    auto& view = View<Corvel::Brolt::GUIItemViewProfileQuestData>();
    // A shared pointer of the test's own, so the quest can still be asked whether it exists after
    // the claim has removed it from the profile.
    const std::shared_ptr<ProfileQuestData> claimed = ProfileQuests::quests()[0];
    view.SetItem(Engine::Any(claimed));
    ASSERT_TRUE(view.completed());
    // Built before the claim and in the format of Queued, so that the two can be compared
    // directly.
    const std::string reward =
        Name(claimed->rewardData()->item().get()) + " " + std::to_string(claimed->rewardData()->count());
    auto hold = HoldRewardQueue();
    ASSERT_TRUE(Run("claimQuest", "quests.questsHandler.claimQuest", [&] { view.ClaimReward(); }));
    EXPECT_EQ(Queued(), std::vector<std::string>{reward});
    hold->Finish();
    EXPECT_FALSE(claimed->exists);

    // The skip: a quest that may be skipped.
    std::shared_ptr<ProfileQuestData> skippable;
    // The claimed quest may be skippable as well, so `exists` is tested too. If several fit, the
    // last one is taken.
    for (const auto& quest : ProfileQuests::quests())
        if (quest->canSkip() && quest->exists) skippable = quest;
    ASSERT_NE(skippable, nullptr);
    view.SetItem(Engine::Any(skippable));
    EXPECT_TRUE(view.canSkip());
    ASSERT_TRUE(Run("skipQuest", "quests.questsHandler.skipQuest", [&] { view.SkipQuest(); }));
    EXPECT_FALSE(skippable->exists);

    // The custom action names the quest's type, when that type has one.
    const auto type = view.questType();
    view.SetItem(Engine::Any(ProfileQuests::quests()[0]));
    const Engine::Ref<Corvel::Brolt::QuestTypeInfo> own = view.questType();
    ASSERT_TRUE(own);
    // The type record is shared through the database, so its flag is saved here and put back once
    // the action has been raised. The view reads it live and needs no new item.
    const bool had = own->hasCustomAction;
    own->hasCustomAction = true;
    EXPECT_TRUE(view.hasCustomAction());
    std::vector<std::string> actions;
    const auto handler =
        ProfileQuests::startCustomQuestAction.Add([&actions](const Engine::Ref<Corvel::Brolt::QuestTypeInfo>& started) {
            actions.push_back(Name(started.get()));
        });
    view.CustomQuestAction();
    // The handler refers to the local `actions`, so it is removed as soon as the one action has
    // been raised.
    ProfileQuests::startCustomQuestAction.Remove(handler);
    own->hasCustomAction = had;
    EXPECT_EQ(actions, std::vector<std::string>{own->name()});
    (void)type;
}

TEST_F(ProgressionViewsTest, AMainQuestShowsItsDivisionAndItsClaimSendsIt) {
    // 480 is enough to complete the first main quest, whose target is the starting rating of its
    // division. Progress on such a quest is therefore a rating, not a number of races.
    SetOnServer({{"globalRating", 480}, {"maxRating", 480}});
    ASSERT_FALSE(Corvel::Brolt::MainQuest::quests().empty());
    const auto quest = Corvel::Brolt::MainQuest::quests().front();
    auto& view = View<Corvel::Brolt::GUIItemViewMainQuestData>();
    // The quest is held by a copy of its pointer, which is still readable at the end, when the
    // claim must have marked it as no longer existing.
    view.SetItem(Engine::Any(quest));
    ASSERT_TRUE(view.divisionInfo());
    EXPECT_EQ(view.divisionInfo().get(), quest->divisionInfo().get());
    EXPECT_EQ(view.totalSteps(), PlayerRankUtils::GetRating(quest->divisionInfo()));
    EXPECT_EQ(view.currentSteps(), 480);
    EXPECT_TRUE(view.completed());
    auto hold = HoldRewardQueue();
    ASSERT_TRUE(Run("claimMainQuest", "quests.questsHandler.claimMainQuest", [&] { view.Claim(); }));
    // Only the number of rewards is checked here. An empty list would mean that none was queued,
    // or more than one.
    EXPECT_EQ(Queued().size(), 1u);
    hold->Finish();
    EXPECT_FALSE(quest->exists);
}

TEST_F(ProgressionViewsTest, DivisionRowsReadTheSeasonAgainstTheProfileRating) {
    SetOnServer({{"globalRating", 480}});
    auto& view = View<Corvel::Brolt::GUIItemViewDivisionInfo>();
    view.SetItem(ItemOf<Corvel::Brolt::GameDivisionInfo>("Silver2"));
    ASSERT_TRUE(view.info());
    EXPECT_EQ(view.currentRating(), 480);
    EXPECT_TRUE(view.isCurrent());
    EXPECT_TRUE(view.earned());
    // Counted from zero within the league: Silver1 is 0 and Silver2 is 1.
    EXPECT_EQ(view.index(), 1);
    EXPECT_EQ(Name(view.leagueInfo().get()), "Silver");
    EXPECT_EQ(view.startRating(), PlayerRankUtils::GetRating(view.info()));
    // The range ends one point below the next division's start, so a rating belongs to just one
    // division and the boundary value to the higher one.
    EXPECT_EQ(view.endRating(), PlayerRankUtils::GetRating(view.next()) - 1);
    EXPECT_EQ(view.dropRating(), 300);
    // Together with the next check this brackets the start: above the 300 to which a drop leads,
    // and no higher than the 480 the player has.
    EXPECT_GT(view.startRating(), 300);
    EXPECT_LE(view.startRating(), 480);
    EXPECT_FLOAT_EQ(view.progress(), PlayerRankUtils::GetDivisionProgress(view.info(), 480));
    // 480 lies inside the division and on neither edge, so a progress stuck at 0 or 1 would be
    // noticed.
    EXPECT_GT(view.progress(), 0.0f);
    EXPECT_LT(view.progress(), 1.0f);
    EXPECT_EQ(Name(view.prev().get()), "Silver1");
    EXPECT_EQ(Name(view.next().get()), "Silver3");
    EXPECT_TRUE(view.hasPrev());
    EXPECT_TRUE(view.hasNext());
    ASSERT_EQ(view.rewardDescription()->items.size(), 2u);
    EXPECT_EQ(Name(view.rewardDescription()->items[0].rewardItem().get()), "Coins");
    EXPECT_EQ(view.rewardDescription()->items[0].maxCount(), 250);

    // The same view is given a division above the player's and then one far below. This separates
    // `earned`, which holds for divisions already passed, from `isCurrent`, which holds for one
    // division.
    view.SetItem(ItemOf<Corvel::Brolt::GameDivisionInfo>("Gold1"));
    EXPECT_FALSE(view.earned());
    EXPECT_FALSE(view.isCurrent());
    view.SetItem(ItemOf<Corvel::Brolt::GameDivisionInfo>("Bronze1"));
    EXPECT_TRUE(view.earned());
    EXPECT_FALSE(view.isCurrent());
    // Bronze1 is the lowest division, so there is nothing before it. The league entry "Bronze"
    // that precedes it among the season points doesn't count as one.
    EXPECT_FALSE(view.hasPrev());
}

TEST_F(ProgressionViewsTest, TheSeasonScreenFollowsTheClockThroughTheCloseToTheNextStart) {
    auto& view = View<Corvel::Brolt::GUIViewSeasons>();
    ASSERT_TRUE(view.sourceEnabled());
    // Kept for the whole test, because the later steps need the close and finish times of this
    // very season after the clock has moved.
    const Tools::GameServer::Season season = Current();
    EXPECT_EQ(view.currentSeasonIndex(), season.number);
    EXPECT_TRUE(view.seasonIsActive());
    // The offset is still zero here, so the real clock can stand for the server's.
    const double toClose = std::chrono::duration<double>(season.closedAt - std::chrono::system_clock::now()).count();
    EXPECT_NEAR(view.secondsToEnd(), toClose, 5);
    EXPECT_FALSE(view.nextSeasonTimeout());
    EXPECT_FALSE(view.hasSeasonResult());
    EXPECT_EQ(view.seasonResult(), nullptr);
    std::vector<std::string> points;
    for (const auto& point : view.seasonPoints()) points.push_back(Name(point.get()));
    // Each league is followed by its own three divisions, which makes 3 leagues and 9 divisions,
    // 12 points in all. The season form lists its rows in the same order.
    EXPECT_EQ(points, (std::vector<std::string>{"Bronze", "Bronze1", "Bronze2", "Bronze3", "Silver", "Silver1",
                                                "Silver2", "Silver3", "Gold", "Gold1", "Gold2", "Gold3"}));

    // Ten seconds after the close is still before the season's finish. In that gap the season
    // keeps its number but is no longer active.
    MoveServerClock(season.closedAt, 10);
    EXPECT_EQ(view.currentSeasonIndex(), season.number);
    EXPECT_FALSE(view.seasonIsActive());
    EXPECT_EQ(view.secondsToEnd(), 0);
    // The gap from close to finish, less the ten seconds already gone.
    const double toNext = std::chrono::duration<double>(season.finishedAt - season.closedAt).count() - 10;
    EXPECT_NEAR(view.secondsToNextSeason(), toNext, 5);
    EXPECT_FALSE(view.nextSeasonTimeout());
    // The game's clock reaches the next start before the module asks for the next season.
    Corvel::SyncTime::serverTimer().Sync(Corvel::SyncTime::serverTimer().now().AddSeconds(toNext + 1));
    // One second past the next start, but only on the game's own clock. No login has happened, so
    // the old season is still loaded: its countdown stops at 0 and the timeout is reported.
    EXPECT_EQ(view.secondsToNextSeason(), 0);
    EXPECT_TRUE(view.nextSeasonTimeout());

    // Without season data the screen is no source.
    seasons_->ReloadSeason(nullptr);
    EXPECT_FALSE(view.sourceEnabled());
    // -1 marks the lack of a season, which can't be mistaken for a season's number.
    EXPECT_EQ(view.currentSeasonIndex(), -1);
}

TEST_F(ProgressionViewsTest, AfterASeasonChangeTheResultRowShowsItAndItsClaimGoesThroughTheServer) {
    SetOnServer({{"globalRating", 480}, {"maxRating", 480}});
    // Read before the clock moves, since afterwards Current() describes the following season.
    const int64_t number = Current().number;
    // The argument is evaluated before the call changes the offset, so this is the finish of the
    // season that was played. A minute past it the server is in the next one, and the login
    // delivers the result.
    MoveServerClock(Current().finishedAt, 60);
    auto& screen = View<Corvel::Brolt::GUIViewSeasons>();
    ASSERT_TRUE(screen.hasSeasonResult());
    ASSERT_NE(screen.seasonResult(), nullptr);
    auto& row = View<Corvel::Brolt::GUIItemViewSeasonResultData>();
    row.SetItem(Engine::Any(screen.seasonResult()));
    EXPECT_EQ(row.data(), screen.seasonResult());
    // The row's index is the number of the finished season, not its place in a list.
    EXPECT_EQ(row.index(), number);
    EXPECT_EQ(row.rating(), 480);
    EXPECT_EQ(row.dropRating(), 300);
    EXPECT_EQ(Name(row.division().get()), "Silver2");
    ASSERT_EQ(row.rewardDescription()->items.size(), 2u);
    // The first reward is the 250 coins that the claim below must put in the queue.
    EXPECT_EQ(row.rewardDescription()->items[0].maxCount(), 250);

    auto hold = HoldRewardQueue();
    ASSERT_TRUE(Run("claimSeasonReward", "seasons.seasonsHandler.claimSeasonReward", [&] { row.ClaimReward(); }));
    EXPECT_EQ(Queued(), std::vector<std::string>{"Coins 250"});
    hold->Finish();
    EXPECT_FALSE(screen.hasSeasonResult());
    // The screen's result is read again with no refresh, so the claim must have removed it from
    // the season data itself.
    EXPECT_EQ(screen.seasonResult(), nullptr);
}

TEST_F(ProgressionViewsTest, TheRatingScreenFollowsTheProfileRatingThroughTheRankLookups) {
    auto& view = View<Corvel::Brolt::GUIViewGlobalRating>();
    // From the bottom of the ladder through the middle to the top league. One view serves all
    // three, so each reload has to reach it without a new item.
    for (const int32_t rating : {0, 480, 1250}) {
        SetOnServer({{"globalRating", rating}});
        SCOPED_TRACE(rating);
        EXPECT_EQ(view.globalRating(), rating);
        EXPECT_EQ(view.globalRank().get(), PlayerRankUtils::GetLeague(rating).get());
        EXPECT_FLOAT_EQ(view.rankProgress(), PlayerRankUtils::GetCurrentRankProgress(rating));
        EXPECT_EQ(view.globalDivision().get(), PlayerRankUtils::GetDivision(rating).get());
        EXPECT_FLOAT_EQ(view.divisionProgress(), PlayerRankUtils::GetDivisionProgress(view.globalDivision(), rating));
    }
    // The loop compares the view with the same lookups it may use itself, so an error in them
    // would go unnoticed there. These fixed names close that gap: the last rating, 1250, is Gold,
    // and 480 is Silver2.
    EXPECT_EQ(Name(view.globalRank().get()), "Gold");
    SetOnServer({{"globalRating", 480}});
    EXPECT_EQ(Name(view.globalDivision().get()), "Silver2");
    const auto* ranked = AppModules::GetInstance<Corvel::Brolt::GlobalRankedLevels>();
    ASSERT_NE(ranked, nullptr);
    ASSERT_EQ(ranked->leaderboards.size(), 2u);
    EXPECT_EQ(view.leaderboards(), ranked->leaderboards);
}

// The shipped main menu: one row per ranked level, whose Play button a scripted click presses.
TEST_F(ProgressionViewsTest, TheMainMenuListsEachRankedLevelAndAClickOnPlayStartsItsRace) {
    auto script = std::make_shared<Engine::ScriptedInputBackend>();
    // The scripted backend replaces the player's input before the menu is used, so the later click
    // comes from the script.
    player.set_inputBackend(script);
    const auto menuInfo = Corvel::DB::DBList::GetItem<Corvel::Forms::GUIFormInfo>("MainMenu");
    const auto menuState = [&] {
        const auto record = Corvel::Forms::GUIFormManagerUtils::FindRecord(menuInfo);
        return record != nullptr ? record->formState() : Corvel::Forms::GUILayerFormState::None;
    };
    // The start of the game may already have opened the menu, so it is opened here only when it is
    // not Ready.
    if (menuState() != Corvel::Forms::GUILayerFormState::Ready)
        Corvel::Forms::GUIFormManagerUtils::SimpleOpen(Engine::Ref<Corvel::Forms::IGUIFormInfo>(menuInfo), true);
    ASSERT_TRUE(StepUntil([&] { return menuState() == Corvel::Forms::GUILayerFormState::Ready; }));
    for (int i = 0; i < 3; ++i) player.Step(Engine::TestPlayer::kDefaultDelta);
    const auto menu = Corvel::Forms::GUIFormManagerUtils::FindFormInstance(menuInfo);
    ASSERT_TRUE(menu);
    const auto* ranked = AppModules::GetInstance<Corvel::Brolt::GlobalRankedLevels>();
    ASSERT_NE(ranked, nullptr);
    std::vector<std::string> rows;
    std::vector<std::string> levels;
    Corvel::Brolt::GUIItemViewPlayableBaseInfo* first = nullptr;
    for (auto* row : menu->sceneNode().GetComponentsInChildren<Corvel::Brolt::GUIItemViewPlayableBaseInfo>(false)) {
        // The first row is TestLevel, as the comparison of the lists shows, and its button is the
        // one clicked below.
        if (first == nullptr) first = row;
        rows.push_back(Name(dynamic_cast<const Corvel::DB::IDBItem*>(row->info().get())) + " " + row->title());
    }
    for (const auto& level : ranked->items()) levels.push_back(level->name());
    EXPECT_EQ(rows, (std::vector<std::string>{"TestLevel Test track", "OnlineTestLevel Online track"}));
    EXPECT_EQ(levels, (std::vector<std::string>{"TestLevel", "OnlineTestLevel"}));
    ASSERT_NE(first, nullptr);
    // The pointer aims at the inner "Button" node, the part that receives clicks, and not at the
    // key button around it.
    const Engine::Transform* button = first->transform().Find("Play/Button");
    ASSERT_NE(button, nullptr);
    Engine::WidgetCamera* camera = Engine::WidgetCamera::FindCameraForLayer(5);
    ASSERT_TRUE(camera != nullptr && camera->cachedCamera() != nullptr);
    // The script takes screen coordinates, so the button's world position is projected through the
    // camera that draws its layer. The menu must be placed by now, or the click would miss.
    const Engine::Vector3 point = camera->cachedCamera()->WorldToScreenPoint(button->position());

    std::vector<std::string> started;
    const auto handler = Corvel::Brolt::ServerMatchmaking::startRide.Add(
        [&started](const Corvel::Brolt::IPlayableInfo* info) { started.push_back(info ? info->name() : "none"); });
    // Script events are tied to frame numbers, so they are counted from the frames already pumped.
    // With 40 pumped, the pointer moves and the button goes down on frame 40, and it comes up on
    // 41. Press and release need separate frames for the press to be seen.
    const int32_t next = script->framesPumped();
    script->AddMousePosition(next, Engine::Vector2(point.x, point.y));
    script->AddMouseButton(next, 0, true);
    script->AddMouseButton(next + 1, 0, false);
    EXPECT_TRUE(StepUntil([&] { return !started.empty(); }));
    Corvel::Brolt::ServerMatchmaking::startRide.Remove(handler);
    EXPECT_EQ(started, std::vector<std::string>{"TestLevel"});
}

TEST_F(ProgressionViewsTest, TheSeasonResultPopupShowsItsResultAndItsClaimButtonClaimsIt) {
    SetOnServer({{"globalRating", 480}, {"maxRating", 480}});
    const int64_t number = Current().number;
    MoveServerClock(Current().finishedAt, 60);
    // Only one season was played, so there must be exactly one result, and front() below is that
    // season's.
    ASSERT_EQ(seasons_->seasonResults().size(), 1u);
    ASSERT_TRUE(Open("SeasonResult", Engine::Any(seasons_->seasonResults().front())));
    EXPECT_EQ(Label("SeasonResult", "Season/Value"), std::to_string(number));
    // The label shows the division's title text, "Silver II", and not its record name, Silver2.
    EXPECT_EQ(Label("SeasonResult", "Division/Value"), "Silver II");
    EXPECT_EQ(Label("SeasonResult", "Rating/Value"), "480");
    EXPECT_EQ(Label("SeasonResult", "Drop/Value"), "300");
    // One row for each reward item: the 250 coins and a single piece of the second item.
    EXPECT_EQ(Rows<Corvel::Brolt::GUIItemViewIRewardItemDescription>("SeasonResult", "Count"),
              (std::vector<std::string>{"250", "1"}));

    auto hold = HoldRewardQueue();
    ASSERT_TRUE(Run("claimSeasonReward", "seasons.seasonsHandler.claimSeasonReward",
                    [] { ASSERT_TRUE(Press("SeasonResult", "Claim")); }));
    EXPECT_EQ(Queued(), std::vector<std::string>{"Coins 250"});
    hold->Finish();
    EXPECT_FALSE(seasons_->hasSeasonResult());
    // A successful claim closes the popup by itself. That takes some frames, so the test steps
    // until the form has no state left.
    EXPECT_TRUE(StepUntil([] { return State("SeasonResult") == Corvel::Forms::GUILayerFormState::None; }));
}

TEST_F(ProgressionViewsTest, TheDivisionPopupsShowTheDivisionThePlayersRatingIsIn) {
    SetOnServer({{"globalRating", 480}});
    for (const char* popup : {"EarnDivision", "LoseDivision"}) {
        SCOPED_TRACE(popup);
        // Opened without an item, so the popup has to find the division from the profile's rating.
        ASSERT_TRUE(Open(popup));
        EXPECT_EQ(Label(popup, "Division/Title"), "Silver II");
        // Built from the rank lookups and not written out as numbers, so the check follows the
        // shipped rating table.
        EXPECT_EQ(Label(popup, "Division/Range"),
                  std::to_string(PlayerRankUtils::GetRating(PlayerRankUtils::GetDivision(480))) + " – " +
                      std::to_string(PlayerRankUtils::GetEndRating(PlayerRankUtils::GetDivision(480))));
        // Each popup is closed and gone before the next opens, so the loop's second pass does not
        // start with the first still on screen.
        Corvel::Forms::GUIFormManagerUtils::SimpleClose(Form(popup), true);
        ASSERT_TRUE(StepUntil([popup] { return State(popup) == Corvel::Forms::GUILayerFormState::None; }));
    }
}

TEST_F(ProgressionViewsTest, TheQuestSeasonAndRatingFramesListTheirRows) {
    SetOnServer({{"globalRating", 480}, {"maxRating", 480}});
    ASSERT_TRUE(Open("Quests"));
    std::vector<std::string> titles;
    for (const auto& quest : ProfileQuests::quests()) {
        // A title is stored under the quest type's name followed by "@Title". The fallback is the
        // same "(none)" that Rows gives, so a text missing on both sides still compares as equal.
        const std::string* title = Corvel::DB::DBText::FindText(quest->questType()->name() + "@Title");
        titles.push_back(title != nullptr ? *title : "(none)");
    }
    EXPECT_EQ(Rows<Corvel::Brolt::GUIItemViewProfileQuestData>("Quests", "Title"), titles);
    EXPECT_EQ(Rows<Corvel::Brolt::GUIItemViewMainQuestData>("Quests", "Division").size(),
              Corvel::Brolt::MainQuest::quests().size());

    ASSERT_TRUE(Open("Season"));
    const std::vector<std::string> ladder = Rows<Corvel::Brolt::GUIItemViewDivisionInfo>("Season", "Division/Title");
    // The ladder has a row for each season point, leagues included, and each index is a place in
    // that order: 0 Bronze, 1 to 3 its divisions, 4 Silver, 5 Silver1, 6 Silver2. Hence index 6
    // for the division title here and 4 for the league title below.
    ASSERT_EQ(ladder.size(), 12u);
    EXPECT_EQ(ladder[6], "Silver II");
    EXPECT_EQ(Rows<Corvel::Brolt::GUIItemViewGameLeagueInfo>("Season", "League/Title")[4], "Silver");
    EXPECT_EQ(Label("Season", "Header/Number"), std::to_string(Current().number));

    ASSERT_TRUE(Open("Rating"));
    EXPECT_EQ(Label("Rating", "Values/Rating"), "480");
    EXPECT_EQ(Label("Rating", "Values/Division"), "Silver II");
    EXPECT_EQ(Label("Rating", "Values/League"), "Silver");
    const auto instance = Corvel::Forms::GUIFormManagerUtils::FindFormInstance(Form("Rating"));
    ASSERT_TRUE(instance);
    const Engine::Transform* boards = instance->transform().Find("Boards/List");
    ASSERT_NE(boards, nullptr);
    std::vector<std::string> names;
    // Walks the direct children of the list, since the boards are looked up by node and not by
    // view type. Inactive children are left out, as they are not shown.
    for (int32_t i = 0; i < boards->childCount(); ++i) {
        const Engine::Transform* title = boards->GetChild(i).Find("Title");
        const auto* label = title != nullptr ? title->sceneNode().GetComponent<Engine::WidgetLabel>() : nullptr;
        if (label != nullptr && boards->GetChild(i).sceneNode().activeSelf()) names.push_back(label->text());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"World", "Country"}));
}

// A record kind of the test's own.
class Record : public Corvel::Brolt::ServerItem {};

// The array is wrapped in an object because the parser's result is a Hash, and "rows" is then read
// back from it. The list is returned by value, so it outlives the parsed holder.
Corvel::Json::JsonList RecordRows(const char* json) {
    auto holder = Corvel::Json::Hash::FromString(std::string(R"({"rows": )") + json + "}");
    return *holder->Get("rows")->As<Corvel::Json::JsonListPtr>();
}

TEST_F(ProgressionViewsTest, AServerItemViewRaisesItemRemovedForItsOwnRecordOnly) {
    using Corvel::Brolt::ServerItems;
    ServerItems::SetItems<Record>(RecordRows(R"([{"id": "a"}, {"id": "b"}])"));
    // A reference to the live list, not a snapshot, so records[0] further down is the record that
    // was loaded last.
    const auto& records = ServerItems::GetItems<Record>();
    ASSERT_EQ(records.size(), 2u);
    auto& view = View<Corvel::Brolt::GUIItemViewServerItem>();
    view.SetItem(Engine::Any(std::static_pointer_cast<Corvel::Brolt::ServerItem>(records[0])));
    EXPECT_EQ(view.id(), "a");
    EXPECT_TRUE(view.exists());
    int32_t raised = 0;
    view.itemRemoved.Add([&raised] { ++raised; });
    // The new list lacks "b" but still has "a". The view holds "a", so the loss of the other
    // record must not be reported to it.
    ServerItems::SetItems<Record>(RecordRows(R"([{"id": "a"}])"));
    EXPECT_EQ(raised, 0);
    ServerItems::RemoveItem<Record>("a");
    EXPECT_EQ(raised, 1);
    // The view still holds the removed record and can answer for it, but reports that it no longer
    // exists.
    EXPECT_FALSE(view.exists());
    // A disabled view hears nothing.
    ServerItems::SetItems<Record>(RecordRows(R"([{"id": "a"}])"));
    view.SetItem(Engine::Any(std::static_pointer_cast<Corvel::Brolt::ServerItem>(records[0])));
    // Disabled before the list is emptied: its own record does go away, yet the count must stay at
    // 1.
    view.set_enabled(false);
    ServerItems::SetItems<Record>(RecordRows("[]"));
    EXPECT_EQ(raised, 1);
}

}  // namespace ProgressionViewsTests
