#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tools/game_server/ad_network.h"
#include "tools/game_server/game_server_fixture.h"
#include "tools/game_server/ledger.h"
#include "tools/game_server/reward_grants.h"
#include "tools/game_server/session.h"

namespace GameServerTest {
namespace CaseCommandsTests {

using Tools::GameServer::Ledger;
using Tools::GameServer::ProfileEdit;
using Tools::GameServer::Reply;
using Tools::GameServer::Session;

constexpr const char* kStart = "cases.casesHandler.startFreeUnlock";
constexpr const char* kUnlock = "cases.casesHandler.unlockSlot";
constexpr const char* kClaim = "cases.casesHandler.claimSlot";
constexpr const char* kSkip = "cases.casesHandler.skipTimerByAds";

// Three slots whose files are not in index order; Box (100 s, 10 Gems, 5 Coins always, an
// advert skip), Instant (no timer), Bare (no record), Unlucky (entries that never come out)
// and Lucky (entries of chance, for the draws).
class CaseCommands : public ProfileSetFixture {
protected:
    void Configure(GameServerConfig& config) override {
        folder_.Write("items/case_items.json",
                      R"([{"type":"GameCurrencyInfo","name":"Coins","absoluteRatio":1},
                          {"type":"GameCurrencyInfo","name":"Gems","absoluteRatio":0.01},
                          {"type":"GameCaseSlotInfo","name":"SlotC","index":3},
                          {"type":"GameCaseSlotInfo","name":"SlotA","index":1},
                          {"type":"GameCaseSlotInfo","name":"SlotB","index":2},
                          {"type":"RefreshableGameCounterInfo","name":"Tries","max":1,"usageCooldown":0,
                           "refreshCooldown":3600},
                          {"type":"AdsTargetInfo","name":"SkipAds","attemptsInfo":"Tries"},
                          {"type":"BikeBlueprintInfo","name":"BP_Frame"},
                          {"type":"GameCaseInfo","name":"Box"},
                          {"type":"GameCaseInfo","name":"Instant"},
                          {"type":"GameCaseInfo","name":"Bare"},
                          {"type":"GameCaseInfo","name":"Unlucky"},
                          {"type":"GameCaseInfo","name":"Lucky"}])");
        config.startingBalances = {{"Gems", 20}};
        config.randomSeed = 7;
        config.adsMinViewSeconds = 0;
        config.caseBalance = Json::parse(R"({"gameCases": [
            {"name": "Box", "freeUnlockTimer": 100, "unlockFullPrice": {"gameResource": "Gems", "count": 10},
             "skipTimerAds": "SkipAds",
             "rewards": [{"item": "Coins", "probability": 1, "minCount": 5, "maxCount": 5}]},
            {"name": "Instant", "freeUnlockTimer": 0, "unlockFullPrice": {"gameResource": "Gems", "count": 10}},
            {"name": "Unlucky", "freeUnlockTimer": 10, "unlockFullPrice": {"gameResource": "Gems", "count": 0},
             "rewards": [{"item": "Coins", "probability": 0, "minCount": 5, "maxCount": 5},
                         {"item": "Coins", "probability": -1, "minCount": 5, "maxCount": 5},
                         {"item": "Coins", "probability": 0.5, "minCount": 0, "maxCount": 0},
                         {"item": "Coins", "probability": 1, "minCount": -3, "maxCount": -1}]},
            {"name": "Lucky", "freeUnlockTimer": 10, "unlockFullPrice": {"gameResource": "Gems", "count": 0},
             "rewards": [{"item": "Coins", "probability": 0.5, "minCount": 1, "maxCount": 1000},
                         {"item": "BP_Frame", "probability": 0.5, "minCount": 1, "maxCount": 3},
                         {"item": "Gems", "probability": 1, "minCount": 4, "maxCount": 2}]}]})");
    }
    void Register(GameServerHost& host) override {
        AddSetRoute(host);
        host.handlers().Add("test.grant", [](Session& session, const Json& body, Reply& reply) {
            ProfileEdit edit(session, reply);
            Ledger ledger(edit);
            reply.body()["items"] = Tools::GameServer::GrantRewards(edit, ledger, body.at("rewards"));
        });
    }
    static Json Slot(const char* slot, const char* gameCase, bool unlocking = false) {
        return {{std::string(slot) + "@case", gameCase}, {std::string(slot) + "@unlocking", unlocking}};
    }
    static Json Merge(Json a, const Json& b) {
        for (const auto& [key, value] : b.items()) a[key] = value;
        return a;
    }
    // A completed view of the skip's advert target, as the advert routine sends it.
    Json SkipBody(const char* slot) {
        return {{"item", slot}, {"adsViewToken", AdNetwork::CompletedToken(host_->httpPort(), "SkipAds")}};
    }
    std::string Now(int seconds = 0) {
        return Tools::GameServer::FormatUtc(std::chrono::system_clock::now() + std::chrono::seconds(seconds));
    }
};

