/*
 * Hands clan data to the clans module and reads back the quests, rewards and slots that the clan
 * quests module makes of it. The row helpers build JSON with times counted in minutes from one
 * fixed moment, so the expected order can be read from the numbers. The fixture places both
 * modules under the module root and counts the change events. Modules, server items and events are
 * static state, so they are reset before and after each test. The tests cover field defaults,
 * sorting, the identity of records over reloads and the loss of the clan.
 */
#include "social/clans/clan_quests.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "core/json/hash.h"
#include "economy/quests/quest_data.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/date_time.h"
#include "server/game_server.h"
#include "server/server_items.h"
#include "social/clans/clans.h"
#include "support/item_data_test.h"

namespace ClanQuestsTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::ClanQuestData;
using Corvel::Brolt::ClanQuestRewardData;
using Corvel::Brolt::ClanQuests;
using Corvel::Brolt::ClanQuestSlotData;
using Corvel::Brolt::Clans;
using Corvel::Brolt::ServerItems;
using Corvel::Json::Hash;
using Engine::DateTime;

// Minutes are added as seconds, so values above 59 carry into the hour: At(60) is 11:00, which
// QuestRow needs for its end time.
DateTime At(int minute) { return DateTime(2026, 5, 1, 10, 0, 0, Engine::DateTimeKind::Utc).AddSeconds(minute * 60.0); }
// The "O" format is the round-trip form of a date, which lets a parsed field be compared with
// At(minute) for exact equality.
std::string Text(int minute) { return At(minute).ToString("O"); }

// A null item gives an empty name, so a missing quest type or reward item can stand as "" in the
// expected values.
std::string NameOf(const Corvel::DB::IDBItem* item) { return item != nullptr ? item->name() : std::string(); }

// A quest row of the clan data: created at minute `created`.
std::string QuestRow(const std::string& id, int created, int current, const std::string& type = "QRace") {
    // A quest starts when it is created and ends 60 minutes later: QuestRow("q1", 1, 2) runs from
    // 10:01 to 11:01 with 2 of 10 steps done. The total of 10 and the experience of 40 are fixed
    // here, and the slot test expects those numbers.
    return R"({"_id": ")" + id + R"(", "createdAt": ")" + Text(created) + R"(", "startedAt": ")" + Text(created) +
           R"(", "finishedAt": ")" + Text(created + 60) + R"(", "questType": ")" + type +
           R"(", "totalSteps": 10, "currentSteps": )" + std::to_string(current) +
           R"(, "rewardExperience": 40, "reward": {"item": "Coins", "count": 100}})";
}

// A reward row has no start, end, current steps or experience, so a slot built from one has to
// fill in those values itself.
std::string RewardRow(const std::string& id, int created) {
    return R"({"_id": ")" + id + R"(", "createdAt": ")" + Text(created) +
           R"(", "questType": "QWin", "totalSteps": 3, "reward": {"item": "Coins", "count": 150}})";
}

