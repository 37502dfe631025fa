// The daily bonus item views over the daily bonus module and a scripted game server.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "core/json/hash.h"
#include "core/security/sync_time.h"
#include "economy/daily_bonus/daily_bonus.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/date_time.h"
#include "screens/views/economy/gui_item_view_daily_bonus_info.h"
#include "screens/views/economy/gui_item_view_daily_bonus_slot_entry.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/profile_data.h"
#include "server/server_command.h"
#include "server/support/scripted_game_server.h"
#include "support/item_data_test.h"

namespace DailyBonusItemViewsTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::DailyBonus;
using Corvel::Brolt::DailyBonusInfo;
using Corvel::Brolt::DailyBonusSlotEntry;
using Corvel::Brolt::GameServer;
using Corvel::Brolt::GUIItemViewDailyBonusInfo;
using Corvel::Brolt::GUIItemViewDailyBonusSlotEntry;
using Corvel::Brolt::ServerProfileData;
using Corvel::Json::Hash;
using ServerTests::ScriptedGameServer;

// The fixed instant the server timer is synced to. The claim test's "lastUse" names the same
// moment, 03:04:05 UTC, so a claim has just happened and nearly the whole 100 s cooldown is still
// left.
const Engine::DateTime kNow(2030, 1, 2, 3, 4, 5, Engine::DateTimeKind::Utc);

// Daily: three slots, 100 s apart; the module under the module root and a scripted server.
class DailyBonusItemViewsTest : public TestSupport::ItemDataTest {
protected:
    // Static state is reset first, because the module registry, the game server and the claim
    // event outlive a single test. The item files and the loader must be written before the first
    // GetItem, and the module node is placed under the AppModules root before DailyBonus is added
    // to it.
    void SetUp() override {
        ItemDataTest::SetUp();
        Corvel::SyncTime::serverTimer().Sync(kNow);
        GameServer::Reset();
        AppModules::Reset();
        DailyBonus::rewardClaimed.Clear();
        WriteItem("Items/Coins", "Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt", "Coins", R"({"absoluteRatio": 1})");
        // These slots differ from the profile's on purpose of telling the sources apart: the item
        // gives the first slot 5 Coins and the others nothing, while the tests expect 50, 75 and
        // 100, which come from "Daily@slots" in kFresh.
        WriteItem("Items/Daily", "Corvel.Brolt.DailyBonusInfo,Corvel.Brolt", "Daily",
                  R"({"bonusCooldown": 100, "slots": [{"rewards": [{"item": "Items/Coins", "count": 5}]}, {}, {}]})");
        WriteItem("Items/Claim", "Corvel.Brolt.GameServerCommandInfo,Corvel.Brolt", "Claim",
                  R"({"commandName": "claimDailyBonus"})");
        // The loader ties each name to its path. Lookups, the profile keys and the claim body use
        // the name, as in "Daily", not the path.
        WriteLoader(R"([{"name": "Coins", "path": "Items/Coins", "guid": "g1"},
                        {"name": "Daily", "path": "Items/Daily", "guid": "g2"},
                        {"name": "Claim", "path": "Items/Claim", "guid": "g3"}])");
        server_ = &Engine::SceneNode::Create("Server").AddComponent<ScriptedGameServer>();
        Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
        root.AddComponent<AppModules>();
        Engine::SceneNode& node = Engine::SceneNode::Create("DailyBonus");
        node.transform().SetParent(&root.transform());
        bonus_ = &node.AddComponent<DailyBonus>();
        // No scene data fills this field here, so it is set by hand; its commandName is what the
        // claim test finds in the sent command.
        bonus_->claimCommand = Corvel::DB::DBList::GetItem<Corvel::Brolt::GameServerCommandInfo>("Claim");
        bonus_->Reload(true, Profile(kFresh));
    }
    // Handlers left on the static event would otherwise reach into the next test, so it is cleared
    // along with the other static state before the base fixture ends.
    void TearDown() override {
        DailyBonus::rewardClaimed.Clear();
        GameServer::Reset();
        AppModules::Reset();
        ItemDataTest::TearDown();
    }
    static ServerProfileData Profile(const std::string& json) {
        return ServerProfileData(Hash::FromString(json), "player");
    }
    template <typename T>
    static T& View() {
        // Each call makes a new node that owns the view, so the returned reference is good until
        // that node is destroyed. The view is shown before the caller gives it an item.
        T& view = Engine::SceneNode::Create("View").AddComponent<T>();
        view.Show();
        return view;
    }
    // Each slot of the view's row as "<item> <count>", with " current" and " claimed" marks.
    static std::vector<std::string> Slots(const GUIItemViewDailyBonusInfo& view) {
        std::vector<std::string> slots;
        // One row view serves all the slots: SetItem rebinds it on each pass, so every value must
        // be read before the next pass.
        auto& row = View<GUIItemViewDailyBonusSlotEntry>();
        for (const DailyBonusSlotEntry& slot : view.currentSlots()) {
            row.SetItem(Engine::Any(slot));
            const auto reward = row.rewardData();
            // A slot with no reward, or a reward with no item, gives "-". With kFresh the first
            // slot has item Coins, count 50 and is current, which gives "Coins 50 current".
            std::string text =
                reward && reward->item() ? reward->item()->name() + " " + std::to_string(reward->count()) : "-";
            if (row.isCurrent()) text += " current";
            if (row.claimed()) text += " claimed";
            // The row must resolve to the same bonus item as the view it came from. A mismatch is
            // reported without stopping, so the full list is still returned.
            EXPECT_EQ(row.dailyBonusInfo().get(), view.info().get());
            slots.push_back(text);
        }
        return slots;
    }

    // A fresh profile: no row index yet, the server's slots for the first row.
    static constexpr const char* kFresh =
        R"({"Daily@slots": [{"item": "Coins", "count": 50}, {"item": "Coins", "count": 75}, {"item": "Coins", "count": 100}]})";
    // Both pointers are borrowed from scene nodes. The claim test destroys the node of bonus_,
    // which must not be used after that.
    ScriptedGameServer* server_ = nullptr;
    DailyBonus* bonus_ = nullptr;
};

