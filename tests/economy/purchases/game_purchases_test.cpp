/*
 * Drives item purchases and currency conversions against a scripted server and checks the commands
 * sent, the events raised and the bought state that results. The fixture writes item records,
 * builds the module beneath the module root and hooks the purchase events so that they append
 * lines to a shared log. A test scripts a reply, starts a request and steps the player so the
 * reply can arrive, then compares the sent commands, the event log or the logged warnings with
 * exact text. The events and the module registry are static, so they are reset both before and
 * after a test.
 */
#include "economy/purchases/game_purchases.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "core/json/hash.h"
#include "core/json/json_values_utils.h"
#include "economy/counters/game_counter_info.h"
#include "economy/prices/payment_data.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/profile_cosmetics.h"
#include "server/profile_data.h"
#include "server/server_command.h"
#include "server/server_command_utils.h"
#include "server/support/scripted_game_server.h"
#include "support/item_data_test.h"

namespace GamePurchasesTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::AvatarInfo;
using Corvel::Brolt::BuyableUtils;
using Corvel::Brolt::GameCurrencyInfo;
using Corvel::Brolt::GamePurchases;
using Corvel::Brolt::GameServer;
using Corvel::Brolt::GameServerCommandInfo;
using Corvel::Brolt::IBuyable;
using Corvel::Brolt::PaymentData;
using Corvel::Brolt::ServerCommandUtils;
using Corvel::Brolt::ServerProfileData;
using Corvel::Json::Hash;
using ServerTests::ScriptedGameServer;

