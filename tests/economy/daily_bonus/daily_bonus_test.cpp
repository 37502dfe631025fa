/*
 * Drives the daily bonus module with profiles written as JSON and with scripted server replies.
 * The fixture registers one bonus item, builds the module under the AppModules root and loads it
 * from an empty profile. Tests then reload it and inspect the entry and its slots, or send a claim
 * and follow the reply to the rewards and the claimed event. The server, the module root and that
 * event are global state, so they are reset on both sides of a test.
 */
#include "economy/daily_bonus/daily_bonus.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "core/json/hash.h"
#include "core/security/sync_time.h"
#include "economy/rewards/rewards.h"
#include "engine/core/log_entry.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/profile_data.h"
#include "server/server_command.h"
#include "server/support/scripted_game_server.h"
#include "support/item_data_test.h"

namespace DailyBonusTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::DailyBonus;
using Corvel::Brolt::DailyBonusEntry;
using Corvel::Brolt::DailyBonusInfo;
using Corvel::Brolt::DailyBonusSlotEntry;
using Corvel::Brolt::GameServer;
using Corvel::Brolt::GameServerCommandInfo;
using Corvel::Brolt::Rewards;
using Corvel::Brolt::ServerProfileData;
using Corvel::Json::Hash;
using ServerTests::ScriptedGameServer;

// The lastUse dates in the cooldown test are chosen relative to this instant.
const Engine::DateTime kNow(2030, 1, 2, 3, 4, 5, Engine::DateTimeKind::Utc);

// Daily: four slots and a cooldown of 100 s; Coins and Gems to name.
class DailyBonusTest : public TestSupport::ItemDataTest {
protected:
    // The order matters: the items and the loader must exist before anything is looked up by name,
    // and the server and the module root before the bonus module that works with them.
    void SetUp() override {
        ItemDataTest::SetUp();
        Corvel::SyncTime::serverTimer().Sync(kNow);
        GameServer::Reset();
        AppModules::Reset();
        // The event is static, so handlers left by another test would still be called.
        DailyBonus::rewardClaimed.Clear();
        constexpr const char* kCurrency = "Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt";
        WriteItem("Items/Coins", kCurrency, "Coins", R"({"absoluteRatio": 1})");
        WriteItem("Items/Gems", kCurrency, "Gems", R"({"absoluteRatio": 0.01})");
        // Four slot objects make an entry with four slots. Only the first has a reward of its own;
        // the tests supply the others through the profile.
        WriteItem("Items/Daily", "Corvel.Brolt.DailyBonusInfo,Corvel.Brolt", "Daily",
                  R"({"bonusCooldown": 100, "slots": [{"rewards": [{"item": "Items/Coins", "count": 5,
                      "rowMultiplier": 0.5}]}, {}, {}, {}]})");
        WriteItem("Items/Claim", "Corvel.Brolt.GameServerCommandInfo,Corvel.Brolt", "Claim",
                  R"({"commandName": "claimDailyBonus"})");
        WriteLoader(R"([{"name": "Coins", "path": "Items/Coins", "guid": "g1"},
                        {"name": "Gems", "path": "Items/Gems", "guid": "g2"},
                        {"name": "Daily", "path": "Items/Daily", "guid": "g3"},
                        {"name": "Claim", "path": "Items/Claim", "guid": "g4"}])");
        server_ = &Engine::SceneNode::Create("Server").AddComponent<ScriptedGameServer>();
        Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
        root.AddComponent<AppModules>();
        Engine::SceneNode& node = Engine::SceneNode::Create("DailyBonus");
        // The node is placed under the module root before its component is added, so the module is
        // never outside that tree.
        node.transform().SetParent(&root.transform());
        bonus_ = &node.AddComponent<DailyBonus>();
        // There is no prefab to fill this field, so the command is assigned by hand; a claim goes
        // out under its commandName.
        bonus_->claimCommand = Corvel::DB::DBList::GetItem<GameServerCommandInfo>("Claim");
        bonus_->Reload(true, Profile("{}"));
        // Added after the first reload, so the counter covers just what the test itself does. The
        // handler captures the fixture, which is why TearDown clears the event again.
        DailyBonus::rewardClaimed.Add([this] { ++claimed_; });
    }
    void TearDown() override {
        DailyBonus::rewardClaimed.Clear();
        GameServer::Reset();
        AppModules::Reset();
        ItemDataTest::TearDown();
    }
    static ServerProfileData Profile(const std::string& json) {
        return ServerProfileData(Hash::FromString(json), "player");
    }
    // Dereferences the lookup without a check, so it relies on the module having an entry for
    // Daily.
    DailyBonusEntry& Entry() {
        return *bonus_->GetDailyBonusEntry(Corvel::DB::DBList::GetItem<DailyBonusInfo>("Daily").get());
    }
    // "<item> <count>" of every slot, "-" for none.
    std::vector<std::string> SlotRewards() {
        // Reads rewardData, the reward a slot currently holds, so it shows what a reload changed
        // and what it left alone.
        std::vector<std::string> rewards;
        for (const auto& slot : Entry().slotEntries()) {
            const auto& reward = *slot->rewardData;
            rewards.push_back(reward.item() ? reward.item()->name() + " " + std::to_string(reward.count()) : "-");
        }
        return rewards;
    }
    static std::vector<int32_t> Indexes(const std::vector<DailyBonusSlotEntry*>& slots) {
        std::vector<int32_t> indexes;
        for (const DailyBonusSlotEntry* slot : slots) indexes.push_back(slot->index);
        return indexes;
    }

    ScriptedGameServer* server_ = nullptr;
    DailyBonus* bonus_ = nullptr;
    // Running total for the whole test, never set back between claims.
    int claimed_ = 0;
};