// kFresh has no "currentSlotIndex" and no "lastUse", so the index falls back to 0, the row to 1,
// and no cooldown runs.
TEST_F(DailyBonusItemViewsTest, AFreshProfileShowsRowOneWithTheFirstSlotCurrent) {
    auto& view = View<GUIItemViewDailyBonusInfo>();
    view.SetItem(Engine::Any(Engine::Ref<Corvel::DB::IDBItem>(Corvel::DB::DBList::GetItem<DailyBonusInfo>("Daily"))));
    EXPECT_EQ(view.currentRowNumber(), 1);
    EXPECT_FALSE(view.hasCooldown());
    EXPECT_FALSE(view.hasBonusMultiplier());
    EXPECT_EQ(Slots(view), (std::vector<std::string>{"Coins 50 current", "Coins 75", "Coins 100"}));
    ASSERT_TRUE(view.currentSlot().has_value());
    EXPECT_EQ(view.currentSlot()->index, 0);
}

TEST_F(DailyBonusItemViewsTest, ClaimSendsTheBonusAndTheRowRedrawnReadsTheNewMarks) {
    auto& view = View<GUIItemViewDailyBonusInfo>();
    view.SetItem(Engine::Any(Engine::Ref<Corvel::DB::IDBItem>(Corvel::DB::DBList::GetItem<DailyBonusInfo>("Daily"))));
    // The rows keep the slot they were given, read live after the claim's profile change.
    const std::vector<DailyBonusSlotEntry> before = view.currentSlots();
    // Claiming sends the command; the profile that answers it is supplied by the test itself
    // through Reload below.
    view.Claim();
    ASSERT_EQ(server_->sent().size(), 1u);
    EXPECT_EQ(server_->sent()[0]->commandName, "claimDailyBonus");
    // The body is copied so that removing "messageGuid" leaves the recorded command intact.
    // Comparing the whole remaining text also shows that no key other than "item" is sent.
    auto body = std::make_shared<Hash>(*server_->sent()[0]->data);
    body->Remove("messageGuid");
    EXPECT_EQ(body->ToString(), R"({"item":"Daily"})");
    // Index 1 makes slot 0 claimed, slot 1 current and slot 2 unmarked. This profile has no
    // "Daily@slots", yet the amounts 50, 75 and 100 stay as the first Reload set them.
    bonus_->Reload(false, Profile(R"({"Daily@currentSlotIndex": 1, "Daily@lastUse": "2030-01-02T03:04:05.000Z"})"));
    EXPECT_EQ(Slots(view), (std::vector<std::string>{"Coins 50 claimed", "Coins 75 current", "Coins 100"}));
    auto& first = View<GUIItemViewDailyBonusSlotEntry>();
    first.SetItem(Engine::Any(before.at(0)));
    EXPECT_TRUE(first.claimed());
    EXPECT_TRUE(view.hasCooldown());
    // The remaining time is 100 s less what has passed since kNow, so the range leaves up to a
    // second for a moving clock.
    EXPECT_GT(view.cooldown(), 99.0f);
    EXPECT_LE(view.cooldown(), 100.0f);
    // A slot whose module is gone reads none.
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&bonus_->sceneNode()));
    EXPECT_EQ(first.entry(), nullptr);
    EXPECT_FALSE(first.claimed());
    // Without the module the view falls back to row 1 and no cooldown, although the cooldown was
    // running a moment ago.
    EXPECT_EQ(view.currentRowNumber(), 1);
    EXPECT_FALSE(view.hasCooldown());
}

}  // namespace DailyBonusItemViewsTests