// The module under the module root with a scripted server. A reply's "changes" are applied
// to the module before the callback, as the profile sync does.
class GamePurchasesTest : public TestSupport::ItemDataTest {
protected:
    // The order matters: item records and their list are written first because Item looks them up
    // by name, then the server and module are built, and the event handlers are added last so that
    // they record only what the test itself causes.
    void SetUp() override {
        ItemDataTest::SetUp();
        GameServer::Reset();
        AppModules::Reset();
        GamePurchases::ResetEvents();
        constexpr const char* kCurrency = "Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt";
        constexpr const char* kCommand = "Corvel.Brolt.GameServerCommandInfo,Corvel.Brolt";
        constexpr const char* kAvatar = "Corvel.Brolt.AvatarInfo,Corvel.Brolt";
        WriteItem("Items/Coins", kCurrency, "Coins", R"({"absoluteRatio": 1, "convertResource": "Items/Gems"})");
        WriteItem("Items/Gems", kCurrency, "Gems", R"({"absoluteRatio": 0.01})");
        WriteItem("Items/Buy", kCommand, "Buy", R"({"commandName": "buyItem", "loadingScreen": true})");
        WriteItem("Items/Convert", kCommand, "Convert", R"({"commandName": "convertGameResource"})");
        // Hat has a price in each currency, so a test can buy it with Coins or with Gems and see
        // that the chosen currency is the one sent.
        WriteItem(
            "Items/Hat", kAvatar, "Hat",
            R"({"prices": [{"count": 300, "gameResource": "Items/Coins"}, {"count": 3, "gameResource": "Items/Gems"}]})");
        // An empty price list makes Cap free, so it reads as bought even under an empty profile.
        WriteItem("Items/Cap", kAvatar, "Cap", R"({"prices": []})");
        std::string list = "[";
        int32_t guid = 0;
        // The counter serves twice: it is still 0 at the first name, which suppresses the leading
        // comma, and its increment then numbers the entry. Coins becomes "g1" without a comma,
        // Gems follows a comma as "g2".
        for (const char* name : {"Coins", "Gems", "Buy", "Convert", "Hat", "Cap"}) {
            if (guid > 0) list += ",";
            list += std::string(R"({"name": ")") + name + R"(", "path": "Items/)" + name + R"(", "guid": "g)" +
                    std::to_string(++guid) + "\"}";
        }
        WriteLoader(list + "]");

        server_ = &Engine::SceneNode::Create("Server").AddComponent<ScriptedGameServer>();
        Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
        root.AddComponent<AppModules>();
        Engine::SceneNode& node = Engine::SceneNode::Create("GamePurchases");
        // The node is placed under the module root before the component is added, so the module
        // already has its parent when it is created.
        node.transform().SetParent(&root.transform());
        purchases_ = &node.AddComponent<GamePurchases>();
        purchases_->buyItemCommand = Item<GameServerCommandInfo>("Buy");
        purchases_->convertGameResourceCommand = Item<GameServerCommandInfo>("Convert");
        // Starts from an empty profile, in which Hat is not bought.
        purchases_->Reload(true, Profile("{}"));

        // Records how many commands the server had received when the event fired. A buy raised
        // before its own send therefore logs "after 0" on a fresh server; raised after the send it
        // would log "after 1".
        GamePurchases::startItemBuy.Add([this](Engine::Ref<IBuyable> item) {
            events_.push_back("startItemBuy " + item->name() + " after " + std::to_string(server_->sent().size()));
        });
        // The outcome handlers append Buying(), so an event raised while the request still counts
        // as waiting gets a suffix and fails the exact comparison in the tests.
        GamePurchases::itemBought.Add(
            [this](Engine::Ref<IBuyable> item) { events_.push_back("itemBought " + item->name() + Buying()); });
        GamePurchases::itemBuyFailed.Add(
            [this](Engine::Ref<IBuyable> item) { events_.push_back("itemBuyFailed " + item->name() + Buying()); });
        GamePurchases::startConvertGameResource.Add(
            [this] { events_.push_back("startConvertGameResource after " + std::to_string(server_->sent().size())); });
        GamePurchases::convertGameResourceSucceed.Add(
            [this] { events_.push_back("convertGameResourceSucceed" + Buying()); });
        GamePurchases::convertGameResourceFaield.Add(
            [this] { events_.push_back("convertGameResourceFaield" + Buying()); });
        GamePurchases::cantReleasePrice.Add([this](PaymentData price) {
            events_.push_back("cantReleasePrice " + std::to_string(price.count) + " " + price.gameResource->name());
        });
    }
    void TearDown() override {
        // The handlers capture this fixture, so they must be dropped before it is destroyed.
        GamePurchases::ResetEvents();
        GameServer::Reset();
        AppModules::Reset();
        ItemDataTest::TearDown();
    }
    template <typename T>
    static Engine::Ref<T> Item(const char* name) {
        return Corvel::DB::DBList::GetItem<T>(name);
    }
    static ServerProfileData Profile(const char* json) { return ServerProfileData(Hash::FromString(json), "player"); }
    // Reads the module, so it may be called only while purchases_ is alive.
    std::string Buying() const { return purchases_->itemBuying() ? " while buying" : ""; }
    // Each sent command as "<name> <data>" without its message id.
    std::vector<std::string> Sent() const {
        std::vector<std::string> sent;
        for (const auto& command : server_->sent()) {
            // The message id is removed from a copy, which leaves the command recorded by the
            // server unchanged.
            auto body = std::make_shared<Hash>(*command->data);
            body->Remove("messageGuid");
            sent.push_back(command->commandName + " " + body->ToString());
        }
        return sent;
    }
    // Answers `commandName` after a frame with `reply`, its "changes" applied first.
    void Answer(const std::string& commandName, const std::string& reply) {
        ScriptedGameServer::Script script;
        // The one-frame delay keeps the reply out of the sending call, which gives a test the
        // chance to see the request still waiting before it steps the player.
        script.answer = ScriptedGameServer::Answer::AfterFrames;
        script.frames = 1;
        // The reply text is captured by value because the script runs after Answer has returned.
        // The module is reloaded before the parsed reply is handed back, so the outcome is judged
        // on the updated entry.
        script.reply = [this, reply](const Corvel::Server::ServerCommand&) {
            Corvel::Json::HashPtr parsed = ScriptedGameServer::Json(reply);
            // Replies without "changes", such as the conversion replies, still yield an object
            // here, so the module is reloaded with empty data.
            const Corvel::Json::JsonObjectPtr changes =
                Corvel::Json::JsonValuesUtils::GetChildOrCreate(parsed, "changes");
            auto profile = std::dynamic_pointer_cast<Hash>(changes);
            purchases_->Reload(false, ServerProfileData(profile ? profile : std::make_shared<Hash>(), "player"));
            return parsed;
        };
        server_->ScriptCommand(commandName, script);
    }
    // Counts warnings whose text matches exactly. The log may already hold earlier ones, so
    // callers compare with a count taken beforehand.
    int32_t Warnings(const std::string& text) {
        int32_t count = 0;
        for (const Engine::LogEntry& entry : player.log().entries()) {
            count += entry.type == Engine::LogType::Warning && entry.message == text ? 1 : 0;
        }
        return count;
    }

    ScriptedGameServer* server_ = nullptr;
    GamePurchases* purchases_ = nullptr;
    // Event lines in the order raised. Tests that loop over cases clear it so that each case sees
    // only its own events.
    std::vector<std::string> events_;
};

