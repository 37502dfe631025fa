#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/game_server/game_server_fixture.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/session.h"

namespace GameServerTest {
namespace PurchaseCommandsTests {

using Tools::GameServer::Reply;
using Tools::GameServer::Session;

constexpr const char* kBuy = "purchases.purchasesHandler.buyItem";
constexpr const char* kConvert = "purchases.purchasesHandler.convertGameResource";

// Coins are bought with Gems (ratio 0.01 into 1); Tenths (0.1) convert into Ones (1) and
// Sevens (0.7); Tiny (ratio 1) into Dust (0.001), which gives nothing for a price below 1,000.
class PurchaseCommands : public ServerFixture {
protected:
    void Configure(GameServerConfig& config) override {
        folder_.Write("items/purchase_currencies.json",
                      R"([{"type":"GameCurrencyInfo","name":"Coins","absoluteRatio":1,"convertResource":"Gems"},
                          {"type":"GameCurrencyInfo","name":"Gems","absoluteRatio":0.01},
                          {"type":"GameCurrencyInfo","name":"Ones","absoluteRatio":1,"convertResource":"Tenths"},
                          {"type":"GameCurrencyInfo","name":"Tenths","absoluteRatio":0.1},
                          {"type":"GameCurrencyInfo","name":"Sevens","absoluteRatio":0.7,"convertResource":"Tenths"},
                          {"type":"GameCurrencyInfo","name":"Tiny","absoluteRatio":1},
                          {"type":"GameCurrencyInfo","name":"Dust","absoluteRatio":0.001,"convertResource":"Tiny"}])");
        folder_.Write("items/purchase_items.json",
                      R"([{"type":"AvatarInfo","name":"GoldAvatar",
                           "prices":[{"gameResource":"Coins","count":300},{"item":"Gems","count":3}]},
                          {"type":"RiderSuitInfo","name":"RedSuit","prices":[{"gameResource":"Coins","count":50}]},
                          {"type":"AvatarInfo","name":"FreeAvatar","prices":[]}])");
        config.startingBalances = {{"Coins", 500}, {"Gems", 20}, {"Tenths", 20}, {"Tiny", 999}};
    }
    void Register(GameServerHost& host) override {
        host.handlers().Add("test.set", [](Session&, const Json& body, Reply& reply) {
            for (const auto& [key, value] : body.at("profile").items()) reply.Change(key, value);
        });
    }
    Json Profile(const std::string& token) { return (*Connect().Login(token, false))["profileData"]; }
    // The profile without what any command changes by itself.
    static Json Holdings(Json profile) {
        Json kept = Json::object();
        for (const auto& [key, value] : profile.items()) {
            if (key.find('@') != std::string::npos) kept[key] = value;
        }
        return kept;
    }
};

TEST_F(PurchaseCommands, BuyChecksEveryRuleBeforeItSpends) {
    struct Case {
        const char* label;
        bool login = true;
        bool banned = false;
        Json profile = Json::object();
        Json body;
        int32_t code;
        const char* error = "";
    };
    const std::vector<Case> cases = {
        {"not logged in", false, false, {}, {{"item", "GoldAvatar"}, {"currency", "Coins"}}, 401},
        {"banned", true, true, {}, {{"item", "GoldAvatar"}, {"currency", "Coins"}}, 403},
        {"item missing", true, false, {}, {{"currency", "Coins"}}, 400},
        {"currency not a text", true, false, {}, {{"item", "GoldAvatar"}, {"currency", 3}}, 400},
        {"item too long", true, false, {}, {{"item", std::string(129, 'a')}, {"currency", "Coins"}}, 400},
        {"unknown item", true, false, {}, {{"item", "Nothing"}, {"currency", "Coins"}}, 404},
        {"a currency is not a buyable", true, false, {}, {{"item", "Gems"}, {"currency", "Coins"}}, 404},
        {"free item", true, false, {}, {{"item", "FreeAvatar"}, {"currency", "Coins"}}, 409, "Already owned"},
        {"bought already",
         true,
         false,
         {{"GoldAvatar@isBought", true}},
         {{"item", "GoldAvatar"}, {"currency", "Coins"}},
         409,
         "Already owned"},
        {"owned by the older mark",
         true,
         false,
         {{"GoldAvatar@bought", true}},
         {{"item", "GoldAvatar"}, {"currency", "Gems"}},
         409,
         "Already owned"},
        {"not one of its prices",
         true,
         false,
         {},
         {{"item", "GoldAvatar"}, {"currency", "Tenths"}},
         409,
         "Not a price of the item"},
        {"short of the price",
         true,
         false,
         {{"Coins@count", 299}},
         {{"item", "GoldAvatar"}, {"currency", "Coins"}},
         409,
         "Not enough Coins"},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string token = "buyer-" + std::to_string(row++);
        std::string id;
        Client& client = c.login ? LoggedIn(token, &id) : Connect();
        if (c.login && !c.profile.empty()) {
            ASSERT_EQ(ErrorCode(client.Request("test.set", {{"profile", c.profile}})), 0);
        }
        if (c.banned) {
            ASSERT_TRUE(host_->SetBanned(id, true));
        }
        const Json before = c.login ? Holdings(Profile(token)) : Json();
        const auto reply = client.Request(kBuy, c.body);
        EXPECT_EQ(ErrorCode(reply), c.code);
        if (*c.error) {
            EXPECT_EQ((*reply)["error"], c.error);
        }
        if (c.login) {
            EXPECT_EQ(Holdings(Profile(token)), before);
        }
    }
}