// The quest types QRace and QWin, the case Box and the currency Coins; the clans module and the
// clan quests module under the module root.
class ClanQuestsTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        ItemDataTest::SetUp();
        Corvel::Brolt::GameServer::Reset();
        AppModules::Reset();
        ServerItems::Reset();
        // The events are cleared before the handler is added at the end of SetUp; a reset after
        // that would drop the handler and leave the counter at 0.
        Clans::ResetEvents();
        ClanQuests::ResetEvents();
        WriteItem("Items/QRace", "Corvel.Brolt.QuestTypeInfo,Corvel.Brolt", "QRace");
        WriteItem("Items/QWin", "Corvel.Brolt.QuestTypeInfo,Corvel.Brolt", "QWin");
        WriteItem("Items/Box", "Corvel.Brolt.GameCaseInfo,Corvel.Brolt", "Box");
        WriteItem("Items/Coins", "Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt", "Coins", R"({"absoluteRatio": 1})");
        WriteLoader(R"([{"name": "QRace", "path": "Items/QRace", "guid": "cq1"},
                        {"name": "QWin", "path": "Items/QWin", "guid": "cq2"},
                        {"name": "Box", "path": "Items/Box", "guid": "cq3"},
                        {"name": "Coins", "path": "Items/Coins", "guid": "cq4"}])");
        // The root comes first because Module reads AppModules::instance() to find the parent for
        // its node.
        Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
        root.AddComponent<AppModules>();
        clans_ = &Module<Clans>("Clans");
        quests_ = &Module<ClanQuests>("ClanQuests");
        // The handler captures this fixture, so it must be gone before the fixture is; TearDown
        // clears the events as its first step.
        ClanQuests::questChanged.Add([this] { ++changes_; });
    }
    void TearDown() override {
        ClanQuests::ResetEvents();
        Clans::ResetEvents();
        ServerItems::Reset();
        AppModules::Reset();
        Corvel::Brolt::GameServer::Reset();
        ItemDataTest::TearDown();
    }
    template <typename T>
    T& Module(const char* name) {
        Engine::SceneNode& node = Engine::SceneNode::Create(name);
        // The parent is set before the component is added, so the module already sits under the
        // root when it comes to life.
        node.transform().SetParent(&AppModules::instance()->sceneNode().transform());
        return node.AddComponent<T>();
    }
    // The clans module takes a server object with this clan data (none for "").
    void SetClan(const std::string& quests, const std::string& rewards) {
        // Both arguments are rows joined by commas, without brackets. An empty string gives an
        // empty list inside a clan that still exists, which is not the same as having no clan.
        const std::string clan = R"({"clanData": {"_id": "c1", "clanName": "Riders", "quests": [)" + quests +
                                 R"(], "questRewards": [)" + rewards + "]}}";
        clans_->SetCurrentClan(Hash::FromString(clan));
    }
    std::vector<std::string> QuestIds() const {
        std::vector<std::string> ids;
        for (const auto& quest : quests_->quests()) ids.push_back(quest->id());
        return ids;
    }

    // Neither module is owned here; the pointers refer to components on the scene nodes made in
    // SetUp.
    Clans* clans_ = nullptr;
    ClanQuests* quests_ = nullptr;
    // Counts the questChanged events since SetUp; a test that loads more than once compares it
    // with an earlier value.
    int changes_ = 0;
};

TEST_F(ClanQuestsTest, RecordsReadEveryKeyAndDefaultTheMissingOnes) {
    struct Case {
        const char* what;
        std::string row;
        const char* id;
        DateTime created;
        DateTime started;
        DateTime finished;
        const char* type;
        int32_t total;
        int32_t experience;
        int32_t current;
        const char* rewardItem;
        int32_t rewardCount;
    };
    const Case cases[] = {
        {"every key, the id as \"id\"",
         R"({"id": "q1", "createdAt": ")" + Text(1) + R"(", "startedAt": ")" + Text(2) + R"(", "finishedAt": ")" +
             Text(3) + R"(", "questType": "QRace", "totalSteps": 50, "rewardExperience": 40, "currentSteps": 7,
             "rewardData": {"item": "Coins", "count": 100}})",
         "q1", At(1), At(2), At(3), "QRace", 50, 40, 7, "Coins", 100},
        {"\"_id\" and \"reward\" in place of \"rewardData\"",
         R"({"_id": "q2", "questType": "QWin", "reward": {"item": "Coins", "count": 30}})", "q2", DateTime::MinValue,
         DateTime::MinValue, DateTime::MinValue, "QWin", 0, 0, 0, "Coins", 30},
        {"\"rewardData\" wins over \"reward\"",
         R"({"id": "q3", "rewardData": {"item": "Box", "count": 2}, "reward": {"item": "Coins", "count": 30}})", "q3",
         DateTime::MinValue, DateTime::MinValue, DateTime::MinValue, "", 0, 0, 0, "Box", 2},
        {"a case named by \"reward\"", R"({"id": "q4", "reward": "Box"})", "q4", DateTime::MinValue, DateTime::MinValue,
         DateTime::MinValue, "", 0, 0, 0, "Box", 1},
        {"nothing but the id, an unknown type and an unreadable date",
         R"({"id": "q5", "questType": "Wheelie", "createdAt": "soon"})", "q5", DateTime::MinValue, DateTime::MinValue,
         DateTime::MinValue, "", 0, 0, 0, "", 1},
    };
    std::string rows;
    // The separator goes in front of each row but the first, so the joined text is a valid list
    // body.
    for (const Case& c : cases) rows += (rows.empty() ? "" : ",") + c.row;
    SetClan(rows, "");
    ASSERT_EQ(quests_->quests().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each record is looked up by id because the list is sorted by creation time: the four
        // rows without a readable date have the minimum date and come before q1, although q1 is
        // sent first.
        std::shared_ptr<ClanQuestData> quest;
        for (const auto& record : quests_->quests())
            if (record->id() == c.id) quest = record;
        ASSERT_NE(quest, nullptr);
        EXPECT_EQ(quest->createdAt(), c.created);
        EXPECT_EQ(quest->startedAt(), c.started);
        EXPECT_EQ(quest->finishedAt(), c.finished);
        EXPECT_EQ(NameOf(quest->questType().get()), c.type);
        EXPECT_EQ(quest->totalSteps(), c.total);
        EXPECT_EQ(quest->rewardExperience(), c.experience);
        EXPECT_EQ(quest->currentSteps(), c.current);
        // A reward object exists even for q5, whose row names none. It then has no item but a
        // count of 1, while the other missing numbers become 0.
        ASSERT_NE(quest->rewardData(), nullptr);
        EXPECT_EQ(NameOf(quest->rewardData()->item().get()), c.rewardItem);
        EXPECT_EQ(quest->rewardData()->count(), c.rewardCount);
    }

    // A reward fills its four fields; a bare one has the minimum date.
    SetClan("", RewardRow("r1", 5) + R"(, {"id": "r2"})");
    ASSERT_EQ(quests_->questRewards().size(), 2u);
    // r2 has no date and so counts as the oldest; it moves ahead of r1 although the server sent it
    // second.
    const ClanQuestRewardData& bare = *quests_->questRewards()[0];
    const ClanQuestRewardData& full = *quests_->questRewards()[1];
    EXPECT_EQ(bare.id(), "r2");
    EXPECT_EQ(bare.createdAt(), DateTime::MinValue);
    EXPECT_EQ(bare.questType(), nullptr);
    EXPECT_EQ(bare.totalSteps(), 0);
    EXPECT_EQ(full.id(), "r1");
    EXPECT_EQ(full.createdAt(), At(5));
    EXPECT_EQ(NameOf(full.questType().get()), "QWin");
    EXPECT_EQ(full.totalSteps(), 3);
    EXPECT_EQ(NameOf(full.rewardData()->item().get()), "Coins");
    EXPECT_EQ(full.rewardData()->count(), 150);
}