TEST_F(CaseCommands, EveryRouteRefusesAsItsTableSaysAndARefusalChangesNothing) {
    struct Case {
        const char* label;
        const char* route;
        Json profile;
        Json body;
        int32_t code;
        const char* error = "";
        bool login = true;
        bool banned = false;
    };
    const Json boxA = Slot("SlotA", "Box");
    const Json item = {{"item", "SlotA"}};
    std::vector<Case> cases;
    for (const char* route : {kStart, kUnlock, kClaim, kSkip}) {
        cases.push_back({"not logged in", route, boxA, item, 401, "", false});
        cases.push_back({"banned", route, boxA, item, 403, "", true, true});
        cases.push_back({"item missing", route, boxA, Json::object(), 400});
        cases.push_back({"item a number", route, boxA, {{"item", 3}}, 400});
        cases.push_back({"item empty", route, boxA, {{"item", ""}}, 400});
        cases.push_back({"item too long", route, boxA, {{"item", std::string(129, 's')}}, 400});
        cases.push_back({"not a slot", route, boxA, {{"item", "Box"}}, 404});
        cases.push_back({"empty slot", route, Slot("SlotA", ""), item, 409, "Empty slot"});
    }
    const Json unlockingB = Merge(Slot("SlotB", "Box", true), {{"SlotB@unlockStartedAt", Now()}});
    const Json readyB = Merge(Slot("SlotB", "Box", true), {{"SlotB@unlockStartedAt", Now(-1000)}});
    cases.insert(
        cases.end(),
        {
            {"already unlocking", kStart, Merge(Slot("SlotA", "Box", true), {{"SlotA@unlockStartedAt", Now()}}), item,
             409, "Already unlocking"},
            {"another slot unlocking", kStart, Merge(boxA, unlockingB), item, 409, "Another slot is unlocking"},
            {"another slot ready", kStart, Merge(boxA, readyB), item, 409, "Another slot is unlocking"},
            {"no balance record", kStart, Slot("SlotA", "Bare"), item, 409},
            {"a timer of 0", kStart, Slot("SlotA", "Instant"), item, 409},
            {"no balance record", kUnlock, Slot("SlotA", "Bare"), item, 409},
            {"short of the price", kUnlock, Merge(boxA, {{"Gems@count", 9}}), item, 409, "Not enough Gems"},
            {"short of the price while unlocking", kUnlock,
             Merge(Slot("SlotA", "Box", true), {{"SlotA@unlockStartedAt", Now(-50)}, {"Gems@count", 4}}), item, 409,
             "Not enough Gems"},
            {"locked", kClaim, boxA, item, 409, "Not ready"},
            {"unlocking, timer not run out", kClaim,
             Merge(Slot("SlotA", "Box", true), {{"SlotA@unlockStartedAt", Now(-90)}}), item, 409, "Not ready"},
            {"a start in the future", kClaim, Merge(Slot("SlotA", "Box", true), {{"SlotA@unlockStartedAt", Now(500)}}),
             item, 409, "Not ready"},
            {"no record is never ready", kClaim,
             Merge(Slot("SlotA", "Bare", true), {{"SlotA@unlockStartedAt", Now(-1000)}}), item, 409, "Not ready"},
            {"no advert target", kSkip, Slot("SlotA", "Instant"), item, 409, "No skip timer ads"},
            {"no balance record", kSkip, Slot("SlotA", "Bare"), item, 409, "No skip timer ads"},
            {"attempts used up", kSkip, Merge(boxA, {{"Tries@count", 0}, {"Tries@refreshTime", Now()}}),
             SkipBody("SlotA"), 409, "No attempts left"},
        });
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.route) + ": " + c.label);
        ExpectRefused("refused-" + std::to_string(row++),
                      {c.route, c.body, c.code, c.error, c.profile, c.login, c.banned});
        if (HasFatalFailure()) return;
    }
}

