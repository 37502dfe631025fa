/*
 * Drives the suit-equipping route with bad and good requests, then checks how a stored profile
 * turns into the look shown to others. A small catalogue written to the fixture's folder backs all
 * the tests. The refusal and success tests send requests to the server, while the look test loads
 * the same folder into its own catalogue and calls RiderLook directly. The two sides meet in the
 * profile keys: currentRiderData names the suit, and a separate key per suit holds its style.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tools/game_server/game_server_fixture.h"
#include "tools/game_server/handler_registry.h"
#include "tools/game_server/item_catalogue.h"

namespace GameServerTest {
namespace RiderCommandsTests {

constexpr const char* kEquip = "riders.ridersHandler.equipSuit";

// Suits Rookie (free), Racer (100 coins) and the disabled Off; each enabled suit has a free
// style and a paid one (Racer's paid one first in the file, of the higher index).
class RiderCommands : public ProfileSetFixture {
protected:
    // The config argument is left alone, since the catalogue reaches the tests through the folder.
    // An entry without prices needs no purchase flag, which is why RacerPlain can be equipped
    // without one while RacerGold and RookieRed carry a price.
    void Configure(GameServerConfig&) override {
        folder_.Write("items/riders.json", R"([
            {"type":"RiderSuitInfo","name":"Rookie","enabled":true,"index":1},
            {"type":"RiderSuitInfo","name":"Racer","enabled":true,"index":2,
             "prices":[{"count":100,"gameResource":"coins"}]},
            {"type":"RiderSuitInfo","name":"Off","enabled":false,"index":3},
            {"type":"RiderSuitStyleInfo","name":"RookieBlue","suit":"Rookie","index":0},
            {"type":"RiderSuitStyleInfo","name":"RookieRed","suit":"Rookie","index":1,
             "prices":[{"count":50,"gameResource":"coins"}]},
            {"type":"RiderSuitStyleInfo","name":"RacerGold","suit":"Racer","index":5,
             "prices":[{"count":50,"gameResource":"coins"}]},
            {"type":"RiderSuitStyleInfo","name":"RacerPlain","suit":"Racer","index":2}])");
    }
};

TEST_F(RiderCommands, EveryRefusalLeavesTheProfileAsItWas) {
    // Only the last refusal row uses this profile. RookieRed has to count as bought there,
    // otherwise the row would stop at "Not owned" and never reach the conflict between two Rookie
    // styles.
    const Json owned = {{"Racer@isBought", true}, {"RookieRed@isBought", true}};
    // The defaults describe a logged-in, unbanned caller with an empty profile and no expected
    // error text, so a row spells out only what departs from that.
    const auto row = [](Json body, int32_t code, std::string error = "", Json profile = Json::object(),
                        bool login = true, bool banned = false) {
        Refusal refusal;
        refusal.route = kEquip;
        refusal.body = std::move(body);
        refusal.code = code;
        refusal.error = std::move(error);
        refusal.profile = std::move(profile);
        refusal.login = login;
        refusal.banned = banned;
        return refusal;
    };
    // The 401 and 403 caller rows carry a valid body, so the code can only come from the caller's
    // state. A suit name of 129 characters and a list of 65 styles are both too long and give 400,
    // even though the repeated style exists. Well-formed names that match no enabled suit or no
    // style give 404, which covers the disabled Off and the price resource "coins".
    const std::vector<Refusal> rows = {
        row({{"suit", "Rookie"}, {"styles", Json::array()}}, 401, "", Json::object(), false),
        row({{"suit", "Rookie"}, {"styles", Json::array()}}, 403, "", Json::object(), true, true),
        row({{"styles", Json::array()}}, 400),
        row({{"suit", 7}, {"styles", Json::array()}}, 400),
        row({{"suit", std::string(129, 'a')}, {"styles", Json::array()}}, 400),
        row({{"suit", "Rookie"}}, 400),
        row({{"suit", "Rookie"}, {"styles", "RookieBlue"}}, 400),
        row({{"suit", "Rookie"}, {"styles", {"RookieBlue", 3}}}, 400),
        row({{"suit", "Rookie"}, {"styles", std::vector<std::string>(65, "RookieBlue")}}, 400),
        row({{"suit", "Nobody"}, {"styles", Json::array()}}, 404),
        row({{"suit", "Off"}, {"styles", Json::array()}}, 404),
        row({{"suit", "coins"}, {"styles", Json::array()}}, 404),
        row({{"suit", "Rookie"}, {"styles", {"Nothing"}}}, 404),
        row({{"suit", "Rookie"}, {"styles", {"avatar_free"}}}, 404),
        row({{"suit", "Racer"}, {"styles", Json::array()}}, 403, "Not owned"),
        row({{"suit", "Rookie"}, {"styles", {"RookieRed"}}}, 403, "Not owned"),
        row({{"suit", "Rookie"}, {"styles", {"RookieBlue", "RookieRed"}}}, 409, "Two styles of one suit", owned),
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectRefused("refused" + std::to_string(i), rows[i]);
        // A fatal assertion inside a helper returns only from that helper, so the loop has to stop
        // itself here.
        if (HasFatalFailure()) return;
    }
}

TEST_F(RiderCommands, AnOwnedChoiceIsStoredAndShownInThePublicLook) {
    Client& client = LoggedIn("rider");
    // Racer costs 100 coins, so the bought flag must be in the profile before the request.
    ASSERT_EQ(ErrorCode(client.Request("test.set", {{"profile", {{"Racer@isBought", true}}}})), 0);
    // Styles of two different suits may travel in one request. RookieBlue is stored for Rookie
    // although Racer is the suit being put on.
    const auto reply = client.Request(kEquip, {{"suit", "Racer"}, {"styles", {"RacerPlain", "RookieBlue"}}});
    ASSERT_EQ(ErrorCode(reply), 0);
    EXPECT_EQ((*reply)["changes"]["currentRiderData"], (Json{{"suit", "Racer"}}));
    EXPECT_EQ((*reply)["changes"]["Racer@style"], "RacerPlain");
    EXPECT_EQ((*reply)["changes"]["Rookie@style"], "RookieBlue");
    // The profile is read back separately, so a reply that announced the changes without storing
    // them would still fail.
    const Json profile = Profile("rider");
    EXPECT_EQ(profile["currentRiderData"], (Json{{"suit", "Racer"}}));
    EXPECT_EQ(profile["Racer@style"], "RacerPlain");
    EXPECT_EQ(profile["Rookie@style"], "RookieBlue");
}

TEST_F(RiderCommands, ThePublicLookIsTheSuitWithItsStoredOrLowestStyle) {
    Tools::GameServer::ItemCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.Load((folder_.path() / "items").string(), error)) << error;
    // Neither name exists in the catalogue, so a look equal to this one can only be the fallback.
    const Json starter = {{"suit", "Starter"}, {"style", "StarterStyle"}};
    struct Case {
        const char* name;
        Json profile;
        Json look;
    };
    // Racer has RacerGold at index 5 and RacerPlain at index 2, so with no usable stored style the
    // look takes RacerPlain. A stored RookieRed is not usable for Racer and leads to the same
    // choice. Off has no styles at all, so its suit is kept and the style is null.
    const Case cases[] = {
        {"no rider data", Json::object(), starter},
        {"no suit", {{"currentRiderData", Json::object()}}, starter},
        {"stored style",
         {{"currentRiderData", {{"suit", "Racer"}}}, {"Racer@style", "RacerGold"}},
         {{"suit", "Racer"}, {"style", "RacerGold"}}},
        {"lowest index, not file order",
         {{"currentRiderData", {{"suit", "Racer"}}}},
         {{"suit", "Racer"}, {"style", "RacerPlain"}}},
        {"a style of another suit",
         {{"currentRiderData", {{"suit", "Racer"}}}, {"Racer@style", "RookieRed"}},
         {{"suit", "Racer"}, {"style", "RacerPlain"}}},
        {"a suit without styles", {{"currentRiderData", {{"suit", "Off"}}}}, {{"suit", "Off"}, {"style", nullptr}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Tools::GameServer::RiderLook(catalogue, c.profile, starter), c.look);
    }
}

}  // namespace RiderCommandsTests
}  // namespace GameServerTest
