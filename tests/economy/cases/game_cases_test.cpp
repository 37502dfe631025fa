/*
 * Exercises the case slots of the economy: unlock progress and price, the login balance, reward
 * descriptions, the slot commands, the hangar source and the skip-timer adverts. The fixture
 * writes a small item database to disk, loads a balance, fixes the server clock at kNow and builds
 * the module node with a scripted server beside it. Tests feed slot state in as profile JSON
 * through Reload and read it back from the slot entry. Commands go out to the scripted server,
 * whose record and the player's log are what the assertions look at. Balance, server and module
 * state outlive a single test, hence the resets on both ends.
 */
#include "economy/cases/game_cases.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "binding/binding_fixture.h"
#include "core/json/hash.h"
#include "core/security/sync_time.h"
#include "economy/counters/game_counter_info.h"
#include "economy/rewards/reward_data.h"
#include "economy/rewards/rewards.h"
#include "engine/core/log_entry.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/profile_data.h"
#include "server/server_command.h"
#include "server/support/scripted_game_server.h"
#include "services/ads/ads_types.h"
#include "support/item_data_test.h"

namespace GameCasesTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::GameCaseInfo;
using Corvel::Brolt::GameCases;
using Corvel::Brolt::GameCaseSlotEntry;
using Corvel::Brolt::GameCaseSlotInfo;
using Corvel::Brolt::GameCurrencyInfo;
using Corvel::Brolt::GameServer;
using Corvel::Brolt::GameServerCommandInfo;
using Corvel::Brolt::HangarCaseSlot;
using Corvel::Brolt::PaymentData;
using Corvel::Brolt::RewardDescriptionUtils;
using Corvel::Brolt::Rewards;
using Corvel::Brolt::ServerProfileData;
using Corvel::Json::Hash;
using ServerTests::ScriptedGameServer;

// The start times in the profiles below are written relative to this moment, so changing it
// changes the expected progress, time left and price.
const Engine::DateTime kNow(2030, 1, 2, 3, 4, 5, Engine::DateTimeKind::Utc);

// Box: 100 s and 10 Gems; Quick: no timer; Other: no balance record. Slots S1 and S2.
class GameCasesTest : public TestSupport::ItemDataTest {
protected:
    // The order matters: leftovers of an earlier test are reset first, the item files and their
    // list are written before an item is looked up, and the balance is loaded before the slots are
    // first reloaded.
    void SetUp() override {
        ItemDataTest::SetUp();
        // Progress is measured against the server's clock, so the test sets that clock and does
        // not depend on the machine's date.
        Corvel::SyncTime::serverTimer().Sync(kNow);
        GameServer::Reset();
        AppModules::Reset();
        constexpr const char* kCase = "Corvel.Brolt.GameCaseInfo,Corvel.Brolt";
        constexpr const char* kSlot = "Corvel.Brolt.GameCaseSlotInfo,Corvel.Brolt";
        constexpr const char* kCommand = "Corvel.Brolt.GameServerCommandInfo,Corvel.Brolt";
        WriteItem("Items/Gems", "Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt", "Gems", R"({"absoluteRatio": 0.01})");
        WriteItem("Items/Box", kCase, "Box");
        WriteItem("Items/Quick", kCase, "Quick");
        WriteItem("Items/Other", kCase, "Other");
        WriteItem("Items/S1", kSlot, "S1", R"({"index": 1})");
        WriteItem("Items/S2", kSlot, "S2", R"({"index": 2})");
        WriteItem("Items/Start", kCommand, "Start", R"({"commandName": "startFreeUnlock"})");
        WriteItem("Items/Unlock", kCommand, "Unlock", R"({"commandName": "unlockSlot"})");
        WriteItem("Items/Claim", kCommand, "Claim", R"({"commandName": "claimSlot"})");
        std::string list = "[";
        // Counts the items written so far, which decides both the comma and the identifier. The
        // first entry gets no comma and "g1", the ninth gets "g9".
        int32_t guid = 0;
        // These names must match the files written above, since the path is built from the name.
        for (const char* name : {"Gems", "Box", "Quick", "Other", "S1", "S2", "Start", "Unlock", "Claim"}) {
            if (guid > 0) list += ",";
            list += std::string(R"({"name": ")") + name + R"(", "path": "Items/)" + name + R"(", "guid": "g)" +
                    std::to_string(++guid) + "\"}";
        }
        WriteLoader(list + "]");
        // Box has one reward with probability 1 and one with 0.5, so that a description can be
        // seen to keep the first and drop the second. Other is left out on purpose to cover a case
        // that exists as an item but has no balance.
        GameCases::ReloadCaseBalanace(Hash::FromString(R"({"gameCases": [
            {"name": "Box", "freeUnlockTimer": 100, "unlockFullPrice": {"gameResource": "Gems", "count": 10},
             "rewards": [{"item": "Gems", "probability": 1, "minCount": 2, "maxCount": 4},
                         {"item": "Gems", "probability": 0.5, "minCount": 9, "maxCount": 9}]},
            {"name": "Quick", "freeUnlockTimer": 0, "unlockFullPrice": {"gameResource": "Gems", "count": 10}}]})"));