TEST_F(DailyBonusTest, AnEntryMirrorsItsProfileSlotBySlot) {
    // All four slots have items here, so index 2 means slot 2: the slots before it are claimed, it
    // alone is current, and slot 3 is still to come.
    bonus_->Reload(false, Profile(R"({"Daily@currentRowIndex": 1, "Daily@currentSlotIndex": 2, "Daily@totalDays": 6,
        "Daily@bonusMultiplier": 1.5, "Daily@slots": [{"item": "Coins", "count": 10}, {"item": "Gems", "count": 1},
        {"item": "Coins", "count": 20}, {"item": "Gems", "count": 2}]})"));
    // The reference is kept across the second reload below, which works because a reload updates
    // the entry in place.
    DailyBonusEntry& entry = Entry();
    EXPECT_EQ(entry.currentRowIndex, 1);
    EXPECT_EQ(entry.totalDays, 6);
    EXPECT_EQ(bonus_->totalDays(), 6);
    EXPECT_FLOAT_EQ(entry.bonusMultiplier, 1.5f);
    ASSERT_EQ(entry.slotEntries().size(), 4u);
    std::vector<bool> claimed;
    std::vector<bool> current;
    for (const auto& slot : entry.slotEntries()) {
        claimed.push_back(slot->claimed);
        current.push_back(slot->isCurrent);
        // Each slot points back to the entry that owns it.
        EXPECT_EQ(slot->bonusEntry, &entry);
    }
    EXPECT_EQ(claimed, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(current, (std::vector<bool>{false, false, true, false}));
    ASSERT_NE(entry.currentSlot(), nullptr);
    EXPECT_EQ(entry.currentSlot()->index, 2);

    // A shorter list leaves the rest as they were; a slot without an item is not current, and
    // the current slot is taken by position among the current ones.
    bonus_->Reload(false, Profile(R"({"Daily@currentSlotIndex": 1, "Daily@slots": [{"count": 3}, {"item": "Gems",
        "count": 7}]})"));
    // Slot 0 received a count but no item and so has no reward. Slots 2 and 3 still show the
    // rewards from the first profile.
    EXPECT_EQ(SlotRewards(), (std::vector<std::string>{"-", "Gems 7", "Coins 20", "Gems 2"}));
    EXPECT_EQ(Indexes(entry.currentSlots()), (std::vector<int32_t>{1, 2, 3}));
    ASSERT_NE(entry.currentSlot(), nullptr);
    // Index 1 is applied to the list {1, 2, 3}, not to all slots, and so picks slot 2.
    EXPECT_EQ(entry.currentSlot()->index, 2);
}