// The price is taken at the server's now: the clock offset moves it.
TEST_F(CaseCommands, PayingTakesThePriceAtTheServersClock) {
    struct Case {
        int offset;
        int64_t price;
    };
    const Case cases[] = {{0, 10}, {5, 10}, {50, 5}, {99, 1}, {150, 0}};
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("offset " + std::to_string(c.offset));
        host_->SetClockOffset(std::chrono::seconds(0));
        const std::string token = "payer-" + std::to_string(row++);
        Client& client = LoggedIn(token);
        ASSERT_EQ(ErrorCode(client.Request("test.set", {{"profile", Slot("SlotA", "Box")}})), 0);
        ASSERT_EQ(ErrorCode(client.Request(kStart, {{"item", "SlotA"}})), 0);
        host_->SetClockOffset(std::chrono::seconds(c.offset));
        const auto reply = client.Request(kUnlock, {{"item", "SlotA"}, {"price", 0}});
        ASSERT_EQ(ErrorCode(reply), 0);
        // A price of 0 spends nothing, so the balance does not change.
        EXPECT_EQ((*reply)["changes"].value("Gems@count", int64_t{20}), 20 - c.price);
        EXPECT_EQ((*reply)["reward"]["gameCase"], "Box");
        EXPECT_EQ((*reply)["reward"]["rewardItems"], Json::parse(R"([{"type":"Currency","item":"Coins","count":5}])"));
        EXPECT_EQ((*reply)["changes"]["SlotA@case"], "");
        EXPECT_EQ(Profile(token).value("Coins@count", 0), 5);
    }
    host_->SetClockOffset(std::chrono::seconds(0));
}

TEST_F(CaseCommands, OneSlotUnlocksAtATimeAndItsClaimWaitsForTheTimer) {
    Client& client = LoggedIn("unlocker");
    ASSERT_EQ(ErrorCode(client.Request("test.set", {{"profile", Merge(Slot("SlotA", "Box"), Slot("SlotB", "Box"))}})),
              0);
    const auto started = client.Request(kStart, {{"item", "SlotB"}});
    ASSERT_EQ(ErrorCode(started), 0);
    EXPECT_EQ((*started)["changes"]["SlotB@unlocking"], true);
    EXPECT_TRUE((*started)["changes"]["SlotB@unlockStartedAt"].is_string());
    EXPECT_EQ((*client.Request(kStart, {{"item", "SlotA"}}))["error"], "Another slot is unlocking");
    EXPECT_EQ((*client.Request(kClaim, {{"item", "SlotB"}}))["error"], "Not ready");
    host_->SetClockOffset(std::chrono::seconds(101));
    // Ready but not claimed: still the one unlocking slot.
    EXPECT_EQ((*client.Request(kStart, {{"item", "SlotA"}}))["error"], "Another slot is unlocking");
    const auto claimed = client.Request(kClaim, {{"item", "SlotB"}});
    ASSERT_EQ(ErrorCode(claimed), 0);
    EXPECT_EQ((*claimed)["reward"]["rewardItems"], Json::parse(R"([{"type":"Currency","item":"Coins","count":5}])"));
    EXPECT_EQ((*claimed)["changes"]["SlotB@case"], "");
    EXPECT_EQ((*claimed)["changes"]["SlotB@unlocking"], false);
    EXPECT_EQ(ErrorCode(client.Request(kStart, {{"item", "SlotA"}})), 0);
    host_->SetClockOffset(std::chrono::seconds(0));
}