TEST_F(ClanQuestsTest, SlotsListTheRewardsOldestFirstThenTheQuests) {
    // The server's order is not the time order; equal times keep the server's order.
    SetClan(QuestRow("q3", 20, 4) + "," + QuestRow("q0", 10, 0, "QWin") + "," + QuestRow("q1", 20, 1),
            RewardRow("r-new", 9) + "," + RewardRow("r-old", 2));
    // The creation minutes arrive as 20, 10, 20. q0 moves to the front, and q3 stays ahead of q1
    // because it was sent first; a sort that is not stable could swap those two.
    EXPECT_EQ(QuestIds(), (std::vector<std::string>{"q0", "q3", "q1"}));
    const auto& slots = quests_->clanQuestSlots();
    ASSERT_EQ(slots.size(), 5u);
    // This compares pointers: the slot shares the record with the module's list and is not a copy
    // of it.
    EXPECT_EQ(slots[0]->questRewardData(), quests_->questRewards()[0]);
    EXPECT_EQ(slots[0]->questRewardData()->id(), "r-old");
    EXPECT_EQ(slots[1]->questRewardData()->id(), "r-new");
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const ClanQuestSlotData& slot = *slots[i];
        EXPECT_TRUE(slot.canClaim());
        EXPECT_EQ(slot.questData(), nullptr);
        EXPECT_EQ(NameOf(slot.questType().get()), "QWin");
        EXPECT_EQ(slot.totalSteps(), 3);
        EXPECT_EQ(slot.currentSteps(), 3);  // a reward is a quest done
        EXPECT_EQ(slot.startedAt(), DateTime::MinValue);
        EXPECT_EQ(slot.finishedAt(), DateTime::MinValue);
        EXPECT_EQ(slot.rewardExperience(), 0);
        EXPECT_EQ(slot.rewardData(), slot.questRewardData()->rewardData());
        EXPECT_EQ(slot.rewardData()->count(), 150);
    }
    for (int i = 2; i < 5; ++i) {
        SCOPED_TRACE(i);
        const ClanQuestSlotData& slot = *slots[i];
        // The two rewards take slots 0 and 1, so slot i belongs to quest i - 2.
        const ClanQuestData& quest = *quests_->quests()[i - 2];
        EXPECT_EQ(slot.questData().get(), &quest);
        EXPECT_FALSE(slot.canClaim());
        EXPECT_EQ(slot.questRewardData(), nullptr);
        EXPECT_EQ(slot.questType(), quest.questType());
        EXPECT_EQ(slot.startedAt(), quest.startedAt());
        EXPECT_EQ(slot.finishedAt(), quest.finishedAt());
        EXPECT_EQ(slot.totalSteps(), 10);
        EXPECT_EQ(slot.currentSteps(), quest.currentSteps());
        EXPECT_EQ(slot.rewardExperience(), 40);
        EXPECT_EQ(slot.rewardData(), quest.rewardData());
    }
    // Slot 3 is the second quest in time order, q3 with 4 steps. The loop above compares slots
    // with quests, and this ties one of them to a number that was sent.
    EXPECT_EQ(slots[3]->currentSteps(), 4);
}

