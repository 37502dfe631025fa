/*
 * Runs the ledger's grants, spends and attempts through small test routes and reads the outcome
 * from the replies and from the stored profiles. The routes build a ProfileEdit on the session and
 * the reply and a Ledger on top of it, so a new balance appears under "changes" in the reply and
 * in the profile at the next login. The later tests repeat a messageGuid to show that a command
 * registered with the once option is applied a single time, and shift the host's clock to let a
 * kept reply grow old.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "tools/game_server/game_server_fixture.h"
#include "tools/game_server/ledger.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/session.h"

namespace GameServerTest {
namespace LedgerTests {

using Tools::GameServer::Ledger;
using Tools::GameServer::ProfileEdit;
using Tools::GameServer::Reply;
using Tools::GameServer::Session;

// The ledger through test routes: set profile values, grant, spend, use an attempt, read a name.
class LedgerCommands : public ServerFixture {
protected:
    void Configure(GameServerConfig&) override {
        // The counter's numbers decide the table in the attempts test: a refill gives 5 uses, two
        // uses must be 30 seconds apart, and a refill is due after 3600 seconds.
        folder_.Write("items/economy.json",
                      R"([{"type":"GameCurrencyInfo","name":"Coins","absoluteRatio":1,"convertResource":"Gems"},
                          {"type":"GameCurrencyInfo","name":"Gems","absoluteRatio":0.01},
                          {"type":"RefreshableGameCounterInfo","name":"AdsAttempts","max":5,
                           "usageCooldown":30,"refreshCooldown":3600}])");
    }
    void Register(GameServerHost& host) override {
        // The values go into the reply's changes without passing the ledger, so a test can set any
        // state it needs, timestamps included, and nothing is listed as a currency change.
        host.handlers().Add("test.set", [](Session&, const Json& body, Reply& reply) {
            for (const auto& [key, value] : body.at("profile").items()) reply.Change(key, value);
        });
        // Of the test routes this is the only one with the once option, so a grant sent again with
        // the same messageGuid gets the kept reply and adds nothing.
        host.handlers().Add("test.grant",
                            [](Session& session, const Json& body, Reply& reply) {
                                ProfileEdit edit(session, reply);
                                Ledger ledger(edit);
                                for (const auto& [currency, count] : body.at("grants").items())
                                    ledger.Grant(currency, count.get<int64_t>());
                            },
                            {.once = true});
        host.handlers().Add("test.giveParts", [](Session& session, const Json& body, Reply&) {
            for (const Json& part : body.at("parts"))
                session.server().store().SaveBikePart(session.profileId(), part.at("id").get<std::string>(), part);
        });
        // Grants first and spends after: a refused spend must take the grant back too.
        host.handlers().Add("test.grantThenSpend", [](Session& session, const Json& body, Reply& reply) {
            ProfileEdit edit(session, reply);
            Ledger ledger(edit);
            ledger.Grant("Gems", 5);
            ledger.Spend("Coins", body.at("count").get<int64_t>());
        });
        host.handlers().Add("test.attempt", [](Session& session, const Json&, Reply& reply) {
            ProfileEdit edit(session, reply);
            Ledger(edit).UseAttempt("AdsAttempts");
        });
        host.handlers().Add("test.name", [](Session&, const Json& body, Reply& reply) {
            if (const auto name = Tools::GameServer::RequireName(body, "item", reply)) reply.body()["name"] = *name;
        });
    }

    // Reads the profile as a login on a new connection receives it, so the checks see what was
    // stored and not only what a reply claimed.
    Json Profile(const std::string& token) { return (*Connect().Login(token, false))["profileData"]; }

    // The server's clock text `seconds` before now, as the ledger writes it.
    static std::string Ago(double seconds) {
        return Tools::GameServer::FormatUtc(std::chrono::system_clock::now() -
                                            std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000)));
    }
    static double SecondsSince(const std::string& text) {
        std::tm parts{};
        int millis = 0;
        std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3dZ", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                    &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &millis);
        // The tm structure counts years from 1900 and months from 0, so the numbers read from the
        // text have to be shifted.
        parts.tm_year -= 1900;
        parts.tm_mon -= 1;
        // timegm takes the parts as UTC, as the Z at the end of the text says; mktime would apply
        // the local time zone. The milliseconds are added afterwards because tm has no field for
        // them.
        const auto time = std::chrono::system_clock::from_time_t(timegm(&parts)) + std::chrono::milliseconds(millis);
        return std::chrono::duration<double>(std::chrono::system_clock::now() - time).count();
    }
};

TEST_F(LedgerCommands, ANewProfileStartsWithItsBalancesOnce) {
    Client& client = Connect();
    const auto first = client.Login("newcomer");
    ASSERT_EQ(ErrorCode(first), 0);
    EXPECT_EQ((*first)["profileData"]["Coins@count"], 500);
    EXPECT_EQ((*first)["profileData"]["Gems@count"], 20);
    // The balance is moved away from its starting value, so a second login that paid the starting
    // balances again could not go unseen.
    ASSERT_EQ(ErrorCode(client.Request("test.set", {{"profile", {{"Coins@count", 7}}}})), 0);
    const auto second = Connect().Login("newcomer");
    EXPECT_EQ((*second)["profileData"]["Coins@count"], 7);
    EXPECT_EQ((*second)["profileData"]["Gems@count"], 20);
}

TEST_F(LedgerCommands, SpendGrantAndTheReportedNetChanges) {
    Client& client = LoggedIn("spender");
    ASSERT_EQ(ErrorCode(client.Request("test.set", {{"profile", {{"Coins@count", 100}, {"Gems@count", 1}}}})), 0);

    // Short by one: refused, and the grant made before the refusal is gone with it.
    const auto refused = client.Request("test.grantThenSpend", {{"count", 101}});
    EXPECT_EQ(ErrorCode(refused), 409);
    EXPECT_EQ((*refused)["error"], "Not enough Coins");
    EXPECT_EQ(Profile("spender")["Coins@count"], 100);
    EXPECT_EQ(Profile("spender")["Gems@count"], 1);

    // Exactly the balance is enough.
    const auto spent = client.Request("test.grantThenSpend", {{"count", 100}});
    ASSERT_EQ(ErrorCode(spent), 0);
    EXPECT_EQ((*spent)["changes"]["Coins@count"], 0);
    // The spend of 100 empties the balance of Coins, and the Gems go from 1 to 6. Only the 5
    // granted by this command are reported, because the earlier grant was undone with its refusal.
    EXPECT_EQ((*spent)["currenciesChanges"], Json({{"Gems", 5}, {"Coins", -100}}));

    // Net changes: a currency that comes back to where it was is left out, and non-currency
    // counters are never listed.
    const auto net = client.Request("test.grant", {{"grants", {{"Coins", 30}, {"BP_Frame", 2}}}});
    EXPECT_EQ((*net)["currenciesChanges"], Json({{"Coins", 30}}));
    EXPECT_EQ((*net)["changes"]["BP_Frame@count"], 2);

    // A grant past the top of the client's range is capped, with a log line.
    const auto capped = client.Request("test.grant", {{"grants", {{"Gems", 2147483647}}}});
    EXPECT_EQ((*capped)["changes"]["Gems@count"], 2147483647);
    // The balance was 6 before this grant, so only 2147483647 - 6 could be added. The reply
    // reports what was really added, not the amount asked for.
    EXPECT_EQ((*capped)["currenciesChanges"]["Gems"], 2147483647 - 6);
    EXPECT_TRUE(log_.Contains("Gems capped at the top of its range"));
}

TEST_F(LedgerCommands, NamesAreTextsOfOneTo128Characters) {
    Client& client = LoggedIn("namer");
    struct Case {
        const char* label;
        Json value;
        int32_t code;
    };
    const std::vector<Case> cases = {
        {"empty", "", 400},
        {"a number", 5, 400},
        {"129 characters", std::string(129, 'a'), 400},
        {"missing", nullptr, 400},
        {"128 characters", std::string(128, 'a'), 0},
        // Counted in UTF-16 code units, not bytes: 128 two-byte letters pass.
        {"128 letters of two bytes",
         [] {
             std::string text;
             for (int i = 0; i < 128; ++i) text += "\xC3\xA9";
             return text;
         }(),
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Json body = Json::object();
        // A null in the table means that the key is left out, so the "missing" case sends an empty
        // body and not a null name.
        if (!c.value.is_null()) body["item"] = c.value;
        const auto reply = client.Request("test.name", body);
        EXPECT_EQ(ErrorCode(reply), c.code);
        if (c.code == 0) {
            EXPECT_EQ((*reply)["name"], c.value);
        }
    }
}

TEST_F(LedgerCommands, AttemptsFollowTheCountersRule) {
    struct Case {
        const char* label;
        std::optional<int64_t> count;
        std::optional<double> usedAgo;
        std::optional<double> refilledAgo;
        int32_t code;
        const char* error;
        int64_t countAfter;
        bool refillNow;
    };
    // With nothing stored the counter fills to 5 and the use leaves 4, as it does when the last
    // refill is 3600 seconds old. The row used 10 seconds ago has no refill time either and is
    // still refused, so the cooldown comes before the refill. After 40 seconds the cooldown is
    // over and 2 becomes 1, but a refill 3000 seconds old is not yet due, so a count of 0 stays
    // refused.
    const std::vector<Case> cases = {
        {"none", {}, {}, {}, 0, "", 4, true},
        {"count 2, used 10 s ago", 2, 10, {}, 409, "Cooldown", 2, false},
        {"count 2, used 40 s ago", 2, 40, 100, 0, "", 1, false},
        {"used up", 0, 40, 3000, 409, "No attempts left", 0, false},
        {"refill due", 0, 3600, 3600, 0, "", 4, true},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each row has a player of its own, so no count or time carries over from the row before.
        const std::string token = "attempts-" + std::to_string(row++);
        Client& client = LoggedIn(token);
        Json values = Json::object();
        if (c.count) values["AdsAttempts@count"] = *c.count;
        if (c.usedAgo) values["AdsAttempts@lastUsage"] = Ago(*c.usedAgo);
        if (c.refilledAgo) values["AdsAttempts@refreshTime"] = Ago(*c.refilledAgo);
        ASSERT_EQ(ErrorCode(client.Request("test.set", {{"profile", values}})), 0);
        const Json before = Profile(token);

        const auto reply = client.Request("test.attempt");
        EXPECT_EQ(ErrorCode(reply), c.code);
        const Json after = Profile(token);
        if (c.code != 0) {
            EXPECT_EQ((*reply)["error"], c.error);
            // A refusal must write nothing at all. If it stored a new time of last use, every
            // refused try would make the cooldown longer.
            EXPECT_EQ(after, before);
            continue;
        }
        EXPECT_EQ(after["AdsAttempts@count"], c.countAfter);
        // The exact moment is not known here, so five seconds are allowed. That is still far below
        // the 40 seconds or more of the old times, which therefore cannot pass for new ones.
        EXPECT_LT(SecondsSince(after["AdsAttempts@lastUsage"].get<std::string>()), 5);
        if (c.refillNow) {
            EXPECT_LT(SecondsSince(after["AdsAttempts@refreshTime"].get<std::string>()), 5);
        } else {
            EXPECT_EQ(after.value("AdsAttempts@refreshTime", Json()), before.value("AdsAttempts@refreshTime", Json()));
        }
        EXPECT_EQ((*reply)["changes"]["AdsAttempts@count"], c.countAfter);
        // The next use within the cooldown is refused.
        EXPECT_EQ((*client.Request("test.attempt"))["error"], "Cooldown");
    }
}

// A part whose upgrade costs 3 blueprints and 150 coins.
Json PricedPart(const std::string& id) {
    return {{"id", id},
            {"partType", "Frame"},
            {"level", 1},
            {"upgradeData",
             {{"hasUpgrade", true},
              {"level", 2},
              {"blueprints", {{{"blueprint", "BP_Frame"}, {"count", 3}}}},
              {"price", {{"gameResource", "Coins"}, {"count", 150}}}}}};
}

TEST_F(LedgerCommands, ARepeatedMessageIdIsAnsweredOnceAndNeverAppliedTwice) {
    Client& client = LoggedIn("repeater");
    ASSERT_EQ(ErrorCode(client.Request("test.giveParts", {{"parts", {PricedPart("p1"), PricedPart("p2")}}})), 0);
    // The 6 blueprints are enough for both upgrades at 3 each, but the 200 coins pay for only one
    // at 150. The second upgrade is thus refused for its price in coins.
    ASSERT_EQ(ErrorCode(client.Request("test.set", {{"profile", {{"BP_Frame@count", 6}, {"Coins@count", 200}}}})), 0);

    const Json upgrade = {{"partId", "p1"}, {"messageGuid", "upgrade-1"}};
    const auto first = client.Request("bike.bikeHandler.upgradeBikePart", upgrade);
    const auto again = client.Request("bike.bikeHandler.upgradeBikePart", upgrade);
    ASSERT_EQ(ErrorCode(first), 0);
    // The whole reply has to come back. A second run would look different, since the 50 coins left
    // do not cover another 150.
    EXPECT_EQ(*again, *first);
    Json profile = Profile("repeater");
    EXPECT_EQ(profile["Coins@count"], 50);
    EXPECT_EQ(profile["BP_Frame@count"], 3);

    // The id belongs to the upgrade: another route with it is refused and does nothing.
    const auto other = client.Request("test.grant", {{"grants", {{"Coins", 1}}}, {"messageGuid", "upgrade-1"}});
    EXPECT_EQ(ErrorCode(other), 409);
    EXPECT_EQ((*other)["error"], "Message id already used");

    // A refused command leaves no trace: after a top-up the same id is decided afresh.
    const Json retry = {{"partId", "p2"}, {"messageGuid", "upgrade-2"}};
    EXPECT_EQ(ErrorCode(client.Request("bike.bikeHandler.upgradeBikePart", retry)), 409);
    ASSERT_EQ(ErrorCode(client.Request("test.set", {{"profile", {{"Coins@count", 150}}}})), 0);
    // Had the refusal been kept under "upgrade-2", this would answer 409 again. The 150 coins set
    // above are exactly the price, so both balances end at 0.
    EXPECT_EQ(ErrorCode(client.Request("bike.bikeHandler.upgradeBikePart", retry)), 0);
    profile = Profile("repeater");
    EXPECT_EQ(profile["Coins@count"], 0);
    EXPECT_EQ(profile["BP_Frame@count"], 0);

    for (const Json& guid : {Json(7), Json(""), Json(std::string(65, 'g'))}) {
        SCOPED_TRACE(guid.dump());
        EXPECT_EQ(ErrorCode(client.Request("test.grant", {{"grants", {{"Coins", 1}}}, {"messageGuid", guid}})), 400);
    }
    // Routes without the option do not look at the id.
    EXPECT_EQ(ErrorCode(client.Request("test.set", {{"profile", Json::object()}, {"messageGuid", "upgrade-1"}})), 0);
}

TEST_F(LedgerCommands, StoredRepliesOlderThanADayArePrunedByTheNextOne) {
    Client& client = LoggedIn("pruner");
    // Any starting balance is cleared, so the sums below consist of the grants alone.
    ASSERT_EQ(ErrorCode(client.Request("test.set", {{"profile", {{"Coins@count", 0}}}})), 0);
    const Json old = {{"grants", {{"Coins", 10}}}, {"messageGuid", "old"}};
    // With the clock set back by 25 hours the first reply is stored with an old time. Once the
    // offset is zero again, it is more than a day old without any waiting.
    host_->SetClockOffset(std::chrono::hours(-25));
    ASSERT_EQ(ErrorCode(client.Request("test.grant", old)), 0);
    host_->SetClockOffset(std::chrono::seconds(0));
    // Still kept until a new reply is stored.
    ASSERT_EQ(ErrorCode(client.Request("test.grant", old)), 0);
    EXPECT_EQ(Profile("pruner")["Coins@count"], 10);
    // Storing the reply to "new" removes the old one. The old id is then unknown, so its grant is
    // applied a second time: 10 + 1 + 10 gives 21, where a kept reply would leave 11.
    ASSERT_EQ(ErrorCode(client.Request("test.grant", {{"grants", {{"Coins", 1}}}, {"messageGuid", "new"}})), 0);
    ASSERT_EQ(ErrorCode(client.Request("test.grant", old)), 0);
    EXPECT_EQ(Profile("pruner")["Coins@count"], 21);
}

}  // namespace LedgerTests
}  // namespace GameServerTest
