#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tools/game_server/ad_network.h"
#include "tools/game_server/game_server_fixture.h"
#include "tools/game_server/session.h"

namespace GameServerTest {
namespace DailyBonusCommandsTests {

using Tools::GameServer::Reply;
using Tools::GameServer::Session;

constexpr const char* kClaim = "dailyBonus.dailyBonusHandler.claimDailyBonus";
constexpr const char* kAds = "dailyBonus.dailyBonusHandler.claimAdsBonus";

// Daily: seven slots of 10 Coins growing by half a row, a cooldown of 100 s and an advert
// target of one attempt. Plain: two slots, no advert. Gated: open from 50 Gems. Kept: open
// below 50 Gems (an inverse locker). Foreign: a condition of a kind this server does not
// evaluate.
class DailyBonusCommands : public ProfileSetFixture {
protected:
    void Configure(GameServerConfig& config) override {
        std::string slots = "[";
        for (int i = 0; i < 7; ++i) {
            slots += std::string(i ? "," : "") + R"({"rewards":[{"item":"Coins","count":10,"rowMultiplier":0.5}]})";
        }
        slots += "]";
        folder_.Write("items/bonus_items.json",
                      R"([{"type":"GameCurrencyInfo","name":"Coins","absoluteRatio":1},
                          {"type":"GameCurrencyInfo","name":"Gems","absoluteRatio":0.01},
                          {"type":"RefreshableGameCounterInfo","name":"Tries","max":1,"usageCooldown":0,
                           "refreshCooldown":3600},
                          {"type":"AdsTargetInfo","name":"BonusAds","attemptsInfo":"Tries"},
                          {"type":"ProfileLockerInfo","name":"AtLeast","counter":true},
                          {"type":"ProfileLockerInfo","name":"Below","counter":true,"inverse":true},
                          {"type":"ProfileLockerInfo","name":"Level"},
                          {"type":"DailyBonusInfo","name":"Daily","bonusCooldown":100,"bonusAds":"BonusAds","slots":)" +
                          slots + R"(},
                          {"type":"DailyBonusInfo","name":"Plain","bonusCooldown":100,
                           "slots":[{"rewards":[{"item":"Gems","count":1}]},{"rewards":[{"item":"Gems","count":2}]}]},
                          {"type":"DailyBonusInfo","name":"Gated","bonusCooldown":100,
                           "slots":[{"rewards":[{"item":"Gems","count":1}]}],
                           "lockItems":[{"lock":"AtLeast","item":"Gems","count":50}]},
                          {"type":"DailyBonusInfo","name":"Kept","bonusCooldown":100,
                           "slots":[{"rewards":[{"item":"Gems","count":1}]}],
                           "lockItems":[{"lock":"Below","item":"Gems","count":50}]},
                          {"type":"DailyBonusInfo","name":"Foreign","bonusCooldown":100,
                           "slots":[{"rewards":[{"item":"Gems","count":1}]}],
                           "lockItems":[{"lock":"Level","item":"Gems","count":0}]}])");
        config.startingBalances = {{"Gems", 20}};
        config.dailyBonusAdsMultiplier = 2.5;
        config.adsMinViewSeconds = 0;
    }
    // A completed view of the bonus's advert target, as the advert routine sends it.
    Json AdsBody(const Json& body) {
        Json withToken = body;
        withToken["adsViewToken"] = AdNetwork::CompletedToken(host_->httpPort(), "BonusAds");
        return withToken;
    }
    void TearDown() override {
        host_->SetClockOffset(std::chrono::seconds(0));
        ProfileSetFixture::TearDown();
    }
    static Json Coins(int64_t count) { return {{"item", "Coins"}, {"count", count}}; }
};

TEST_F(DailyBonusCommands, ALoginGivesEveryBonusItsFirstRowClaimableAtOnce) {
    const Json profile = Profile("fresh");
    EXPECT_EQ(profile["Daily@currentRowIndex"], 0);
    EXPECT_EQ(profile["Daily@currentSlotIndex"], 0);
    EXPECT_EQ(profile["Daily@totalDays"], 0);
    EXPECT_EQ(profile["Daily@bonusMultiplier"], 0);
    EXPECT_EQ(profile["Daily@slots"], Json(std::vector<Json>(7, Coins(10))));
    EXPECT_FALSE(profile.contains("Daily@lastUse"));
    EXPECT_EQ(profile["Plain@slots"], Json::parse(R"([{"item":"Gems","count":1},{"item":"Gems","count":2}])"));
    // A later login keeps what the profile has.
    ASSERT_EQ(ErrorCode(Connect().Login("fresh", false)), 0);
    Client& client = LoggedIn("fresh");
    ASSERT_EQ(ErrorCode(client.Request(kClaim, {{"item", "Plain"}})), 0);
    EXPECT_EQ(Profile("fresh")["Plain@currentSlotIndex"], 1);
}

TEST_F(DailyBonusCommands, AClaimWaitsForTheCooldownAndMovesToTheNextSlot) {
    Client& client = LoggedIn("claimer");
    const auto first = client.Request(kClaim, {{"item", "Daily"}});
    ASSERT_EQ(ErrorCode(first), 0);
    EXPECT_EQ((*first)["reward"], Json::parse(R"({"rewardItems":[{"type":"Currency","item":"Coins","count":10}]})"));
    const Json& changes = (*first)["changes"];
    EXPECT_EQ(changes["Daily@currentSlotIndex"], 1);
    EXPECT_EQ(changes["Daily@totalDays"], 1);
    EXPECT_EQ(changes["Daily@bonusMultiplier"], 2.5);
    EXPECT_EQ(changes["Daily@lastReward"], Coins(10));
    EXPECT_TRUE(changes["Daily@lastUse"].is_string());
    EXPECT_EQ(changes["Coins@count"], 10);

    const Json before = Holdings(Profile("claimer"));
    const auto early = client.Request(kClaim, {{"item", "Daily"}});
    EXPECT_EQ(ErrorCode(early), 409);
    EXPECT_EQ((*early)["error"], "Cooldown");
    EXPECT_EQ(Holdings(Profile("claimer")), before);

    host_->SetClockOffset(std::chrono::seconds(101));
    const auto later = client.Request(kClaim, {{"item", "Daily"}});
    ASSERT_EQ(ErrorCode(later), 0);
    EXPECT_EQ((*later)["changes"]["Daily@currentSlotIndex"], 2);
    EXPECT_EQ((*later)["changes"]["Daily@totalDays"], 2);
    // Without an advert target there is no advert bonus.
    const auto plain = client.Request(kClaim, {{"item", "Plain"}});
    ASSERT_EQ(ErrorCode(plain), 0);
    EXPECT_EQ((*plain)["changes"]["Plain@bonusMultiplier"], 0);
}

TEST_F(DailyBonusCommands, ClaimingTheLastSlotStartsTheNextRowWithGrownCounts) {
    Client& client = LoggedIn("weekly");
    for (int day = 0; day < 7; ++day) {
        host_->SetClockOffset(std::chrono::seconds(101 * day));
        ASSERT_EQ(ErrorCode(client.Request(kClaim, {{"item", "Daily"}})), 0) << day;
    }
    const Json profile = Profile("weekly");
    EXPECT_EQ(profile["Daily@currentRowIndex"], 1);
    EXPECT_EQ(profile["Daily@currentSlotIndex"], 0);
    EXPECT_EQ(profile["Daily@totalDays"], 7);
    EXPECT_EQ(profile["Daily@slots"], Json(std::vector<Json>(7, Coins(15))));
    EXPECT_EQ(profile["Coins@count"], 70);
}

TEST_F(DailyBonusCommands, BothRoutesRefuseAsDecidedAndARefusalChangesNothing) {
    struct Case {
        const char* label;
        Json body;
        int32_t code;
        const char* error = "";
        bool login = true;
        bool banned = false;
        Json profile = Json::object();
        const char* route = nullptr;
    };
    std::vector<Case> cases;
    for (const char* route : {kClaim, kAds}) {
        cases.push_back({"not logged in", {{"item", "Daily"}}, 401, "", false, false, {}, route});
        cases.push_back({"banned", {{"item", "Daily"}}, 403, "", true, true, {}, route});
        cases.push_back({"item missing", Json::object(), 400, "", true, false, {}, route});
        cases.push_back({"item a number", {{"item", 7}}, 400, "", true, false, {}, route});
        cases.push_back({"item too long", {{"item", std::string(129, 'd')}}, 400, "", true, false, {}, route});
        cases.push_back({"not a daily bonus", {{"item", "Coins"}}, 404, "", true, false, {}, route});
    }
    cases.insert(cases.end(),
                 {
                     {"below the counter's count", {{"item", "Gated"}}, 409, "Locked", true, false, {}, kClaim},
                     {"at the inverse locker's count",
                      {{"item", "Kept"}},
                      409,
                      "Locked",
                      true,
                      false,
                      {{"Gems@count", 50}},
                      kClaim},
                     {"a kind not evaluated", {{"item", "Foreign"}}, 409, "Locked", true, false, {}, kClaim},
                     {"no advert target", {{"item", "Plain"}}, 409, "", true, false, {}, kAds},
                     {"no claim yet", {{"item", "Daily"}}, 409, "No advert bonus now", true, false, {}, kAds},
                 });
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.route) + ": " + c.label);
        ExpectRefused("refused-" + std::to_string(row++),
                      {c.route, c.body, c.code, c.error, c.profile, c.login, c.banned});
        if (HasFatalFailure()) return;
    }
}