TEST_F(ClanQuestsTest, ReloadsKeepEachRecordAndEveryClanLossEmptiesTheLists) {
    SetClan(QuestRow("q1", 1, 2) + "," + QuestRow("q2", 2, 0), RewardRow("r1", 0));
    // The load brings two quests and a reward but raises the event once, not once per record.
    EXPECT_EQ(changes_, 1);
    // These pointers are kept across the reload so that the later checks can compare objects and
    // not just ids. They also keep the dropped quest alive, so its flag can still be read.
    const std::shared_ptr<ClanQuestData> kept = quests_->quests()[0];
    const std::shared_ptr<ClanQuestData> dropped = quests_->quests()[1];
    const std::shared_ptr<Corvel::Brolt::CustomRewardData> keptReward = kept->rewardData();
    const std::shared_ptr<ClanQuestRewardData> reward = quests_->questRewards()[0];

    // q1 moved on, q2 ran out and q3 took its slot; the reward stays.
    SetClan(QuestRow("q3", 3, 0, "QWin") + "," + R"({"_id": "q1", "createdAt": ")" + Text(1) +
                R"(", "totalSteps": 10, "currentSteps": 6, "reward": {"item": "Box", "count": 4}})",
            RewardRow("r1", 0));
    EXPECT_EQ(changes_, 2);
    // The server sent q3 first, but it was created at minute 3 and q1 at minute 1, so q1 keeps the
    // first place.
    EXPECT_EQ(QuestIds(), (std::vector<std::string>{"q1", "q3"}));
    EXPECT_EQ(quests_->quests()[0], kept);
    EXPECT_TRUE(kept->exists);
    EXPECT_EQ(kept->currentSteps(), 6);
    EXPECT_EQ(kept->rewardData(), keptReward);  // the same reward object, refilled
    EXPECT_EQ(NameOf(keptReward->item().get()), "Box");
    EXPECT_EQ(keptReward->count(), 4);
    // A holder of an old pointer learns from this flag that the record has left the server's data;
    // the object itself stays readable.
    EXPECT_FALSE(dropped->exists);
    EXPECT_EQ(quests_->questRewards()[0], reward);
    // One reward and two quests; the slots are made anew from the current lists, so q2 leaves no
    // slot behind.
    EXPECT_EQ(quests_->clanQuestSlots().size(), 3u);

    // No clan, whether left or reloaded into none: three empty lists, and the event.
    struct Loss {
        const char* what;
        std::function<void()> lose;
    };
    // The two entries reach the same state by different routes: the first calls the module with an
    // object that lacks clan data, the second raises the static event with a null object.
    const Loss losses[] = {
        {"an object without clan data", [this] { clans_->SetCurrentClan(Hash::FromString("{}")); }},
        {"reloadClandData with none", [] { Clans::reloadClandData.Invoke(nullptr); }},
    };
    for (const Loss& loss : losses) {
        SCOPED_TRACE(loss.what);
        SetClan(QuestRow("q1", 1, 2), RewardRow("r1", 0));
        // Taken after the load above, which raises an event of its own, so the difference of 1
        // belongs to the loss alone.
        const int before = changes_;
        loss.lose();
        EXPECT_EQ(changes_, before + 1);
        EXPECT_TRUE(quests_->quests().empty());
        EXPECT_TRUE(quests_->questRewards().empty());
        EXPECT_TRUE(quests_->clanQuestSlots().empty());
        // The records have to leave the shared item registry as well, not just the module's own
        // lists.
        EXPECT_TRUE(ServerItems::GetItems<ClanQuestData>().empty());
        EXPECT_FALSE(kept->exists);
    }

    // A disabled module hears nothing.
    quests_->sceneNode().SetActive(false);
    SetClan(QuestRow("q1", 1, 2), "");
    EXPECT_TRUE(quests_->quests().empty());
    quests_->sceneNode().SetActive(true);
    // The clan is sent again once the module is active, and the list is checked after that second
    // message.
    SetClan(QuestRow("q1", 1, 2), "");
    EXPECT_EQ(quests_->quests().size(), 1u);
}

}  // namespace ClanQuestsTests
