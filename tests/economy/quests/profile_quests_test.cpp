/*
 * Checks how profile quests, tutorial groups and main quests are built from profile JSON, and how
 * claims and skips reach the server. The fixture writes the items, sets the season's divisions,
 * syncs the server clock to a fixed instant and builds the modules and a profile. A test reloads
 * them all from one JSON text and then reads the quest objects directly, through view components
 * or through lock conditions. Claims are answered by a scripted server, and a warning logged for a
 * deliberately unknown reward type reveals whether the reply's rewards were processed. Quest
 * lists, divisions and the custom action event are reached through static members, so teardown
 * resets what would otherwise leak into the next test.
 */
#include "economy/quests/profile_quests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "core/json/hash.h"
#include "core/security/sync_time.h"
#include "economy/prices/payment_data.h"
#include "economy/quests/gui_view_quests.h"
#include "economy/quests/quest_data.h"
#include "economy/ranks/player_rank_utils.h"
#include "economy/rewards/reward_data.h"
#include "economy/rewards/rewards.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_entry.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/reflect/registry.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/profile.h"
#include "server/profile_data.h"
#include "server/profile_lockers.h"
#include "server/server_command.h"
#include "server/server_items.h"
#include "server/support/scripted_game_server.h"
#include "support/item_data_test.h"

namespace ProfileQuestsTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::CompletableUtils;
using Corvel::Brolt::GameServer;
using Corvel::Brolt::GameServerCommandInfo;
using Corvel::Brolt::GUIViewQuests;
using Corvel::Brolt::MainQuest;
using Corvel::Brolt::MainQuestData;
using Corvel::Brolt::PlayerRankUtils;
using Corvel::Brolt::Profile;
using Corvel::Brolt::ProfileQuestData;
using Corvel::Brolt::ProfileQuests;
using Corvel::Brolt::QuestTypeInfo;
using Corvel::Brolt::QuestUtils;
using Corvel::Brolt::ServerItems;
using Corvel::Brolt::ServerProfileData;
using Corvel::Brolt::TutorialQuestGroupInfo;
using Corvel::Json::Hash;
using ServerTests::ScriptedGameServer;

// Start times in the tests are offsets from this instant, and the server timer is synced to it, so
// results do not hang on the date of the run. An offset of 30 gives 03:04:35 and one of -30 gives
// 03:03:35.
const Engine::DateTime kNow(2030, 1, 2, 3, 4, 5, Engine::DateTimeKind::Utc);

// "startedAt" `seconds` from kNow.
std::string At(int seconds) { return kNow.AddSeconds(seconds).ToString("O"); }

// The completed kind of lock condition: 1 while the completable item's entry is completed.
class CompletedLocker : public Corvel::Brolt::ProfileLocker {
public:
    // The cast gives null for a null item as well as for one that cannot be completed, and both
    // count as progress 0. Against a condition with count 1, a completed item's progress of 1 is
    // enough and 0 is not.
    int32_t GetCurrentProgress(const Corvel::DB::DBItem* item) override {
        const auto* completable = dynamic_cast<const Corvel::Brolt::ICompletable*>(item);
        return completable != nullptr && CompletableUtils::IsCompleted(*completable) ? 1 : 0;
    }
};

// Makes the locker available to the reflection registry. The module and class names must match the
// type string in the prefab written by SetUp, or the prefab's component could not be resolved.
void RegisterQuestTestTypes() {
    Engine::Reflect::Registry::RegisterLibrary("quest tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("QuestTests");
        Engine::ComponentClass<CompletedLocker>(module, "QuestTests.CompletedLocker")
            .Base<Corvel::Brolt::ProfileLocker>();
    });
}