TEST_F(DailyBonusCommands, CounterConditionsOpenABonus) {
    Client& client = LoggedIn("rich");
    ASSERT_EQ(ErrorCode(client.Request("test.set", {{"profile", {{"Gems@count", 50}}}})), 0);
    EXPECT_EQ(ErrorCode(client.Request(kClaim, {{"item", "Gated"}})), 0);
    Client& poor = LoggedIn("poor");
    EXPECT_EQ(ErrorCode(poor.Request(kClaim, {{"item", "Kept"}})), 0);
}

TEST_F(DailyBonusCommands, TheAdvertBonusGrantsTheLastRewardOnceWithinTheCooldown) {
    Client& client = LoggedIn("watcher");
    ASSERT_EQ(ErrorCode(client.Request(kClaim, {{"item", "Daily"}})), 0);
    const auto bonus = client.Request(kAds, AdsBody({{"item", "Daily"}}));
    ASSERT_EQ(ErrorCode(bonus), 0);
    // 10 × 2.5, rounded down.
    EXPECT_EQ((*bonus)["reward"], Json::parse(R"({"rewardItems":[{"type":"Currency","item":"Coins","count":25}]})"));
    const Json& changes = (*bonus)["changes"];
    EXPECT_EQ(changes["Coins@count"], 35);
    EXPECT_EQ(changes["Daily@bonusMultiplier"], 0);
    EXPECT_EQ(changes["Tries@count"], 0);
    EXPECT_TRUE(changes["BonusAds@lastUsage"].is_string());
    const auto again = client.Request(kAds, {{"item", "Daily"}});
    EXPECT_EQ(ErrorCode(again), 409);
    EXPECT_EQ((*again)["error"], "No advert bonus now");

    // The next claim's bonus, once its cooldown has run out, is gone.
    host_->SetClockOffset(std::chrono::seconds(101));
    ASSERT_EQ(ErrorCode(client.Request(kClaim, {{"item", "Daily"}})), 0);
    host_->SetClockOffset(std::chrono::seconds(202));
    EXPECT_EQ(ErrorCode(client.Request(kAds, {{"item", "Daily"}})), 409);
}