TEST_F(PurchaseCommands, ABuySpendsTheChosenPriceAndMarksTheItemOnce) {
    struct Case {
        const char* item;
        const char* currency;
        Json changes;
        Json currenciesChanges;
    };
    const std::vector<Case> cases = {
        {"GoldAvatar", "Coins", {{"Coins@count", 200}, {"GoldAvatar@isBought", true}}, {{"Coins", -300}}},
        {"GoldAvatar", "Gems", {{"Gems@count", 17}, {"GoldAvatar@isBought", true}}, {{"Gems", -3}}},
        {"RedSuit", "Coins", {{"Coins@count", 450}, {"RedSuit@isBought", true}}, {{"Coins", -50}}},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " for " + c.currency);
        const std::string token = "paying-" + std::to_string(row++);
        Client& client = LoggedIn(token);
        const Json body = {{"item", c.item}, {"currency", c.currency}, {"messageGuid", "buy-" + token}};
        const auto first = client.Request(kBuy, body);
        ASSERT_EQ(ErrorCode(first), 0);
        EXPECT_EQ((*first)["changes"], c.changes);
        EXPECT_EQ((*first)["currenciesChanges"], c.currenciesChanges);
        // Repeated with its message id: the same reply, nothing spent twice.
        const auto again = client.Request(kBuy, body);
        EXPECT_EQ(*again, *first);
        const Json profile = Profile(token);
        for (const auto& [key, value] : c.changes.items()) EXPECT_EQ(profile[key], value) << key;
        // A new request is a second buy: refused.
        EXPECT_EQ((*client.Request(kBuy, {{"item", c.item}, {"currency", c.currency}}))["error"], "Already owned");
    }
}