// Quest types Race and Flip, tutorial groups G0..G3 (index 0..3), the case Box, the currency
// Coins, divisions Silver2 and Gold1 in the season (start 450 and 800) and Old outside it, and
// the three commands.
class ProfileQuestsTest : public TestSupport::ItemDataTest {
protected:
    // Types, clock and static state are prepared first, then the item records, then the divisions,
    // and the modules last, because the modules take their command items from the records.
    void SetUp() override {
        ItemDataTest::SetUp();
        RegisterQuestTestTypes();
        // Quest start times are measured against this timer. It is synced anew for each test, and
        // checks on seconds allow a tolerance of 0.5.
        Corvel::SyncTime::serverTimer().Sync(kNow);
        GameServer::Reset();
        AppModules::Reset();
        ServerItems::Reset();
        constexpr const char* kCommand = "Corvel.Brolt.GameServerCommandInfo,Corvel.Brolt";
        constexpr const char* kGroup = "Corvel.Brolt.TutorialQuestGroupInfo,Corvel.Brolt";
        constexpr const char* kDivision = "Corvel.Brolt.GameDivisionInfo,Corvel.Brolt";
        WriteItem("Items/Race", "Corvel.Brolt.QuestTypeInfo,Corvel.Brolt", "Race");
        // Flip alone has the custom action flag, so the tests can tell whether the flag affects
        // raising the action event.
        WriteItem("Items/Flip", "Corvel.Brolt.QuestTypeInfo,Corvel.Brolt", "Flip", R"({"hasCustomAction": true})");
        // The number in a group's name equals its index, which lets the tutorial test find group i
        // by name and expect it at position i.
        for (int i = 0; i < 4; ++i) {
            const std::string name = "G" + std::to_string(i);
            WriteItem("Items/" + name, kGroup, name, R"({"index": )" + std::to_string(i) + "}");
        }
        WriteItem("Items/Box", "Corvel.Brolt.GameCaseInfo,Corvel.Brolt", "Box");
        WriteItem("Items/Coins", "Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt", "Coins", R"({"absoluteRatio": 1})");
        WriteItem("Items/Silver2", kDivision, "Silver2");
        WriteItem("Items/Gold1", kDivision, "Gold1");
        // Old is a valid division item that is left out of the season list below, so a main quest
        // can name a division that has no start rating.
        WriteItem("Items/Old", kDivision, "Old");
        WriteItem("Items/Claim", kCommand, "Claim", R"({"commandName": "claimQuest"})");
        WriteItem("Items/Skip", kCommand, "Skip", R"({"commandName": "skipQuest"})");
        WriteItem("Items/ClaimMain", kCommand, "ClaimMain", R"({"commandName": "claimMainQuest"})");
        WriteItem("Items/Completed", "Corvel.Brolt.ProfileLockerInfo,Corvel.Brolt", "Completed");
        // The prefab shares the path of the Completed item, and its single component is the locker
        // registered above. This is how a lock condition naming "Completed" ends up in
        // CompletedLocker.
        Write("Items/Completed@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": "L",
                 "components": [{"type": "QuestTests.CompletedLocker,QuestTests"}]}])");
        std::string list = "[";
        int32_t guid = 0;
        for (const char* name : {"Race", "Flip", "G0", "G1", "G2", "G3", "Box", "Coins", "Silver2", "Gold1", "Old",
                                 "Claim", "Skip", "ClaimMain", "Completed"}) {
            // The counter is still 0 for the first name, so no comma precedes it; Race becomes
            // "q1" and Flip "q2".
            if (guid > 0) list += ",";
            list += std::string(R"({"name": ")") + name + R"(", "path": "Items/)" + name + R"(", "guid": "q)" +
                    std::to_string(++guid) + "\"}";
        }
        WriteLoader(list + "]");
        Corvel::Brolt::SeasonDivisions divisions;
        for (const char* division : {R"({"name": "Silver2", "rating": 450})", R"({"name": "Gold1", "rating": 800})"}) {
            auto data = std::make_shared<Corvel::Brolt::SeasonDivisionData>();
            data->Decode(Hash::FromString(division));
            divisions.push_back(data);
        }
        // The divisions are kept in static state, which TearDown clears with
        // PlayerRankUtils::Reset.
        PlayerRankUtils::ReloadDivisions(divisions);

        server_ = &Engine::SceneNode::Create("Server").AddComponent<ScriptedGameServer>();
        Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
        root.AddComponent<AppModules>();
        // Module attaches the new node to the AppModules instance, so the root must already carry
        // that component.
        quests_ = &Module<ProfileQuests>("ProfileQuests");
        quests_->claimRewardCommand = Item<GameServerCommandInfo>("Claim");
        quests_->skipQuestCommand = Item<GameServerCommandInfo>("Skip");
        main_ = &Module<MainQuest>("MainQuest");
        main_->claimRewardCommand = Item<GameServerCommandInfo>("ClaimMain");
        Engine::SceneNode& profileNode = Engine::SceneNode::Create("Profile");
        // The node is inactive while the component is added and is switched on afterwards, so
        // activation takes place with profile_ already set and the quest modules in place.
        profileNode.SetActive(false);
        profile_ = &profileNode.AddComponent<Profile>();
        profileNode.SetActive(true);
    }
    void TearDown() override {
        // A test's handler captures a local vector by reference, so it must not outlive that test.
        ProfileQuests::startCustomQuestAction.Clear();
        ServerItems::Reset();
        PlayerRankUtils::Reset();
        Profile::Reset();
        GameServer::Reset();
        AppModules::Reset();
        ItemDataTest::TearDown();
    }
    // Creates a module node under the root and parents it before adding the component.
    // AppModules::instance() must exist by then.
    template <typename T>
    T& Module(const char* name) {
        Engine::SceneNode& node = Engine::SceneNode::Create(name);
        node.transform().SetParent(&AppModules::instance()->sceneNode().transform());
        return node.AddComponent<T>();
    }
    template <typename T>
    static Engine::Ref<T> Item(const char* name) {
        return Corvel::DB::DBList::GetItem<T>(name);
    }
    // Every loader of the two modules and the profile's own fields over `json`.
    void Reload(const std::string& json) {
        // The same data goes to all three loaders. The profile's own fields come first, so the
        // best rating is in place when the main quests, which measure their steps by it, are
        // loaded.
        const ServerProfileData data(Hash::FromString(json), "player");
        Profile::CommonDataLoader(profile_).Reload(false, data);
        quests_->Reload(false, data);
        main_->Reload(false, data);
    }
    std::vector<std::string> Sent() const {
        std::vector<std::string> sent;
        for (const auto& command : server_->sent()) {
            // Works on a copy, so the commands recorded by the server keep their message id and
            // can still be inspected afterwards.
            auto body = std::make_shared<Hash>(*command->data);
            body->Remove("messageGuid");
            sent.push_back(command->commandName + " " + body->ToString());
        }
        return sent;
    }

    ScriptedGameServer* server_ = nullptr;
    ProfileQuests* quests_ = nullptr;
    MainQuest* main_ = nullptr;
    Profile* profile_ = nullptr;
};