        server_ = &Engine::SceneNode::Create("Server").AddComponent<ScriptedGameServer>();
        Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
        root.AddComponent<AppModules>();
        Engine::SceneNode& node = Engine::SceneNode::Create("GameCases");
        // GameCases sits below the AppModules node, where the rewards component of a later test is
        // placed as well.
        node.transform().SetParent(&root.transform());
        cases_ = &node.AddComponent<GameCases>();
        // The three commands are assigned here by hand; the slot methods send them, and each
        // item's commandName is the name the scripted server sees.
        cases_->startFreeUnlockSlotCommand = Item<GameServerCommandInfo>("Start");
        cases_->unlockSlotCommand = Item<GameServerCommandInfo>("Unlock");
        cases_->claimSlotCommand = Item<GameServerCommandInfo>("Claim");
        cases_->Reload(true, Profile("{}"));
    }
    void TearDown() override {
        // The balance is held statically and would otherwise reach the next test.
        GameCases::ReloadCaseBalanace(nullptr);
        GameServer::Reset();
        AppModules::Reset();
        ItemDataTest::TearDown();
    }
    template <typename T>
    static Engine::Ref<T> Item(const char* name) {
        return Corvel::DB::DBList::GetItem<T>(name);
    }
    // Builds a profile from flat keys of the form slot, "@", field, such as "S1@case" or
    // "S1@unlocking".
    static ServerProfileData Profile(const std::string& json) {
        return ServerProfileData(Hash::FromString(json), "player");
    }
    // Looks the slot up by item name and dereferences the entry directly, so the name must be a
    // slot that SetUp has written.
    GameCaseSlotEntry& Entry(const char* slot) { return *cases_->GetSlotEntry(Item<GameCaseSlotInfo>(slot).get()); }
    // Renders the commands sent so far as "name body" for comparison as text. The messageGuid is
    // removed from a copy of the body, which leaves the server's own record as it was.
    std::vector<std::string> Sent() const {
        std::vector<std::string> sent;
        for (const auto& command : server_->sent()) {
            auto body = std::make_shared<Hash>(*command->data);
            body->Remove("messageGuid");
            sent.push_back(command->commandName + " " + body->ToString());
        }
        return sent;
    }

    ScriptedGameServer* server_ = nullptr;
    GameCases* cases_ = nullptr;
};