TEST_F(GamePurchasesTest, EntriesFollowTheProfileAndAnItemWithoutOneIsNotBought) {
    const auto hat = Item<AvatarInfo>("Hat");
    const auto cap = Item<AvatarInfo>("Cap");
    // Only the two avatars, Hat and Cap, get entries; the currencies and the commands do not.
    ASSERT_EQ(purchases_->entries().size(), 2u);
    EXPECT_EQ(purchases_->GetBuyableEntry(hat.get())->info.get(), static_cast<const IBuyable*>(hat.get()));
    EXPECT_FALSE(purchases_->IsItemBought(hat.get()));
    EXPECT_TRUE(purchases_->IsItemUnbought(hat.get()));
    EXPECT_TRUE(purchases_->IsItemBought(cap.get()));  // free
    EXPECT_TRUE(BuyableUtils::IsBought(*cap));

    // A profile key joins the item name and the field with "@", so this marks Hat alone.
    purchases_->Reload(false, Profile(R"({"Hat@isBought": true})"));
    EXPECT_TRUE(purchases_->IsItemBought(hat.get()));
    EXPECT_TRUE(BuyableUtils::IsBought(*hat));
    // Reloading with true and an empty profile takes the earlier mark away again.
    purchases_->Reload(true, Profile("{}"));
    EXPECT_FALSE(BuyableUtils::IsBought(*hat));
    EXPECT_TRUE(BuyableUtils::IsUnbought(*hat));

    // An item the module never made an entry for.
    AvatarInfo stranger;
    // An unknown item gives a null entry, and the bought check answers false for it.
    EXPECT_EQ(purchases_->GetBuyableEntry(&stranger), nullptr);
    EXPECT_FALSE(purchases_->IsItemBought(&stranger));

    // Without the module nothing reads as bought.
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&purchases_->sceneNode()));
    // Cap is free and read as bought above, so false here comes from the missing module alone.
    // purchases_ no longer points to a live object and must not be used after this.
    AppModules::Reset();
    EXPECT_FALSE(BuyableUtils::IsBought(*cap));
}