TEST_F(ProfileQuestsTest, QuestObjectsDecodeWithTheirDefaultsAndReloadInPlaceById) {
    struct Case {
        const char* label;
        std::string fields;
        const char* rewardItem;
        int32_t rewardCount;
        bool started;
        float secondsBeforeStart;
        const char* type;
    };
    // Each case adds its fields to a shared base of 5 total and 2 current steps. A reward record
    // supplies its own count, while a plain "reward" name and a missing reward both give count 1,
    // the latter without an item. A missing start time counts as started, and a type that names no
    // item gives a null type.
    const Case cases[] = {
        {"a reward record", R"("rewardData": {"item": "Coins", "count": 50}, "questType": "Race")", "Coins", 50, true,
         0, "Race"},
        {"a case reward", R"("reward": "Box", "questType": "Flip")", "Box", 1, true, 0, "Flip"},
        {"no reward", R"("questType": "Race")", "", 1, true, 0, "Race"},
        {"a start ahead", R"("startedAt": ")" + At(30) + R"(", "questType": "Race")", "", 1, false, 30, "Race"},
        {"a start behind", R"("startedAt": ")" + At(-30) + R"(", "questType": "Race")", "", 1, true, 0, "Race"},
        {"an unknown type", R"("questType": "Wheelie")", "", 1, true, 0, ""},
    };
    std::string array = "[";
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (i > 0) array += ",";
        array +=
            R"({"id": "q)" + std::to_string(i) + R"(", "totalSteps": 5, "currentSteps": 2, )" + cases[i].fields + "}";
    }
    array += "]";
    Reload(R"({"quests": )" + array + "}");
    const auto& quests = ProfileQuests::quests();
    ASSERT_EQ(quests.size(), std::size(cases));
    // Addresses are kept to prove later that a reload reuses the objects rather than building new
    // ones.
    std::vector<const ProfileQuestData*> objects;
    std::vector<std::string> actionTypes;
    // The unknown type reaches the handler as null and is recorded as "none".
    ProfileQuests::startCustomQuestAction.Add([&actionTypes](const Engine::Ref<QuestTypeInfo>& type) {
        actionTypes.push_back(type ? type->name() : "none");
    });
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.label);
        const ProfileQuestData& quest = *quests[i];
        objects.push_back(&quest);
        EXPECT_EQ(quest.id(), "q" + std::to_string(i));
        EXPECT_EQ(quest.totalSteps(), 5);
        EXPECT_EQ(quest.currentSteps(), 2);
        EXPECT_FALSE(quest.canSkip());
        EXPECT_EQ(quest.rewardData()->item() ? quest.rewardData()->item()->name() : std::string(), c.rewardItem);
        EXPECT_EQ(quest.rewardData()->count(), c.rewardCount);
        EXPECT_EQ(QuestUtils::IsStarted(quest), c.started);
        // A start 30 seconds behind gives 0 rather than -30: the wait does not go negative.
        EXPECT_NEAR(QuestUtils::GetSecondsBeforeStart(quest), c.secondsBeforeStart, 0.5f);
        EXPECT_EQ(quest.questType() ? quest.questType()->name() : std::string(), c.type);
        // A profile quest never runs out.
        EXPECT_FALSE(QuestUtils::IsFinished(quest));
        // Although the quest has no end, the time left must be an ordinary finite positive number,
        // not infinity.
        EXPECT_TRUE(std::isfinite(QuestUtils::GetSecondsBeforeFinish(quest)));
        EXPECT_GT(QuestUtils::GetSecondsBeforeFinish(quest), 0);
        quests_->StartCustomAction(quests[i]);
    }
    // The event is raised for each quest, including the Race ones whose type lacks the custom
    // action flag and the one with no type.
    EXPECT_EQ(actionTypes, (std::vector<std::string>{"Race", "Flip", "Race", "Race", "Race", "none"}));
    // The same ids in another order: the same objects, the new order, the new values; a
    // reward record held by a view is refilled.
    const std::shared_ptr<Corvel::Brolt::CustomRewardData> held = quests[1]->rewardData();
    // Until this reload q1's reward was Box with count 1. The record held since before must
    // afterwards read Coins and 7, which shows that it is refilled and not replaced.
    Reload(R"({"quests": [{"id": "q1", "currentSteps": 4, "totalSteps": 4, "canSkip": true,
                           "rewardData": {"item": "Coins", "count": 7}},
                          {"id": "q0"}]})");
    // The list was bound by reference, so it shows the new content without being fetched again; q2
    // to q5, absent from the new profile, are gone.
    ASSERT_EQ(quests.size(), 2u);
    EXPECT_EQ(quests[0].get(), objects[1]);
    EXPECT_EQ(quests[1].get(), objects[0]);
    EXPECT_TRUE(quests[0]->canSkip());
    // With 4 of 4 steps q1 now counts as completed; before it stood at 2 of 5.
    EXPECT_TRUE(quests[0]->completed());
    EXPECT_EQ(held->count(), 7);
    EXPECT_EQ(held->item()->name(), "Coins");
    // q0 arrives with an id alone. The check fails only if it reads as completed while still
    // having steps to do.
    EXPECT_FALSE(quests[1]->completed() && quests[1]->totalSteps() > 0);
}