// Remaining time is the cooldown of 100 s less the time since lastUse, and it is not clamped at 0.
// A last use 60 s ago leaves 40, and one 180 s ago gives -80, which no longer counts as a
// cooldown.
TEST_F(DailyBonusTest, TheCooldownRunsFromTheLastUseAndGoesNegative) {
    DailyBonusEntry& entry = Entry();
    // No last use: long ago, claimable at once.
    EXPECT_LT(entry.cooldown(), 0);
    EXPECT_FALSE(entry.hasCooldown());
    bonus_->Reload(false, Profile(R"({"Daily@lastUse": "2030-01-02T03:03:05.000Z"})"));
    EXPECT_NEAR(entry.cooldown(), 40, 0.5f);
    EXPECT_TRUE(entry.hasCooldown());
    bonus_->Reload(false, Profile(R"({"Daily@lastUse": "2030-01-02T03:01:05.000Z"})"));
    EXPECT_NEAR(entry.cooldown(), -80, 0.5f);
    EXPECT_FALSE(entry.hasCooldown());
}

TEST_F(DailyBonusTest, AClaimSendsTheItemQueuesTheRewardsAndReportsOnlyATrueResult) {
    // The claim hands its rewards to this module, so it has to hang under the same root before the
    // first claim.
    Engine::SceneNode& node = Engine::SceneNode::Create("Rewards");
    node.transform().SetParent(&AppModules::instance()->sceneNode().transform());
    node.AddComponent<Rewards>();
    // Both numbers are totals up to and including the row, not amounts per claim.
    struct Case {
        const char* reply;
        int warnings;
        int claimed;
    };
    // The reward type is deliberately unknown: its warning proves that the reward reached the
    // rewards module without needing a real one. The refused claim in the middle carries the same
    // reward, yet neither total moves.
    const Case cases[] = {
        {R"({"result": true, "reward": {"rewardItems": [{"type": "Nothing"}]}})", 1, 1},
        {R"({"result": false, "reward": {"rewardItems": [{"type": "Nothing"}]}})", 1, 1},
        {R"({"result": true, "reward": {"rewardItems": [{"type": "Nothing"}]}})", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        ScriptedGameServer::Script script;
        // The lambda captures its own copy of the text, so the script does not depend on this loop
        // variable.
        const std::string reply = c.reply;
        script.reply = [reply](const Corvel::Server::ServerCommand&) { return ScriptedGameServer::Json(reply); };
        server_->ScriptCommand("claimDailyBonus", script);
        bonus_->ClaimDailyBonus(Corvel::DB::DBList::GetItem<DailyBonusInfo>("Daily"));
        // The totals are read after a step, which gives the reply and the queued rewards their
        // turn.
        player.Step();
        EXPECT_EQ(Count(Engine::LogType::Warning, "Unknown reward item type: \"Nothing\""), c.warnings);
        EXPECT_EQ(claimed_, c.claimed);
    }
    ASSERT_FALSE(server_->sent().empty());
    // A copy is edited so that the server's record stays whole. The message guid is taken out
    // because the comparison below is with a fixed text.
    auto body = std::make_shared<Hash>(*server_->sent().back()->data);
    body->Remove("messageGuid");
    EXPECT_EQ(server_->sent().back()->commandName + " " + body->ToString(), R"(claimDailyBonus {"item":"Daily"})");
}

}  // namespace DailyBonusTests