// A true result is not enough for a successful buy. In the second case the reply says true but
// leaves Hat unmarked, and the buy is reported as failed.
TEST_F(GamePurchasesTest, ABuySendsItemAndCurrencyAndTheReloadedEntryDecides) {
    const auto hat = Item<AvatarInfo>("Hat");
    struct Case {
        const char* label;
        const char* reply;
        const char* outcome;
    };
    const std::vector<Case> cases = {
        {"refused", R"({"result": false, "changes": {}})", "itemBuyFailed Hat"},
        {"true but not marked", R"({"result": true, "changes": {"Coins@count": 200}})", "itemBuyFailed Hat"},
        {"marked", R"({"result": true, "changes": {"Hat@isBought": true, "Coins@count": 200}})", "itemBought Hat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        events_.clear();
        // Puts Hat back to not bought, whatever an earlier reply changed.
        purchases_->Reload(true, Profile("{}"));
        Answer("buyItem", c.reply);
        // The server keeps its sent commands across the cases, so counts are relative: the start
        // event is expected "after 0", then "after 1", then "after 2".
        const size_t before = server_->sent().size();
        EXPECT_TRUE(purchases_->BuyBuyableItem(hat, Item<GameCurrencyInfo>("Coins")));
        ASSERT_EQ(server_->sent().size(), before + 1);
        EXPECT_EQ(Sent().back(), R"(buyItem {"item":"Hat","currency":"Coins"})");
        // No loading screen argument was passed, so the flag comes from "loadingScreen" in the Buy
        // item.
        EXPECT_TRUE(ServerCommandUtils::GetLoadingScreenFlag(*server_->sent().back()));
        EXPECT_TRUE(purchases_->itemBuying());
        // Two steps leave room for the one-frame delay of the scripted answer.
        player.Step();
        player.Step();
        EXPECT_FALSE(purchases_->itemBuying());
        // Raised before the send; the outcome once the request is no longer waiting.
        EXPECT_EQ(events_, (std::vector<std::string>{"startItemBuy Hat after " + std::to_string(before), c.outcome}));
    }
    // The explicit setting wins over the command item's.
    purchases_->BuyBuyableItem(hat, Item<GameCurrencyInfo>("Gems"), false);
    // Hat still carries the mark from the last case, and the command is sent all the same.
    EXPECT_EQ(Sent().back(), R"(buyItem {"item":"Hat","currency":"Gems"})");
    EXPECT_FALSE(ServerCommandUtils::GetLoadingScreenFlag(*server_->sent().back()));
}

TEST_F(GamePurchasesTest, AConversionSendsPriceAndBothCurrenciesAndReportsTheResultFlag) {
    // Neither reply carries changes, so the result flag alone selects the success or failure
    // event, unlike a buy.
    for (const bool result : {true, false}) {
        SCOPED_TRACE(result);
        events_.clear();
        const size_t before = server_->sent().size();
        Answer("convertGameResource", result ? R"({"result": true})" : R"({"result": false})");
        EXPECT_TRUE(purchases_->ConvertResource(18, Item<GameCurrencyInfo>("Gems"), Item<GameCurrencyInfo>("Coins")));
        // The target currency goes out twice, as "item" and as "targetGameResource"; the arguments
        // are the price, the currency paid and the currency wanted, in that order.
        EXPECT_EQ(
            Sent().back(),
            R"(convertGameResource {"price":18,"item":"Coins","priceGameResource":"Gems","targetGameResource":"Coins"})");
        player.Step();
        player.Step();
        EXPECT_EQ(events_,
                  (std::vector<std::string>{"startConvertGameResource after " + std::to_string(before),
                                            result ? "convertGameResourceSucceed" : "convertGameResourceFaield"}));
    }
}

TEST_F(GamePurchasesTest, OneRequestAtATimeForBuyingAndConvertingTogether) {
    const auto hat = Item<AvatarInfo>("Hat");
    const auto coins = Item<GameCurrencyInfo>("Coins");
    const auto gems = Item<GameCurrencyInfo>("Gems");
    // Without an answer the first request stays waiting, which is the state the second one has to
    // meet.
    ScriptedGameServer::Script never;
    never.answer = ScriptedGameServer::Answer::Never;
    server_->defaultScript = never;
    struct Case {
        const char* label;
        bool firstIsBuy;
        bool secondIsBuy;
        const char* warning;
    };
    const std::vector<Case> cases = {
        {"buy while buying", true, true, "Some item already in buying process"},
        {"buy while converting", false, true, "Some item already in buying process"},
        {"conversion while buying", true, false, "Some resource already in converting prorcess"},
        {"conversion while converting", false, false, "Some resource already in converting prorcess"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The waiting request of the previous case never ends, so each case gets a new server and
        // a new module. The fixture's own module stays alive, as its command items are reused
        // below.
        GameServer::Reset();
        AppModules::Reset();
        server_ = &Engine::SceneNode::Create("Server").AddComponent<ScriptedGameServer>();
        server_->defaultScript = never;
        Engine::SceneNode& node = Engine::SceneNode::Create("Purchases");
        GamePurchases& purchases = node.AddComponent<GamePurchases>();
        purchases.buyItemCommand = purchases_->buyItemCommand;
        purchases.convertGameResourceCommand = purchases_->convertGameResourceCommand;
        const auto start = [&](bool buy) {
            return buy ? purchases.BuyBuyableItem(hat, coins) : purchases.ConvertResource(1, gems, coins);
        };
        ASSERT_TRUE(start(c.firstIsBuy));
        // Drops the start event of the first request, so the log can show that the rejected one
        // raises nothing.
        events_.clear();
        const int32_t warned = Warnings(c.warning);
        EXPECT_FALSE(start(c.secondIsBuy));
        // The warning depends on the second request's kind, not on the one waiting. The text is
        // compared letter for letter, so it must match the module's wording exactly.
        EXPECT_EQ(Warnings(c.warning), warned + 1);
        EXPECT_EQ(server_->sent().size(), 1u);
        EXPECT_TRUE(events_.empty());
        // The flag is also set when the waiting request is a conversion; both kinds share it.
        EXPECT_TRUE(purchases.itemBuying());
    }
}

TEST_F(GamePurchasesTest, AHandlerThatDestroysTheModuleStopsTheRequest) {
    GamePurchases::startItemBuy.Add([this](Engine::Ref<IBuyable>) {
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&purchases_->sceneNode()));
    });
    // The handler runs inside this call, before the send, so the module must notice its own
    // destruction on return and give up with false. purchases_ is unusable afterwards.
    EXPECT_FALSE(purchases_->BuyBuyableItem(Item<AvatarInfo>("Hat"), Item<GameCurrencyInfo>("Coins")));
    EXPECT_TRUE(server_->sent().empty());
}

// The call raises the event with the price and does not run the action it was given.
TEST_F(GamePurchasesTest, ALackedPriceIsRaisedAfterTheHandOver) {
    bool released = false;
    purchases_->CantReleasePrice(PaymentData{120, Item<GameCurrencyInfo>("Coins")}, [&released] { released = true; });
    EXPECT_EQ(events_, (std::vector<std::string>{"cantReleasePrice 120 Coins"}));
    // Only the screens run the release action.
    EXPECT_FALSE(released);
}

}  // namespace GamePurchasesTests
