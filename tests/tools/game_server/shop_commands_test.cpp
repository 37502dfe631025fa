/*
 * Purchases run against a live server whose catalogue is the default shop plus a few items made to
 * hit one rule each. The tests send the buy and update routes through a client, then compare the
 * reply's changes and catalogue with what the profile holds. Refusals are checked to leave the
 * holdings as they were, and a repeated message must not be charged twice. The expected balances
 * follow from the prices and from the gems a test sets first, so changing a price or an item in
 * the catalogue means changing the numbers here. The last test calls the config parser directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "tools/game_server/game_server_config.h"
#include "tools/game_server/game_server_fixture.h"
#include "tools/game_server/handler_registry.h"
#include "tools/game_server/session.h"

namespace GameServerTest {
namespace ShopCommandsTests {

using Tools::GameServer::Reply;
using Tools::GameServer::Session;

constexpr const char* kBuy = "shop.shopHandler.buyShopItem";
constexpr const char* kUpdate = "shop.shopHandler.updateShop";

// The default shop, plus an invisible item, one that ends in 100 s, one with no price, one
// whose case has nowhere to go and a pack limited to two. Two case slots.
class ShopCommands : public ProfileSetFixture {
protected:
    void Configure(GameServerConfig& config) override {
        folder_.Write("items/shop_items.json",
                      R"([{"type":"GameCurrencyInfo","name":"Coins","absoluteRatio":1},
                          {"type":"GameCurrencyInfo","name":"Gems","absoluteRatio":0.01},
                          {"type":"GameCaseSlotInfo","name":"SlotA","index":1},
                          {"type":"GameCaseSlotInfo","name":"SlotB","index":2},
                          {"type":"GameCaseInfo","name":"WoodenCase"}])");
        // Twenty gems pay for coins_pack (10) or wooden_case (20) but not for starter_bundle (50);
        // the refusal table relies on this.
        config.startingBalances = {{"Gems", 20}, {"Coins", 0}};
        // The default shop brings five items. With the four added below there are nine, of which a
        // player sees eight, since "hidden" is never listed.
        Json items = Tools::GameServer::DefaultShop()["items"];
        const auto gems = [](int count) { return Json{{"gameResource", "Gems"}, {"count", count}}; };
        items.push_back({{"itemId", "hidden"},
                         {"itemType", "Currency"},
                         {"invisible", true},
                         {"gamePriceData", gems(1)},
                         {"rewards", Json::array({{{"item", "Coins"}, {"count", 1}}})}});
        // The lower-case type is accepted as well: AnItemEndsOnTheServersClock buys this item. Its
        // end is counted from the moment of configuration.
        items.push_back(
            {{"itemId", "soon_over"},
             {"itemType", "currency"},
             {"endAt", Tools::GameServer::FormatUtc(std::chrono::system_clock::now() + std::chrono::seconds(100))},
             {"gamePriceData", gems(1)},
             {"rewards", Json::array({{{"item", "Coins"}, {"count", 1}}})}});
        // Without gamePriceData the item still loads and is listed; it is the purchase that is
        // refused.
        items.push_back({{"itemId", "priceless"},
                         {"itemType", "Currency"},
                         {"rewards", Json::array({{{"item", "Coins"}, {"count", 1}}})}});
        items.push_back({{"itemId", "twice"},
                         {"itemType", "Currency"},
                         {"limitPerProfile", 2},
                         {"gamePriceData", gems(1)},
                         {"rewards", Json::array({{{"item", "Coins"}, {"count", 7}}})}});
        config.shop = {{"items", items}};
    }
    // Keeps the catalogue's order, so comparing two results checks the order too. A missing key
    // throws and fails the test.
    static std::vector<std::string> Ids(const Json& shopData) {
        std::vector<std::string> ids;
        for (const Json& item : shopData.at("shopItems")) ids.push_back(item.at("itemId").get<std::string>());
        return ids;
    }
};

TEST_F(ShopCommands, TheBuyRouteRefusesAsItsTableSaysAndARefusalChangesNothing) {
    struct Case {
        const char* label;
        Json body;
        // The fields from `error` on have defaults, so a row names them only as far as it needs
        // them; an empty error stands for rows that expect no particular text.
        int32_t code;
        const char* error = "";
        Json profile = Json::object();
        bool login = true;
        bool banned = false;
    };
    const Json full = {{"SlotA@case", "WoodenCase"}, {"SlotB@case", "WoodenCase"}};
    // Each row should fail for its own reason alone. The full slots are tested with wooden_case
    // because the starting 20 gems cover its price, and nine gems are one short of the 10 for
    // coins_pack.
    const std::vector<Case> cases = {
        {"not logged in", {{"itemId", "coins_pack"}}, 401, "", {}, false},
        {"banned", {{"itemId", "coins_pack"}}, 403, "", {}, true, true},
        {"itemId missing", Json::object(), 400},
        {"itemId a number", {{"itemId", 5}}, 400},
        {"itemId empty", {{"itemId", ""}}, 400},
        {"itemId too long", {{"itemId", std::string(129, 'x')}}, 400},
        {"unknown item", {{"itemId", "nothing"}}, 404},
        {"invisible", {{"itemId", "hidden"}}, 409, "Not on sale"},
        {"a store product", {{"itemId", "gems_pack"}}, 400},
        {"a store product beside a game price", {{"itemId", "picture_offer"}}, 400},
        {"no game price", {{"itemId", "priceless"}}, 409, "No game price"},
        {"every case slot full", {{"itemId", "wooden_case"}}, 409, "No free case slot", full},
        {"short of the price", {{"itemId", "starter_bundle"}}, 409, "Not enough Gems"},
        {"short of the price by one", {{"itemId", "coins_pack"}}, 409, "Not enough Gems", {{"Gems@count", 9}}},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each row gets its own player, "refused-0", "refused-1" and so on, so a ban or a changed
        // profile does not reach the next row.
        ExpectRefused("refused-" + std::to_string(row++),
                      {kBuy, c.body, c.code, c.error, c.profile, c.login, c.banned});
        // A fatal failure inside the helper returns only from the helper, so the loop has to stop
        // by itself.
        if (HasFatalFailure()) return;
    }
}

TEST_F(ShopCommands, EachKindGrantsItsContentsForItsPrice) {
    Client& client = LoggedIn("buyer");
    // The three purchases cost 10, 20 and 50 gems, so 100 covers them and leaves 20.
    ASSERT_EQ(ErrorCode(client.Request("test.set", {{"profile", {{"Gems@count", 100}}}})), 0);
    auto pack = client.Request(kBuy, {{"itemId", "coins_pack"}});
    ASSERT_EQ(ErrorCode(pack), 0);
    EXPECT_EQ((*pack)["reward"]["rewardItems"], Json::parse(R"([{"type":"Currency","item":"Coins","count":1000}])"));
    // The changes carry the new balance, not the difference: 100 - 10 = 90.
    EXPECT_EQ((*pack)["changes"]["Gems@count"], 90);
    EXPECT_EQ((*pack)["changes"]["Coins@count"], 1000);
    // Unlimited: no new catalogue.
    EXPECT_FALSE((*pack)["customChanges"].contains("shopData"));

    auto gameCase = client.Request(kBuy, {{"itemId", "wooden_case"}});
    ASSERT_EQ(ErrorCode(gameCase), 0);
    // Both slots are empty, and the case goes into the first.
    EXPECT_EQ((*gameCase)["changes"]["SlotA@case"], "WoodenCase");
    EXPECT_EQ((*gameCase)["changes"]["Gems@count"], 70);
    EXPECT_EQ((*gameCase)["reward"]["rewardItems"], Json::parse(R"([{"type":"Crate","item":"WoodenCase","count":1}])"));

    auto bundle = client.Request(kBuy, {{"itemId", "starter_bundle"}});
    ASSERT_EQ(ErrorCode(bundle), 0);
    EXPECT_EQ((*bundle)["changes"]["Gems@count"], 20);
    // The bundle adds 500 coins to the 1000 from the pack.
    EXPECT_EQ((*bundle)["changes"]["Coins@count"], 1500);
    const Json& parts = (*bundle)["customChanges"]["updatedBikeParts"];
    ASSERT_EQ(parts.size(), 2u);
    for (const Json& part : parts) {
        EXPECT_EQ(part["rarity"], "Rare");
        // The catalogue shows these parts under ids such as "starter_bundle#preview0"; a bought
        // part must have an id of its own.
        EXPECT_EQ(part["id"].get<std::string>().find("#preview"), std::string::npos);
    }
    EXPECT_NE(parts[0]["id"], parts[1]["id"]);
    EXPECT_EQ(parts[0]["partType"], "FixtureFrame");
    EXPECT_EQ(parts[1]["partType"], "FixtureEngine");
    // The parts are the profile's now, and the login lists them.
    const auto login = Connect().Login("buyer", false);
    ASSERT_EQ(ErrorCode(login), 0);
    // The profile may own other parts too, so only the two bought ids are counted.
    int found = 0;
    for (const Json& owned : (*login)["bikeParts"]) {
        if (owned["id"] == parts[0]["id"] || owned["id"] == parts[1]["id"]) ++found;
    }
    EXPECT_EQ(found, 2);
}

TEST_F(ShopCommands, TheBundleSellsOnceAndThenLeavesTheCallersCatalogue) {
    Client& client = LoggedIn("once");
    ASSERT_EQ(ErrorCode(client.Request("test.set", {{"profile", {{"Gems@count", 200}}}})), 0);
    const auto login = Connect().Login("once", false);
    // "hidden" is missing although it is in the config, and "priceless" is listed although it
    // cannot be bought.
    EXPECT_EQ(Ids((*login)["shopData"]),
              (std::vector<std::string>{"coins_pack", "gems_pack", "wooden_case", "starter_bundle", "picture_offer",
                                        "soon_over", "priceless", "twice"}));
    auto bought = client.Request(kBuy, {{"itemId", "starter_bundle"}});
    ASSERT_EQ(ErrorCode(bought), 0);
    // The purchase that uses up the limit brings the new catalogue in its own reply, so the client
    // need not ask for it.
    const Json& shopData = (*bought)["customChanges"]["shopData"];
    const std::vector<std::string> without = {"coins_pack", "gems_pack", "wooden_case", "picture_offer",
                                              "soon_over",  "priceless", "twice"};
    EXPECT_EQ(Ids(shopData), without);
    const Json before = Holdings(Profile("once"));
    const auto again = client.Request(kBuy, {{"itemId", "starter_bundle"}});
    EXPECT_EQ(ErrorCode(again), 409);
    // A lack of gems also answers 409, so the text matters. With 200 - 50 = 150 gems left, the
    // price is not what stops the second purchase.
    EXPECT_EQ(again->value("error", ""), "Limit reached");
    EXPECT_EQ(Holdings(Profile("once")), before);
    EXPECT_EQ(Ids((*client.Request(kUpdate))["customChanges"]["shopData"]), without);
    // A limit of two: the first purchase keeps it listed, the second does not.
    EXPECT_FALSE((*client.Request(kBuy, {{"itemId", "twice"}}))["customChanges"].contains("shopData"));
    EXPECT_TRUE((*client.Request(kBuy, {{"itemId", "twice"}}))["customChanges"].contains("shopData"));
    // A third purchase goes over the limit of two.
    EXPECT_EQ((*client.Request(kBuy, {{"itemId", "twice"}}))["error"], "Limit reached");
    // Another player's limit is their own.
    EXPECT_EQ(Ids((*Connect().Login("other"))["shopData"]).size(), 8u);
}

TEST_F(ShopCommands, AnItemEndsOnTheServersClock) {
    Client& client = LoggedIn("clock");
    EXPECT_EQ(ErrorCode(client.Request(kBuy, {{"itemId", "soon_over"}})), 0);
    // The item ends 100 s after configuration, so 101 s puts the server past the end however
    // quickly the test ran.
    host_->SetClockOffset(std::chrono::seconds(101));
    const Json before = Holdings(Profile("clock"));
    const auto late = client.Request(kBuy, {{"itemId", "soon_over"}});
    // An ended item answers 410, unlike the 404 for an unknown one.
    EXPECT_EQ(ErrorCode(late), 410);
    EXPECT_EQ(Holdings(Profile("clock")), before);
    const std::vector<std::string> ids = Ids((*client.Request(kUpdate))["customChanges"]["shopData"]);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "soon_over"), 0);
    // Setting the clock back lists the item again, so ending hides it without removing it. This
    // needs the test to get here within 100 s of real time.
    host_->SetClockOffset(std::chrono::seconds(0));
    const std::vector<std::string> back = Ids((*client.Request(kUpdate))["customChanges"]["shopData"]);
    EXPECT_EQ(std::count(back.begin(), back.end(), "soon_over"), 1);
}

TEST_F(ShopCommands, TheClientSeesNoServerOnlyKeysAndPreviewPartsOwnedByNoOne) {
    const auto login = Connect().Login("reader");
    ASSERT_EQ(ErrorCode(login), 0);
    for (const Json& item : (*login)["shopData"]["shopItems"]) {
        SCOPED_TRACE(item.dump());
        EXPECT_FALSE(item.contains("limitPerProfile"));
        EXPECT_FALSE(item.contains("partTemplates"));
        EXPECT_NE(item["itemId"], "hidden");
        if (item["itemId"] == "picture_offer") {
            // The rewards of this store product are kept from the client, which gets a picture
            // address on the server's own HTTP port instead.
            EXPECT_FALSE(item.contains("rewards"));
            EXPECT_EQ(item["pictureUrl"],
                      "http://127.0.0.1:" + std::to_string(host_->httpPort()) + "/pictures/picture_offer.png");
        }
        if (item["itemId"] == "starter_bundle") {
            ASSERT_EQ(item["bikeParts"].size(), 2u);
            EXPECT_EQ(item["bikeParts"][0]["id"], "starter_bundle#preview0");
            EXPECT_EQ(item["bikeParts"][1]["partType"], "FixtureEngine");
            // The rewards list just the coins; the two parts travel separately in bikeParts.
            EXPECT_EQ(item["rewards"], Json::parse(R"([{"item":"Coins","count":500}])"));
        }
    }
}

TEST_F(ShopCommands, EachRouteRepeatedWithItsMessageIdIsAppliedOnce) {
    Client& client = LoggedIn("repeat");
    for (const char* route : {kBuy, kUpdate}) {
        SCOPED_TRACE(route);
        // The id differs by route, so the update is not taken for a repeat of the purchase. Both
        // routes get the same body, and updateShop accepts the itemId.
        const Json body = {{"itemId", "twice"}, {"messageGuid", std::string("repeat-") + route}};
        const auto first = client.Request(route, body);
        ASSERT_EQ(ErrorCode(first), 0);
        const Json after = Holdings(Profile("repeat"));
        // The repeat must return the first reply in full, not an error or a fresh result.
        EXPECT_EQ(*client.Request(route, body), *first);
        EXPECT_EQ(Holdings(Profile("repeat")), after);
    }
    // The repeat did not count against the limit of two.
    EXPECT_EQ(ErrorCode(client.Request(kBuy, {{"itemId", "twice"}})), 0);
}

TEST_F(ShopCommands, TheShopConfigIsCheckedBeforeTheServerRuns) {
    struct Case {
        const char* text;
        bool ok;
    };
    // The accepted rows show the least an item needs, an itemId and an itemType. The others each
    // break one rule: a wrong type, an unknown key beside "items", a missing field, a negative
    // price or a template that is not an object.
    const Case cases[] = {
        {R"({"shop": {"items": []}})", true},
        {R"({"shop": {"items": [{"itemId": "a", "itemType": "Currency", "limitPerProfile": 3}]}})", true},
        {R"({"shop": []})", false},
        {R"({"shop": {"items": [], "other": 1}})", false},
        {R"({"shop": {"items": [{"itemType": "Currency"}]}})", false},
        {R"({"shop": {"items": [{"itemId": "a"}]}})", false},
        {R"({"shop": {"items": [{"itemId": "a", "itemType": "Currency", "limitPerProfile": "1"}]}})", false},
        {R"({"shop": {"items": [{"itemId": "a", "itemType": "Currency", "gamePriceData": {"count": -1}}]}})", false},
        {R"({"shop": {"items": [{"itemId": "a", "itemType": "BikeBundle", "partTemplates": [1]}]}})", false},
        {R"({"shop": {"items": [{"itemId": "a", "itemType": "Currency", "endAt": 5}]}})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh config for each row keeps values parsed from one text out of the next.
        GameServerConfig config;
        std::string error;
        EXPECT_EQ(Tools::GameServer::ParseConfig(c.text, config, error), c.ok) << error;
    }
}

}  // namespace ShopCommandsTests
}  // namespace GameServerTest