TEST_F(GameCasesTest, SlotEntriesDeriveProgressTimeAndPriceFromTheServerClock) {
    struct Case {
        const char* label;
        const char* profile;
        float progress;
        float timeLeft;
        // Null when the price is expected to carry no currency.
        const char* currency;
        int32_t price;
        bool unlocked;
    };
    // Box takes 100 s and costs 10 Gems, and the price shrinks with the time left, rounded up.
    // After 5 s, 95 remain and 9.5 becomes 10; after 50 s it is 5; after 99 s, 0.1 becomes 1. A
    // start 20 s ahead leaves 120 s, but the price stays at 10 and progress at 0. An unlock
    // without a start time counts as finished and costs 0, while a timer of 0 never reads as
    // unlocked here and keeps the full price.
    const Case cases[] = {
        {"empty", "{}", 0, 0, nullptr, 0, false},
        {"locked", R"({"S1@case": "Box"})", 0, 0, "Gems", 10, false},
        {"started 5 s ago",
         R"({"S1@case": "Box", "S1@unlocking": true, "S1@unlockStartedAt": "2030-01-02T03:04:00.000Z"})", 0.05f, 95,
         "Gems", 10, false},
        {"started 50 s ago",
         R"({"S1@case": "Box", "S1@unlocking": true, "S1@unlockStartedAt": "2030-01-02T03:03:15.000Z"})", 0.5f, 50,
         "Gems", 5, false},
        {"started 99 s ago",
         R"({"S1@case": "Box", "S1@unlocking": true, "S1@unlockStartedAt": "2030-01-02T03:02:26.000Z"})", 0.99f, 1,
         "Gems", 1, false},
        {"no start", R"({"S1@case": "Box", "S1@unlocking": true})", 1, 0, "Gems", 0, true},
        {"a start 20 s ahead",
         R"({"S1@case": "Box", "S1@unlocking": true, "S1@unlockStartedAt": "2030-01-02T03:04:25.000Z"})", 0, 120,
         "Gems", 10, false},
        {"a timer of 0",
         R"({"S1@case": "Quick", "S1@unlocking": true, "S1@unlockStartedAt": "2030-01-02T03:04:00.000Z"})", 0, 0,
         "Gems", 10, false},
        {"no balance record", R"({"S1@case": "Other", "S1@unlocking": true})", 0, 0, nullptr, 0, false},
    };
    // Taken once, before the first reload: the entry is expected to stay the same object while its
    // profile changes. The rows share it, so the last one also proves that the currency and count
    // left by the row before are cleared.
    GameCaseSlotEntry& entry = Entry("S1");
    const PaymentData* price = &entry.unlockPrice();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        cases_->Reload(false, Profile(c.profile));
        // The clock may move on between SetUp and this read. The tolerances fit together: 0.2 s of
        // a 100 s timer is a progress of 0.002.
        EXPECT_NEAR(entry.unlockProgress(), c.progress, 0.002f);
        EXPECT_NEAR(entry.unlockTimeLeft(), c.timeLeft, 0.2f);
        EXPECT_EQ(entry.caseUnlocked(), c.unlocked);
        // One object, refilled on every read.
        EXPECT_EQ(&entry.unlockPrice(), price);
        EXPECT_EQ(price->count, c.price);
        EXPECT_EQ(price->gameResource ? price->gameResource->name() : std::string(), c.currency ? c.currency : "");
    }
}

TEST_F(GameCasesTest, AReadyButUnclaimedSlotStillBlocksTheNextUnlock) {
    EXPECT_TRUE(cases_->canStartUnlockSlot());
    EXPECT_TRUE(cases_->hasEmptySlot());
    // S2 is unlocking without a start time, which reads as ready. It has not been claimed, so it
    // still holds the single unlock, and both slots are occupied.
    cases_->Reload(false, Profile(R"({"S1@case": "Box", "S2@case": "Box", "S2@unlocking": true})"));
    ASSERT_TRUE(Entry("S2").caseUnlocked());
    EXPECT_FALSE(cases_->canStartUnlockSlot());
    EXPECT_FALSE(cases_->hasEmptySlot());
    // S1 holds a case that is merely locked, and S2 is no longer unlocking, so a new unlock may
    // start.
    cases_->Reload(false, Profile(R"({"S1@case": "Box", "S2@case": ""})"));
    EXPECT_TRUE(cases_->canStartUnlockSlot());
    EXPECT_TRUE(cases_->hasEmptySlot());
}