TEST_F(PurchaseCommands, ConversionChecksEveryRuleAndARefusalChangesNothing) {
    const auto convert = [](Json price, const char* paying, const char* target, const char* item = nullptr) {
        return Json{{"price", std::move(price)},
                    {"item", item ? item : target},
                    {"priceGameResource", paying},
                    {"targetGameResource", target}};
    };
    struct Case {
        const char* label;
        Json body;
        int32_t code;
        const char* error = "";
    };
    Json withoutPaying = convert(1, "Gems", "Coins");
    withoutPaying.erase("priceGameResource");
    const std::vector<Case> cases = {
        {"price 0", convert(0, "Gems", "Coins"), 400},
        {"price negative", convert(-5, "Gems", "Coins"), 400},
        {"price past the top", convert(int64_t{2147483648}, "Gems", "Coins"), 400},
        {"price huge unsigned", convert(uint64_t{18446744073709551615u}, "Gems", "Coins"), 400},
        {"price not whole", convert(1.5, "Gems", "Coins"), 400},
        {"price as text", convert("1", "Gems", "Coins"), 400},
        {"price missing",
         [&] {
             Json body = convert(1, "Gems", "Coins");
             body.erase("price");
             return body;
         }(),
         400},
        {"paying currency missing", withoutPaying, 400},
        {"target name too long", convert(1, "Gems", std::string(129, 'c').c_str()), 400},
        {"item is not the target", convert(1, "Gems", "Coins", "Gems"), 400},
        {"unknown paying currency", convert(1, "Rubies", "Coins"), 404},
        {"unknown target currency", convert(1, "Gems", "Rubies"), 404},
        {"not the target's source", convert(1, "Tenths", "Coins"), 409, "No conversion"},
        {"the reverse way", convert(1, "Coins", "Gems"), 409, "No conversion"},
        {"short of the price", convert(21, "Gems", "Coins"), 409, "Not enough Gems"},
        {"short and too little", convert(1000, "Tiny", "Dust"), 409, "Not enough Tiny"},
        {"too little to convert", convert(999, "Tiny", "Dust"), 409, "Too little to convert"},
    };
    Client& client = LoggedIn("converter");
    const Json before = Holdings(Profile("converter"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto reply = client.Request(kConvert, c.body);
        EXPECT_EQ(ErrorCode(reply), c.code);
        if (*c.error) {
            EXPECT_EQ((*reply)["error"], c.error);
        }
        EXPECT_EQ(Holdings(Profile("converter")), before);
    }
}

TEST_F(PurchaseCommands, AConversionGrantsTheExchangeAndIsAppliedOnce) {
    struct Case {
        const char* paying;
        const char* target;
        int64_t price;
        Json changes;
        Json currenciesChanges;
    };
    const std::vector<Case> cases = {
        // 1 / 0.01 × 1 = 100.
        {"Gems", "Coins", 1, {{"Gems@count", 19}, {"Coins@count", 600}}, {{"Gems", -1}, {"Coins", 100}}},
        {"Tenths", "Ones", 7, {{"Tenths@count", 13}, {"Ones@count", 70}}, {{"Tenths", -7}, {"Ones", 70}}},
        // 9 / 0.1 × 0.7 is 62.99999999999999 in binary: the small term keeps it at 63.
        {"Tenths", "Sevens", 9, {{"Tenths@count", 11}, {"Sevens@count", 63}}, {{"Tenths", -9}, {"Sevens", 63}}},
        // The whole balance may be spent.
        {"Gems", "Coins", 20, {{"Gems@count", 0}, {"Coins@count", 2500}}, {{"Gems", -20}, {"Coins", 2000}}},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.paying) + " into " + c.target);
        const std::string token = "exchanger-" + std::to_string(row++);
        Client& client = LoggedIn(token);
        const Json body = {{"price", c.price},
                           {"item", c.target},
                           {"priceGameResource", c.paying},
                           {"targetGameResource", c.target},
                           {"messageGuid", "convert-" + token}};
        const auto first = client.Request(kConvert, body);
        ASSERT_EQ(ErrorCode(first), 0);
        EXPECT_EQ((*first)["changes"], c.changes);
        EXPECT_EQ((*first)["currenciesChanges"], c.currenciesChanges);
        EXPECT_EQ(*client.Request(kConvert, body), *first);
        const Json profile = Profile(token);
        for (const auto& [key, value] : c.changes.items()) EXPECT_EQ(profile[key], value) << key;
    }
}

// What a conversion would grant past the largest balance is refused before anything is
// spent; up to the largest balance exactly, it is granted.
TEST_F(PurchaseCommands, AConversionThatWouldPassTheLargestBalanceIsRefusedWithNothingSpent) {
    Client& client = LoggedIn("brim");
    const auto convert = [&](int64_t price) {
        return client.Request(
            kConvert,
            {{"price", price}, {"item", "Coins"}, {"priceGameResource", "Gems"}, {"targetGameResource", "Coins"}});
    };
    ASSERT_EQ(ErrorCode(client.Request("test.set", {{"profile", {{"Coins@count", 2147483547}}}})), 0);
    const Json before = Holdings(Profile("brim"));
    const auto refused = convert(2);  // 200 more Coins: 53 past the top
    EXPECT_EQ(ErrorCode(refused), 409);
    EXPECT_EQ((*refused)["error"], "The converted amount would pass the largest balance");
    EXPECT_EQ(Holdings(Profile("brim")), before);
    const auto granted = convert(1);  // 100 more: the top exactly
    ASSERT_EQ(ErrorCode(granted), 0);
    EXPECT_EQ((*granted)["changes"]["Coins@count"], 2147483647);
    EXPECT_EQ((*granted)["changes"]["Gems@count"], 19);
}

TEST_F(PurchaseCommands, TheCosmeticCommandsAcceptTheBoughtItem) {
    Client& client = LoggedIn("wearer");
    const Json change = {{"item", "GoldAvatar"}};
    EXPECT_EQ(ErrorCode(client.Request("profile.profileHandler.changeUserAvatar", change)), 403);
    ASSERT_EQ(ErrorCode(client.Request(kBuy, {{"item", "GoldAvatar"}, {"currency", "Gems"}})), 0);
    const auto changed = client.Request("profile.profileHandler.changeUserAvatar", change);
    ASSERT_EQ(ErrorCode(changed), 0);
    EXPECT_EQ((*changed)["changes"]["userAvatar"], "GoldAvatar");
}

}  // namespace PurchaseCommandsTests
}  // namespace GameServerTest
