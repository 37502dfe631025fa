// Buying and converting as a new player of the shipped game would, against the embedded
// local game server over its item data.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "core/json/json_values_utils.h"
#include "economy/counters/game_counters.h"
#include "economy/purchases/game_purchases.h"
#include "engine/core/routine_handle.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/profile_cosmetics.h"
#include "server/server_command.h"
#include "server/server_command_utils.h"
#include "server/server_profile.h"
#include "server/support/game_start_test.h"
#include "tools/game_server/game_server_host.h"

namespace GamePurchasesFlowTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::AvatarInfo;
using Corvel::Brolt::GameCountersUtils;
using Corvel::Brolt::GameCurrencyInfo;
using Corvel::Brolt::GamePurchases;
using Corvel::Brolt::IBuyable;

// Logs a new player in with known balances and records purchase events as text in events_.
// Comparing that whole list checks the kind, number and order of the events at once.
class PurchasesFlowTest : public ServerTests::GameStartTest {
protected:
    void Configure(Tools::GameServer::GameServerConfig& config) override {
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        // Without the environment variable the path is "./data", which depends on the directory
        // the test is run from.
        config.dataPath = (std::filesystem::path(source ? source : ".") / "data").string();
        // Coins come from coins_, so a derived fixture can start richer or poorer; the 20 gems are
        // fixed.
        config.startingBalances = {{"Coins", coins_}, {"Gems", 20}};
    }
    // The order matters: modules and items are fetched after the login, and the handlers are added
    // last so that events_ starts empty. A failed ASSERT here makes gtest skip the test body, so
    // tests can use these pointers without checking them.
    void SetUp() override {
        GameStartTest::SetUp();
        GamePurchases::ResetEvents();
        StartGame();
        ASSERT_TRUE(Reconnect());
        ASSERT_TRUE(AppModules::GetInstance<Corvel::Brolt::ServerProfile>()->isLoggedIn());
        purchases_ = AppModules::GetInstance<GamePurchases>();
        ASSERT_NE(purchases_, nullptr);
        gold_ = Corvel::DB::DBList::GetItem<AvatarInfo>("GoldAvatar");
        coinsInfo_ = Corvel::DB::DBList::GetItem<GameCurrencyInfo>("Coins");
        gemsInfo_ = Corvel::DB::DBList::GetItem<GameCurrencyInfo>("Gems");
        ASSERT_TRUE(gold_ && coinsInfo_ && gemsInfo_);
        GamePurchases::itemBought.Add(
            [this](Engine::Ref<IBuyable> item) { events_.push_back("bought " + item->name()); });
        GamePurchases::itemBuyFailed.Add(
            [this](Engine::Ref<IBuyable> item) { events_.push_back("failed " + item->name()); });
        GamePurchases::convertGameResourceSucceed.Add([this] { events_.push_back("converted"); });
        GamePurchases::convertGameResourceFaield.Add([this] { events_.push_back("not converted"); });
    }
    // The handlers capture this, so they are dropped before the fixture goes.
    void TearDown() override {
        GamePurchases::ResetEvents();
        GameStartTest::TearDown();
    }
    int32_t Coins() const { return GameCountersUtils::GetCount(coinsInfo_.get()); }
    int32_t Gems() const { return GameCountersUtils::GetCount(gemsInfo_.get()); }
    // An empty handle gives false at once, without stepping the player. True means that the
    // routine ended, not that the purchase succeeded; the events tell that.
    bool Done(const Engine::RoutineHandle& routine) {
        return static_cast<bool>(routine) && StepUntil([&routine] { return routine.isDone(); });
    }
    // The server's error code for a change of avatar to the gold one; 0 when accepted.
    int32_t ChangeAvatar() {
        const auto info = Corvel::DB::DBList::GetItem<Corvel::Brolt::GameServerCommandInfo>("changeUserAvatar");
        Corvel::Server::ServerCommandPtr command = Corvel::Brolt::GameServer::instance()->CreateCommand(*info);
        command->data->SetValue("item", Engine::Any(std::string("GoldAvatar")));
        command->start();
        EXPECT_TRUE(StepUntil([&command] { return command->finished; }));
        if (Corvel::Brolt::ServerCommandUtils::GetResultFlag(*command)) return 0;
        return Corvel::Json::JsonValuesUtils::GetInt32(command->result, "errorCode");
    }