TEST_F(ProfileQuestsTest, TheTutorialFlagsCompleteTheGroupsBelowTheIndexOrAll) {
    Engine::SceneNode& lockersNode = Engine::SceneNode::Create("Lockers");
    lockersNode.transform().SetParent(&AppModules::instance()->sceneNode().transform());
    Corvel::Brolt::ProfileLockers& lockers = lockersNode.AddComponent<Corvel::Brolt::ProfileLockers>();
    struct Case {
        const char* profile;
        std::vector<bool> completed;
    };
    // A group is completed when its index is below tutorialQuestIndex: index 3 completes G0, G1
    // and G2 but not G3. The completed flag overrides this, so even index 0 then completes all
    // four.
    const Case cases[] = {
        {"{}", {false, false, false, false}},
        {R"({"tutorialQuestIndex": 0, "tutorialQuestsCompleted": false})", {false, false, false, false}},
        {R"({"tutorialQuestIndex": 1})", {true, false, false, false}},
        {R"({"tutorialQuestIndex": 3})", {true, true, true, false}},
        {R"({"tutorialQuestIndex": 0, "tutorialQuestsCompleted": true})", {true, true, true, true}},
    };
    // Entries exist before any reload, in registry order, and start not completed.
    ASSERT_EQ(quests_->questGroups().size(), 4u);
    for (const auto& [info, entry] : quests_->questGroups()) EXPECT_FALSE(entry->completed());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        Reload(c.profile);
        for (int i = 0; i < 4; ++i) {
            const Engine::Ref<TutorialQuestGroupInfo> group =
                Item<TutorialQuestGroupInfo>(("G" + std::to_string(i)).c_str());
            // The groups keep registry order, which here is also index order, so position i must
            // hold group i.
            EXPECT_EQ(quests_->questGroups()[static_cast<size_t>(i)].first, group.get());
            EXPECT_EQ(group->GetEntry(), quests_->GetEntry(group.get()));
            // The state is read in two ways, directly here and below through a lock condition, and
            // both must agree with the table.
            EXPECT_EQ(CompletableUtils::IsCompleted(*group), c.completed[static_cast<size_t>(i)]);
            Corvel::Brolt::ItemLockData condition;
            // "lock" names the Completed item, whose prefab holds the test locker, and "item"
            // names the group to ask about. With count 1 the condition is met exactly when the
            // locker reports 1.
            condition.Decode(
                Hash::FromString(R"({"lock": "Completed", "item": "G)" + std::to_string(i) + R"(", "count": 1})"));
            EXPECT_EQ(lockers.IsLockItemCompleted(condition), c.completed[static_cast<size_t>(i)]);
        }
    }
    // A null group gives a null entry rather than a failure.
    EXPECT_EQ(quests_->GetEntry(nullptr), nullptr);
}