TEST_F(GameCasesTest, ANewLoginsBalanceIsReadAtOnce) {
    // Both the balance record and the description are read before the login, so that a copy kept
    // from the old balance would show up in the checks after it.
    EXPECT_EQ(GameCases::GetCaseData(Item<GameCaseInfo>("Box").get())->freeUnlockTimer, 100);
    EXPECT_EQ(GameCases::GetCaseRewardDescription(Item<GameCaseInfo>("Box").get())->items.size(), 1u);
    cases_->LoadLoginResult(*Hash::FromString(
        R"({"gameCaseBalance": {"gameCases": [{"name": "Box", "freeUnlockTimer": 200, "rewards": []}]}})"));
    EXPECT_EQ(GameCases::GetCaseData(Item<GameCaseInfo>("Box").get())->freeUnlockTimer, 200);
    EXPECT_TRUE(GameCases::GetCaseRewardDescription(Item<GameCaseInfo>("Box").get())->items.empty());
    // A login without the section empties the balance.
    cases_->LoadLoginResult(*Hash::FromString("{}"));
    EXPECT_EQ(GameCases::GetCaseData(Item<GameCaseInfo>("Box").get()), nullptr);
    // Warned once per case and balance.
    EXPECT_EQ(GameCases::GetCaseData(Item<GameCaseInfo>("Other").get()), nullptr);
    // The repeated lookup is deliberate: two misses for the same case must leave one warning.
    EXPECT_EQ(GameCases::GetCaseData(Item<GameCaseInfo>("Other").get()), nullptr);
    EXPECT_EQ(Count(Engine::LogType::Warning, "No case balance for Other"), 1);
}

TEST_F(GameCasesTest, TheCaseDescriptionListsOnlyTheSureContents) {
    // Box has two rewards in its balance but only the one with probability 1 is described, with
    // its range of 2 to 4 intact.
    const auto described = GameCases::GetCaseRewardDescription(Item<GameCaseInfo>("Box").get());
    ASSERT_EQ(described->items.size(), 1u);
    EXPECT_EQ(described->items[0].rewardItem()->name(), "Gems");
    EXPECT_EQ(described->items[0].minCount(), 2);
    EXPECT_EQ(described->items[0].maxCount(), 4);
    Corvel::Brolt::GameCaseData unsure;
    unsure.Decode(Hash::FromString(R"({"name": "Box", "rewards": [{"item": "Gems", "probability": 0.99,
                                       "minCount": 1, "maxCount": 1}]})"));
    // Decoding keeps the reward, so it is the description step that leaves it out. A probability
    // of 0.99 is not enough to be listed.
    ASSERT_EQ(unsure.rewards.size(), 1u);
    const auto none = RewardDescriptionUtils::CreateCaseRewardDescription(unsure);
    EXPECT_TRUE(none->items.empty());
    EXPECT_TRUE(none->bikePartRarities.empty());
}

TEST_F(GameCasesTest, TheSlotCommandsNameOnlyTheSlotAndPayingAndClaimingShowTheReplysRewards) {
    Engine::SceneNode& node = Engine::SceneNode::Create("Rewards");
    // The rewards component must hang below the module node before the first command is sent, as
    // the replies' rewards pass through it.
    node.transform().SetParent(&AppModules::instance()->sceneNode().transform());
    node.AddComponent<Rewards>();
    // The reward type is unknown on purpose. Processing it logs a warning, and that warning is the
    // visible sign that a reply's rewards were handled.
    const char* reply = R"({"result": true, "reward": {"rewardItems": [{"type": "Nothing"}]}})";
    // The three commands get the same reply, so a difference in the warnings comes from how the
    // caller treats it and not from the server.
    for (const char* name : {"startFreeUnlock", "unlockSlot", "claimSlot"}) {
        ScriptedGameServer::Script script;
        script.reply = [reply](const Corvel::Server::ServerCommand&) { return ScriptedGameServer::Json(reply); };
        server_->ScriptCommand(name, script);
    }
    const Engine::Ref<GameCaseSlotInfo> slot = Item<GameCaseSlotInfo>("S2");
    cases_->StartUnlockSlot(slot);
    // Lets the scripted reply arrive before the log is counted; the two later commands need their
    // own step for the same reason.
    player.Step();
    // The start reply carries a reward too, but starting an unlock ignores it. The count then
    // rises to 1 after paying and to 2 after claiming.
    EXPECT_EQ(Count(Engine::LogType::Warning, "Unknown reward item type: \"Nothing\""), 0);
    cases_->PayAndUnlockSlot(slot);
    player.Step();
    EXPECT_EQ(Count(Engine::LogType::Warning, "Unknown reward item type: \"Nothing\""), 1);
    cases_->ClaimCaseSlotReward(slot);
    player.Step();
    EXPECT_EQ(Count(Engine::LogType::Warning, "Unknown reward item type: \"Nothing\""), 2);
    // Compares the whole body, so an extra field such as a price or a case name would fail here.
    EXPECT_EQ(Sent(), (std::vector<std::string>{R"(startFreeUnlock {"item":"S2"})", R"(unlockSlot {"item":"S2"})",
                                                R"(claimSlot {"item":"S2"})"}));
}