    // Read by Configure, so a change has to be made before SetUp runs.
    int64_t coins_ = 500;
    GamePurchases* purchases_ = nullptr;
    Engine::Ref<AvatarInfo> gold_;
    Engine::Ref<GameCurrencyInfo> coinsInfo_;
    Engine::Ref<GameCurrencyInfo> gemsInfo_;
    std::vector<std::string> events_;
};

// The avatar costs 300 coins: 500 before, 200 after. Trying to wear it before and after the
// purchase shows that the server, and not just the client, knows the owner.
TEST_F(PurchasesFlowTest, ANewPlayerBuysTheGoldAvatarAndMayThenWearIt) {
    ASSERT_EQ(Coins(), 500);
    EXPECT_FALSE(purchases_->IsItemBought(gold_.get()));
    // The server refuses an avatar the player does not own.
    EXPECT_EQ(ChangeAvatar(), 403);

    ASSERT_TRUE(Done(purchases_->BuyBuyableItem(gold_, coinsInfo_)));
    EXPECT_EQ(events_, (std::vector<std::string>{"bought GoldAvatar"}));
    EXPECT_EQ(Coins(), 200);
    EXPECT_EQ(Gems(), 20);
    EXPECT_TRUE(purchases_->IsItemBought(gold_.get()));
    // The buying state must end with the purchase; the failing case below checks the same.
    EXPECT_FALSE(purchases_->itemBuying());

    EXPECT_EQ(ChangeAvatar(), 0);
    EXPECT_EQ(Corvel::Json::JsonValuesUtils::GetString(
                  AppModules::GetInstance<Corvel::Brolt::ServerProfile>()->profileData().data(), "userAvatar"),
              "GoldAvatar");
}

// The amount is given in the currency being spent: 1 gem leaves 20 - 1 = 19 gems and makes 500 +
// 100 = 600 coins.
TEST_F(PurchasesFlowTest, OneGemBecomesAHundredCoins) {
    ASSERT_TRUE(Done(purchases_->ConvertResource(1, gemsInfo_, coinsInfo_)));
    EXPECT_EQ(events_, (std::vector<std::string>{"converted"}));
    EXPECT_EQ(Coins(), 600);
    EXPECT_EQ(Gems(), 19);
    // The reverse way has no exchange rule: refused, nothing changes.
    events_.clear();
    // A refused conversion still runs to its end, so Done() is true and the refusal shows in the
    // event and the unchanged balances.
    ASSERT_TRUE(Done(purchases_->ConvertResource(100, coinsInfo_, gemsInfo_)));
    EXPECT_EQ(events_, (std::vector<std::string>{"not converted"}));
    EXPECT_EQ(Coins(), 600);
    EXPECT_EQ(Gems(), 19);
}

class PoorPurchasesFlowTest : public PurchasesFlowTest {
protected:
    // Set in the constructor because gtest runs it before SetUp, in time for the starting
    // balances.
    PoorPurchasesFlowTest() { coins_ = 100; }
};

// With 100 coins against a price of 300, the failure must leave the balance, the ownership and the
// buying state as they were.
TEST_F(PoorPurchasesFlowTest, ABuyShortOfThePriceFailsAndChangesNothing) {
    ASSERT_EQ(Coins(), 100);
    ASSERT_TRUE(Done(purchases_->BuyBuyableItem(gold_, coinsInfo_)));
    EXPECT_EQ(events_, (std::vector<std::string>{"failed GoldAvatar"}));
    EXPECT_EQ(Coins(), 100);
    EXPECT_FALSE(purchases_->IsItemBought(gold_.get()));
    EXPECT_FALSE(purchases_->itemBuying());
    // Still refused, so the failed purchase gave the player nothing on the server either.
    EXPECT_EQ(ChangeAvatar(), 403);
}

}  // namespace GamePurchasesFlowTests