TEST_F(CaseCommands, TheAdvertSkipSpendsOneAttemptAndOpensTheCase) {
    Client& client = LoggedIn("skipper");
    ASSERT_EQ(ErrorCode(client.Request("test.set", {{"profile", Merge(Slot("SlotA", "Box"), Slot("SlotB", "Box"))}})),
              0);
    const auto skipped = client.Request(kSkip, SkipBody("SlotA"));
    ASSERT_EQ(ErrorCode(skipped), 0);
    const Json& changes = (*skipped)["changes"];
    EXPECT_EQ(changes["Tries@count"], 0);
    EXPECT_TRUE(changes["Tries@lastUsage"].is_string());
    EXPECT_EQ(changes["SkipAds@lastUsage"], changes["Tries@lastUsage"]);
    EXPECT_EQ(changes["SlotA@case"], "");
    EXPECT_EQ((*skipped)["reward"]["gameCase"], "Box");
    // The one attempt is gone: the second slot stays as it was.
    const Json before = Holdings(Profile("skipper"));
    EXPECT_EQ((*client.Request(kSkip, SkipBody("SlotB")))["error"], "No attempts left");
    EXPECT_EQ(Holdings(Profile("skipper")), before);
}

TEST_F(CaseCommands, ContentsAreDrawnOnTheServerAndASeededServerDrawsThemAgain) {
    const auto open = [this](const std::string& token) {
        Client& client = LoggedIn(token);
        EXPECT_EQ(ErrorCode(client.Request("test.set", {{"profile", Slot("SlotA", "Lucky")}})), 0);
        const auto reply = client.Request(kUnlock, {{"item", "SlotA"}});
        EXPECT_EQ(ErrorCode(reply), 0);
        return reply ? (*reply)["reward"]["rewardItems"] : Json();
    };
    std::vector<Json> first;
    for (int i = 0; i < 8; ++i) first.push_back(open("lucky-" + std::to_string(i)));
    // minCount above maxCount: exactly minCount; the chances of 0.5 come out sometimes only.
    int coins = 0;
    for (const Json& items : first) {
        bool gems = false;
        for (const Json& item : items) {
            if (item["item"] == "Gems") gems = item["count"] == 4;
            if (item["item"] == "Coins") {
                ++coins;
                EXPECT_GE(item["count"].get<int64_t>(), 1);
                EXPECT_LE(item["count"].get<int64_t>(), 1000);
            }
        }
        EXPECT_TRUE(gems) << items.dump();
    }
    EXPECT_GT(coins, 0);
    EXPECT_LT(coins, 8);
    Restart();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(open("again-" + std::to_string(i)), first[i]) << i;

    // Entries that never come out, or whose count is 0 or less, leave the case empty.
    Client& unlucky = LoggedIn("unlucky");
    ASSERT_EQ(ErrorCode(unlucky.Request("test.set", {{"profile", Slot("SlotA", "Unlucky")}})), 0);
    const auto empty = unlucky.Request(kUnlock, {{"item", "SlotA"}});
    ASSERT_EQ(ErrorCode(empty), 0);
    EXPECT_EQ((*empty)["reward"], Json::parse(R"({"gameCase":"Unlucky","rewardItems":[]})"));
}