TEST_F(DailyBonusCommands, ARefusedAttemptChangesNothing) {
    Client& client = LoggedIn("refused");
    ASSERT_EQ(ErrorCode(client.Request(kClaim, {{"item", "Daily"}})), 0);
    const std::string now = Tools::GameServer::FormatUtc(std::chrono::system_clock::now());
    ASSERT_EQ(ErrorCode(client.Request("test.set", {{"profile", {{"Tries@count", 0}, {"Tries@refreshTime", now}}}})),
              0);
    const Json before = Holdings(Profile("refused"));
    const auto reply = client.Request(kAds, AdsBody({{"item", "Daily"}}));
    EXPECT_EQ(ErrorCode(reply), 409);
    EXPECT_EQ((*reply)["error"], "No attempts left");
    EXPECT_EQ(Holdings(Profile("refused")), before);
}

TEST_F(DailyBonusCommands, BothRoutesRepeatedWithTheirMessageIdAreAppliedOnce) {
    Client& client = LoggedIn("repeat");
    for (const char* route : {kClaim, kAds}) {
        SCOPED_TRACE(route);
        const Json body = AdsBody({{"item", "Daily"}, {"messageGuid", std::string("repeat-") + route}});
        const auto first = client.Request(route, body);
        ASSERT_EQ(ErrorCode(first), 0);
        const Json after = Holdings(Profile("repeat"));
        EXPECT_EQ(*client.Request(route, body), *first);
        EXPECT_EQ(Holdings(Profile("repeat")), after);
    }
}

}  // namespace DailyBonusCommandsTests
}  // namespace GameServerTest