TEST_F(ProfileQuestsTest, TheNextQuestIsTheSoonestOfThoseNotStartedAndTheEarlierOnATie) {
    Engine::SceneNode& node = Engine::SceneNode::Create("Quests");
    // The view is not attached to the module root; it finds the quest module by itself, as the
    // last check of this test confirms.
    GUIViewQuests& view = node.AddComponent<GUIViewQuests>();
    struct Case {
        const char* label;
        std::vector<int> starts;
        const char* next;
        float seconds;
    };
    // Starts are seconds relative to the synced time. A start at 0 already counts as started. With
    // 600, 90 and 300 the second quest wins at 90 seconds, and with -5, 200 and 200 the first is
    // skipped and the earlier of the equal two, q1, is chosen.
    const Case cases[] = {
        {"every quest started", {-10, 0, -600}, nullptr, 0},
        {"one ahead", {-10, 120, -600}, "q1", 120},
        {"the soonest of three ahead", {600, 90, 300}, "q1", 90},
        {"a tie", {-5, 200, 200}, "q1", 200},
        {"no quests", {}, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string array = "[";
        for (size_t i = 0; i < c.starts.size(); ++i) {
            if (i > 0) array += ",";
            array += R"({"id": "q)" + std::to_string(i) + R"(", "startedAt": ")" + At(c.starts[i]) + "\"}";
        }
        Reload(R"({"quests": )" + array + "]}");
        EXPECT_EQ(view.profileQuests().size(), c.starts.size());
        const std::shared_ptr<ProfileQuestData> next = view.nextQuest();
        // Null on either side becomes "none", so a missing quest and an expected absence compare
        // as plain strings.
        EXPECT_EQ(next ? next->id() : std::string("none"), c.next ? c.next : "none");
        EXPECT_EQ(view.waitForNextQuest(), c.next != nullptr);
        EXPECT_NEAR(view.secondsBeforeNextQuest(), c.seconds, 0.5f);
    }
    EXPECT_EQ(view.profileQuestsModule().get(), quests_);
}