TEST_F(CaseCommands, AGrantedCaseTakesTheFirstEmptySlotAndNoneWhenAllAreFull) {
    Client& client = LoggedIn("granted");
    ASSERT_EQ(ErrorCode(client.Request("test.set", {{"profile", Slot("SlotA", "Box")}})), 0);
    const auto first = client.Request("test.grant", {{"rewards", {{{"item", "Instant"}, {"count", 2}}}}});
    ASSERT_EQ(ErrorCode(first), 0);
    // SlotA is taken: the next in index order, though its file comes first, is SlotB.
    EXPECT_EQ((*first)["changes"], Merge(Slot("SlotB", "Instant"), Slot("SlotC", "Instant")));
    EXPECT_EQ((*first)["items"], Json::parse(R"([{"type":"Crate","item":"Instant","count":2}])"));
    const Json before = Holdings(Profile("granted"));
    const auto full = client.Request("test.grant", {{"rewards", {{{"type", "Crate"}, {"item", "Box"}, {"count", 1}}}}});
    ASSERT_EQ(ErrorCode(full), 0);
    EXPECT_EQ((*full)["items"], Json::array());
    EXPECT_EQ(Holdings(Profile("granted")), before);
    EXPECT_TRUE(log_.Contains("case \"Box\" is not granted: every slot is full"));
}

TEST_F(CaseCommands, EachRouteRepeatedWithItsMessageIdIsAppliedOnce) {
    const char* routes[] = {kStart, kUnlock, kClaim, kSkip};
    int row = 0;
    for (const char* route : routes) {
        SCOPED_TRACE(route);
        const std::string token = "once-" + std::to_string(row++);
        Client& client = LoggedIn(token);
        Json profile = Merge(Slot("SlotA", "Box", route == kClaim), Slot("SlotB", "Box"));
        if (route == kClaim) profile["SlotA@unlockStartedAt"] = Now(-1000);
        ASSERT_EQ(ErrorCode(client.Request("test.set", {{"profile", profile}})), 0);
        Json body = route == kSkip ? SkipBody("SlotA") : Json{{"item", "SlotA"}};
        body["messageGuid"] = "repeat-" + token;
        const auto first = client.Request(route, body);
        ASSERT_EQ(ErrorCode(first), 0);
        const Json after = Holdings(Profile(token));
        EXPECT_EQ(*client.Request(route, body), *first);
        EXPECT_EQ(Holdings(Profile(token)), after);
    }
}

TEST_F(CaseCommands, TheLoginCarriesTheCaseBalance) {
    const auto reply = Connect().Login("balance");
    ASSERT_EQ(ErrorCode(reply), 0);
    EXPECT_EQ((*reply)["gameCaseBalance"], config_.caseBalance);
}

// A finish puts the race's case into a slot; with every slot full the reply leaves it out.
TEST_F(CaseCommands, AFinishedRacePutsItsCaseIntoASlot) {
    Client& client = LoggedIn("racer");
    const auto race = [&client] {
        EXPECT_EQ(ErrorCode(client.Request("ride.rideHandler.startRide", {{"item", "TestLevel"}})), 0);
        return client.Request("ride.rideHandler.finishRide", {{"item", "TestLevel"}, {"position", 1}, {"time", 60}});
    };
    for (const char* slot : {"SlotA", "SlotB", "SlotC"}) {
        SCOPED_TRACE(slot);
        const auto reply = race();
        ASSERT_EQ(ErrorCode(reply), 0);
        EXPECT_EQ((*reply)["gameCase"], "WoodenCase");
        EXPECT_EQ((*reply)["changes"][std::string(slot) + "@case"], "WoodenCase");
    }
    const auto full = race();
    ASSERT_EQ(ErrorCode(full), 0);
    EXPECT_FALSE(full->contains("gameCase"));
    EXPECT_EQ((*full)["changes"].value("Coins@count", 0), 400);
}

}  // namespace CaseCommandsTests
}  // namespace GameServerTest