TEST_F(GameCasesTest, TheHangarSlotIsEnabledOnlyWithASlotAndSettingOneNotifiesItsReceivers) {
    Engine::SceneNode& node = BindingTest::PendingNode("Hangar");
    HangarCaseSlot& source = node.AddComponent<HangarCaseSlot>();
    BindingTest::TestReceiver& receiver = node.AddComponent<BindingTest::TestReceiver>();
    // Connected while the node is still inactive, so the link exists when the receiver wakes.
    receiver.sources = {&source};
    node.SetActive(true);
    player.Step();
    EXPECT_FALSE(source.sourceEnabled());
    // Activation and the first step may already have caused updates, so the check compares with
    // this number and not with 0.
    const int before = receiver.updates;
    source.set_slotInfo(Item<GameCaseSlotInfo>("S1"));
    EXPECT_TRUE(source.sourceEnabled());
    // No step lies between the assignment and this check: the receiver has to be notified within
    // the setter itself.
    EXPECT_GT(receiver.updates, before);
    source.set_slotInfo({});
    EXPECT_FALSE(source.sourceEnabled());
}

TEST_F(GameCasesTest, ASkipTimerAdvertThatNamesNoAdvertTargetReadsAsNoneWithOneWarning) {
    struct Case {
        const char* label;
        const char* record;
        int warnings;
    };
    // Gems is a real item, but a currency and not an advert target, so it is refused just like a
    // name that does not exist. A record without the field is a normal state and stays silent.
    const Case cases[] = {
        {"no advert", R"({"name": "Box"})", 0},
        {"an unknown name", R"({"name": "Box", "skipTimerAds": "Nothing"})", 1},
        {"an item of another kind", R"({"name": "Box", "skipTimerAds": "Gems"})", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Gives each row its own count; otherwise the warning of the second row would be added to
        // the third.
        player.log().Clear();
        Corvel::Brolt::GameCaseData data;
        data.Decode(Hash::FromString(c.record));
        EXPECT_FALSE(data.skipTimerAds);
        int warnings = 0;
        // Adds up the warnings for both names, so a row also fails if it logs one for the name it
        // did not use.
        for (const char* named : {"Nothing", "Gems"})
            warnings +=
                Count(Engine::LogType::Warning, std::string("No advert target \"") + named + "\" for the case Box");
        EXPECT_EQ(warnings, c.warnings);
    }
}

// The slot's skip-timer advert refuses a slot without a case, and a case without an advert.
TEST_F(GameCasesTest, TheSkipTimerAdvertNeedsACaseWithAnAdvert) {
    // S1 has no case, and S2 holds Box, whose balance record names no skip-timer advert. The two
    // calls below therefore stop at different checks, each with its own error.
    cases_->Reload(false, Profile(R"({"S2@case": "Box"})"));
    cases_->UseSkipTimerAds(Item<GameCaseSlotInfo>("S1"));
    EXPECT_EQ(Count(Engine::LogType::Error, "No case in slot"), 1);
    cases_->UseSkipTimerAds(Item<GameCaseSlotInfo>("S2"));
    EXPECT_EQ(Count(Engine::LogType::Error, "No skip timer ads in case"), 1);
    // Both refusals happen before a command is sent to the server.
    EXPECT_TRUE(server_->sent().empty());
}

}  // namespace GameCasesTests