TEST_F(ProfileQuestsTest, MainQuestsMeasureTheBestRatingAgainstTheSeasonsStartRating) {
    Engine::SceneNode& node = Engine::SceneNode::Create("MainQuests");
    Corvel::Brolt::GUIViewMainQuest& view = node.AddComponent<Corvel::Brolt::GUIViewMainQuest>();
    // The current rating of 300 and the best of 450 differ on purpose: measured by the current
    // one, m0 would stand at 300 of 450 and not be completed.
    Reload(R"({"globalRating": 300, "maxRating": 450, "mainQuests": [
        {"id": "m0", "division": "Silver2", "rewardData": {"item": "Coins", "count": 70}},
        {"id": "m1", "division": "Gold1", "reward": "Box"},
        {"id": "m2", "division": "Old"},
        {"id": "m3", "division": "Nowhere"}]})");
    struct Case {
        int32_t total;
        bool completed;
        const char* item;
        int32_t count;
    };
    // Silver2 starts at 450, and reaching exactly that completes m0. Gold1 needs 800, so m1 stays
    // open. Old has no season data and Nowhere is no item at all; both give a total of 0, which
    // 450 already meets.
    const Case cases[] = {{450, true, "Coins", 70}, {800, false, "Box", 1}, {0, true, "", 1}, {0, true, "", 1}};
    const auto& quests = view.quests();
    ASSERT_EQ(quests.size(), std::size(cases));
    for (size_t i = 0; i < quests.size(); ++i) {
        SCOPED_TRACE(quests[i]->id());
        EXPECT_EQ(quests[i]->totalSteps(), cases[i].total);
        // The best rating ever, not the current one.
        EXPECT_EQ(quests[i]->currentSteps(), 450);
        EXPECT_EQ(quests[i]->completed(), cases[i].completed);
        EXPECT_EQ(quests[i]->rewardData()->item() ? quests[i]->rewardData()->item()->name() : std::string(),
                  cases[i].item);
        EXPECT_EQ(quests[i]->rewardData()->count(), cases[i].count);
    }
    // An unknown division leaves the quest in the list, only without division info.
    EXPECT_FALSE(quests[3]->divisionInfo());
    EXPECT_EQ(view.module().get(), main_);
}

TEST_F(ProfileQuestsTest, ClaimsSendTheQuestIdAndShowTheRewardsOfASuccessfulReplyOnly) {
    // The reply's rewards are handled by this module, and the unknown type "Nothing" makes it log
    // a warning. The number of warnings therefore tells how many replies had their rewards shown.
    Module<Corvel::Brolt::Rewards>("Rewards");
    Reload(R"({"quests": [{"id": "q0"}], "mainQuests": [{"id": "m0", "division": "Silver2"}]})");
    bool succeed = true;
    ScriptedGameServer::Script script;
    // The flag is captured by reference, so changing it later switches the replies of the script
    // already installed. It must outlive the script's last use in this test.
    script.reply = [&succeed](const Corvel::Server::ServerCommand&) {
        return ScriptedGameServer::Json(succeed
                                            ? R"({"result": true, "reward": {"rewardItems": [{"type": "Nothing"}]}})"
                                            : R"({"result": false, "reward": {"rewardItems": [{"type": "Nothing"}]}})");
    };
    // The same script answers all three commands, so the skip's reply carries rewards too and only
    // its handling differs.
    for (const char* name : {"claimQuest", "claimMainQuest", "skipQuest"}) server_->ScriptCommand(name, script);
    const char* warning = "Unknown reward item type: \"Nothing\"";
    quests_->ClaimReward(ProfileQuests::quests()[0]);
    player.Step();
    EXPECT_EQ(Count(Engine::LogType::Warning, warning), 1);
    main_->ClaimMainQuestReward(MainQuest::quests()[0]);
    player.Step();
    EXPECT_EQ(Count(Engine::LogType::Warning, warning), 2);
    // The skip has no callback: its reply's rewards are not shown.
    quests_->SkipQuest(ProfileQuests::quests()[0]);
    player.Step();
    EXPECT_EQ(Count(Engine::LogType::Warning, warning), 2);
    // From here the replies report failure but still contain the same reward, so an unchanged
    // count of 2 shows that the result flag, not the presence of rewards, decides.
    succeed = false;
    quests_->ClaimReward(ProfileQuests::quests()[0]);
    main_->ClaimMainQuestReward(MainQuest::quests()[0]);
    player.Step();
    EXPECT_EQ(Count(Engine::LogType::Warning, warning), 2);
    // Five commands in the order of the calls: the three successful ones, then the two refused
    // claims. Both kinds of claim use the same "questId" key.
    EXPECT_EQ(Sent(), (std::vector<std::string>{R"(claimQuest {"questId":"q0"})", R"(claimMainQuest {"questId":"m0"})",
                                                R"(skipQuest {"questId":"q0"})", R"(claimQuest {"questId":"q0"})",
                                                R"(claimMainQuest {"questId":"m0"})"}));
    // Index 2 is the skip, third in the list above.
    EXPECT_FALSE(server_->sent()[2]->callback);
    // Nothing to claim sends nothing.
    quests_->ClaimReward(nullptr);
    // The count is still five, so the claim with a null quest returned without sending.
    EXPECT_EQ(server_->sent().size(), 5u);
}

}  // namespace ProfileQuestsTests
