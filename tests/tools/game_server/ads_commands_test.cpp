/*
 * Runs a game server host and plays both sides of an advert reward: the network side begins and
 * completes a view over HTTP on the host's port, and the client side sends that view's id as
 * adsViewToken in a command. The three advert targets draw on one AdsAttempts counter, so a grant
 * for one target also counts against the others. Cooldown, expiry and least view time are reached
 * by moving the host's clock instead of waiting. Refusals are judged by their code and, for the
 * claim route, by what the same token can still buy afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tools/game_server/ad_network.h"
#include "tools/game_server/game_server_fixture.h"
#include "tools/game_server/session.h"

namespace GameServerTest {
namespace AdsCommandsTests {

using Tools::GameServer::Reply;
using Tools::GameServer::Session;

constexpr const char* kClaim = "ads.adsHandler.claimAdsReward";
constexpr const char* kSkip = "cases.casesHandler.skipTimerByAds";
constexpr const char* kBonus = "dailyBonus.dailyBonusHandler.claimAdsBonus";

// AdsCoins over AdsAttempts (5, 30 s between uses, 3,600 s refill), CaseSkipAds for a case
// slot, BonusAds for a daily bonus; views complete at once unless a test says otherwise.
class AdsCommands : public ProfileSetFixture {
protected:
    // Reads minViewSeconds_ while filling the config, so a derived fixture has to set that field
    // before it calls this version.
    void Configure(GameServerConfig& config) override {
        folder_.Write("items/ads_items.json",
                      R"([{"type":"GameCurrencyInfo","name":"Coins","absoluteRatio":1},
                          {"type":"GameCurrencyInfo","name":"Gems","absoluteRatio":0.01},
                          {"type":"RefreshableGameCounterInfo","name":"AdsAttempts","max":5,"usageCooldown":30,
                           "refreshCooldown":3600},
                          {"type":"AdsTargetInfo","name":"AdsCoins","attemptsInfo":"AdsAttempts"},
                          {"type":"AdsTargetInfo","name":"CaseSkipAds","attemptsInfo":"AdsAttempts"},
                          {"type":"AdsTargetInfo","name":"BonusAds","attemptsInfo":"AdsAttempts"},
                          {"type":"GameCaseSlotInfo","name":"SlotA","index":1},
                          {"type":"GameCaseInfo","name":"Box"},
                          {"type":"DailyBonusInfo","name":"Daily","bonusCooldown":100,"bonusAds":"BonusAds",
                           "slots":[{"rewards":[{"item":"Gems","count":4}]}]}])");
        // At the default of 0 a view may be completed as soon as it has begun, which lets Token do
        // both steps in one call.
        config.adsMinViewSeconds = minViewSeconds_;
        // Box has a single reward at probability 1 with equal minCount and maxCount, so opening it
        // can only give 5 Coins. Its skipTimerAds names the target whose view the skip route
        // accepts.
        config.caseBalance = Json::parse(R"({"gameCases": [
            {"name": "Box", "freeUnlockTimer": 100, "unlockFullPrice": {"gameResource": "Gems", "count": 10},
             "skipTimerAds": "CaseSkipAds",
             "rewards": [{"item": "Coins", "probability": 1, "minCount": 5, "maxCount": 5}]}]})");
    }
    uint16_t port() { return host_->httpPort(); }
    // The token is the view's own id, which is why a token can also be put back into a complete
    // path of the network.
    std::string Token(const std::string& placement) { return AdNetwork::CompletedToken(port(), placement); }
    // Counts back from the machine's clock and ignores the host's offset, so the time is that many
    // seconds old for the server only while the offset is zero.
    std::string Ago(int seconds) {
        return Tools::GameServer::FormatUtc(std::chrono::system_clock::now() - std::chrono::seconds(seconds));
    }

    int64_t minViewSeconds_ = 0;
};

TEST_F(AdsCommands, TheClaimRouteRefusesAsItsTableSaysAndARefusalChangesNothing) {
    // The members after code have defaults, so a row states only what differs from a logged in,
    // unbanned caller at the present time.
    struct Case {
        const char* label;
        Json body;
        int32_t code;
        const char* error = "";
        Json profile = Json::object();
        bool login = true;
        bool banned = false;
        int clockOffset = 0;
    };
    // Begun and left open, for the row that claims with an unfinished view.
    const std::string begun = AdNetwork::BeginView(port(), "AdsCoins");
    // Many rows share this one token. That works only as long as a refusal does not spend it,
    // which the last claim of the test confirms.
    const std::string fresh = Token("AdsCoins");
    const std::string used = Token("AdsCoins");
    {
        // Another profile spends the token, so the 409 of the used view row shows that a view is
        // used up for everyone and not just for the profile that claimed it.
        Client& spender = LoggedIn("spender");
        ASSERT_EQ(ErrorCode(spender.Request(kClaim, {{"item", "AdsCoins"}, {"adsViewToken", used}})), 0);
    }
    // Rows differ from a good claim in one respect, so the code can be traced to it. The format
    // rows send 31 digits or 32 letters g and get 400, while 32 letters a are well formed but
    // unknown and get 403. An offset of 660 seconds makes the fresh view 11 minutes old. The
    // cooldown row was last used 10 seconds ago, leaving 20 of the 30 seconds, and still has 3
    // attempts, so it cannot be mistaken for the row with none left.
    const std::vector<Case> cases = {
        {"not logged in", {{"item", "AdsCoins"}, {"adsViewToken", Token("AdsCoins")}}, 401, "", {}, false},
        {"banned", {{"item", "AdsCoins"}, {"adsViewToken", Token("AdsCoins")}}, 403, "", {}, true, true},
        {"item missing", {{"adsViewToken", fresh}}, 400},
        {"item a number", {{"item", 5}, {"adsViewToken", fresh}}, 400},
        {"not an advert target", {{"item", "Coins"}, {"adsViewToken", fresh}}, 404},
        {"no token", {{"item", "AdsCoins"}}, 400},
        {"a token of 31 digits", {{"item", "AdsCoins"}, {"adsViewToken", fresh.substr(1)}}, 400},
        {"a token not hex", {{"item", "AdsCoins"}, {"adsViewToken", std::string(32, 'g')}}, 400},
        // The memory source's tokens are no network's: their form is refused before any look-up.
        {"the memory source's token", {{"item", "AdsCoins"}, {"adsViewToken", "local-view-1"}}, 400},
        {"an unknown view", {{"item", "AdsCoins"}, {"adsViewToken", std::string(32, 'a')}}, 403, "Advert not verified"},
        {"a view not completed", {{"item", "AdsCoins"}, {"adsViewToken", begun}}, 403, "Advert not verified"},
        {"another target's view",
         {{"item", "AdsCoins"}, {"adsViewToken", Token("CaseSkipAds")}},
         403,
         "Advert not verified"},
        {"a view 11 minutes old", {{"item", "AdsCoins"}, {"adsViewToken", fresh}}, 410, "", {}, true, false, 660},
        {"a used view", {{"item", "AdsCoins"}, {"adsViewToken", used}}, 409},
        {"no attempts left",
         {{"item", "AdsCoins"}, {"adsViewToken", fresh}},
         409,
         "No attempts left",
         {{"AdsAttempts@count", 0}, {"AdsAttempts@refreshTime", Ago(10)}}},
        {"cooldown",
         {{"item", "AdsCoins"}, {"adsViewToken", fresh}},
         409,
         "Cooldown",
         {{"AdsAttempts@count", 3}, {"AdsAttempts@lastUsage", Ago(10)}, {"AdsAttempts@refreshTime", Ago(10)}}},
    };
    // The counter gives each row a name of its own, refused-0, refused-1 and so on, so no row
    // starts from state left by another.
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ExpectRefused("refused-" + std::to_string(row++),
                      {kClaim, c.body, c.code, c.error, c.profile, c.login, c.banned, c.clockOffset});
        // A fatal assertion inside a helper returns from the helper alone, so the loop has to stop
        // the test itself.
        if (HasFatalFailure()) return;
    }
    // Every refusal above rolled back: the fresh token still buys its one grant.
    EXPECT_EQ(ErrorCode(LoggedIn("finally").Request(kClaim, {{"item", "AdsCoins"}, {"adsViewToken", fresh}})), 0);
}

TEST_F(AdsCommands, AClaimGrantsTheConfiguredRewardOncePerToken) {
    Client& client = LoggedIn("watcher");
    // The balance is read before the claim and later checks are relative to it, so they hold
    // whatever a new profile starts with.
    const int64_t coins = Profile("watcher").value("Coins@count", int64_t{0});
    const std::string token = Token("AdsCoins");
    const auto reply = client.Request(kClaim, {{"item", "AdsCoins"}, {"adsViewToken", token}});
    ASSERT_EQ(ErrorCode(reply), 0);
    EXPECT_EQ((*reply)["reward"], Json::parse(R"({"rewardItems":[{"type":"Currency","item":"Coins","count":50}]})"));
    const Json& changes = (*reply)["changes"];
    EXPECT_EQ(changes["Coins@count"], coins + 50);
    // One of the 5 attempts is gone.
    EXPECT_EQ(changes["AdsAttempts@count"], 4);
    EXPECT_TRUE(changes["AdsCoins@lastUsage"].is_string());
    // The same token again, after the cooldown, in a new command: already used.
    host_->SetClockOffset(std::chrono::seconds(31));
    // At 31 seconds the 30 second cooldown is over, so this 409 comes from the used token and not
    // from the counter.
    const auto replay = client.Request(kClaim, {{"item", "AdsCoins"}, {"adsViewToken", token}});
    EXPECT_EQ(ErrorCode(replay), 409);
    // A fresh token refused by the cooldown stays unused, and buys the grant once it is over.
    host_->SetClockOffset(std::chrono::seconds(0));
    // With the offset back at zero the first claim is only moments old, so the cooldown applies
    // again.
    ASSERT_EQ(ErrorCode(client.Request(kClaim, {{"item", "AdsCoins"}, {"adsViewToken", Token("AdsCoins")}})), 409);
    const std::string second = Token("AdsCoins");
    const auto cooled = client.Request(kClaim, {{"item", "AdsCoins"}, {"adsViewToken", second}});
    EXPECT_EQ(ErrorCode(cooled), 409);
    // A used view answers 409 as well, so the text is needed to tell the two refusals apart.
    EXPECT_EQ(cooled->value("error", ""), "Cooldown");
    host_->SetClockOffset(std::chrono::seconds(31));
    const auto later = client.Request(kClaim, {{"item", "AdsCoins"}, {"adsViewToken", second}});
    ASSERT_EQ(ErrorCode(later), 0);
    // Two grants of 50 make 100; the refused claims in between added nothing.
    EXPECT_EQ((*later)["changes"]["Coins@count"], coins + 100);
    host_->SetClockOffset(std::chrono::seconds(0));
}

TEST_F(AdsCommands, TheCaseSkipAndTheDailyBonusNeedAVerifiedViewOfTheirTarget) {
    struct Case {
        const char* label;
        Json token;  // none: no token sent
        int32_t code;
    };
    Client& client = LoggedIn("router");
    // The slot holds its case, the bonus its claim, and the shared attempts no cooldown.
    const auto ready = [&] {
        // AdsAttempts was last used 60 seconds ago, past its 30 second cooldown. The count is not
        // reset, since two grants cannot use up 5 attempts.
        return client.Request("test.set", {{"profile",
                                            {{"SlotA@case", "Box"},
                                             {"SlotA@unlocking", false},
                                             {"Daily@bonusMultiplier", 2},
                                             {"Daily@lastUse", Ago(10)},
                                             {"Daily@lastReward", {{"item", "Gems"}, {"count", 4}}},
                                             {"AdsAttempts@lastUsage", Ago(60)}}}});
    };
    for (const char* route : {kSkip, kBonus}) {
        // This compares pointers, not text. It holds because the loop's list copies the very
        // pointers kSkip and kBonus.
        const std::string placement = route == kSkip ? "CaseSkipAds" : "BonusAds";
        const std::string item = route == kSkip ? "SlotA" : "Daily";
        SCOPED_TRACE(route);
        ASSERT_EQ(ErrorCode(ready()), 0);
        const std::string replayed = Token(placement);
        // Shows that the route accepts a good view, and at the same time makes the token a used
        // one for the replay row.
        ASSERT_EQ(ErrorCode(client.Request(route, {{"item", item}, {"adsViewToken", replayed}})), 0);
        // The grant consumed the case or the bonus and started the cooldown. Setting the state
        // again leaves the token as the one reason for the refusals below.
        ASSERT_EQ(ErrorCode(ready()), 0);
        const std::vector<Case> cases = {
            {"no token", Json(), 400},
            {"a view not completed", AdNetwork::BeginView(port(), placement), 403},
            {"a replayed token", replayed, 409},
            {"another target's token", Token("AdsCoins"), 403},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            Json body = {{"item", item}};
            // The key is left out altogether, because sending null would be a different input from
            // sending no token.
            if (!c.token.is_null()) body["adsViewToken"] = c.token;
            EXPECT_EQ(ErrorCode(client.Request(route, body)), c.code);
        }
    }
}

TEST_F(AdsCommands, TheCaseSkipWithAFreshTokenOpensTheCase) {
    Client& client = LoggedIn("skipper");
    // The unlock has not been started here, so the skip has to work on a case that is merely
    // waiting in its slot. A new profile has no earlier use, so no cooldown needs clearing.
    ASSERT_EQ(ErrorCode(client.Request("test.set", {{"profile", {{"SlotA@case", "Box"}, {"SlotA@unlocking", false}}}})),
              0);
    const auto reply = client.Request(kSkip, {{"item", "SlotA"}, {"adsViewToken", Token("CaseSkipAds")}});
    ASSERT_EQ(ErrorCode(reply), 0);
    EXPECT_EQ((*reply)["reward"]["gameCase"], "Box");
    // An emptied slot is reported as an empty string, not as a removed key.
    EXPECT_EQ((*reply)["changes"]["SlotA@case"], "");
    EXPECT_TRUE((*reply)["changes"]["CaseSkipAds@lastUsage"].is_string());
}

TEST_F(AdsCommands, TheNetworkChecksPlacementsAndViews) {
    struct Case {
        const char* label;
        std::string target;
        int status;
    };
    const std::string completed = Token("AdsCoins");
    // The 128 and 129 character rows sit on both sides of the length limit. A malformed view id
    // gets the same 404 as a well formed unknown one, while completing a finished view again is a
    // 409.
    const std::vector<Case> cases = {
        {"no placement", "/ads/views", 400},
        {"an empty placement", "/ads/views?placement=", 400},
        {"a placement of 129 characters", "/ads/views?placement=" + std::string(129, 'p'), 400},
        {"a placement of 128 characters", "/ads/views?placement=" + std::string(128, 'p'), 200},
        {"a space", "/ads/views?placement=Ads%20Coins", 400},
        {"a slash", "/ads/views?placement=a/b", 400},
        {"dots, dashes and underscores", "/ads/views?other=1&placement=a.b-c_D9", 200},
        {"an unknown view", "/ads/views/" + std::string(32, 'b') + "/complete", 404},
        {"a view id that is no id", "/ads/views/abc/complete", 404},
        {"a view completed twice", "/ads/views/" + completed + "/complete", 409},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(AdNetwork::Post(port(), c.target).status, c.status);
    }
    const AdNetwork::Answer view = AdNetwork::Post(port(), "/ads/views?placement=AdsCoins");
    ASSERT_EQ(view.status, 200);
    const Json body = Json::parse(view.body);
    const std::string id = body.at("viewId").get<std::string>();
    EXPECT_EQ(id.size(), 32u);
    // Together with the size check this is the form the claim route demands before it looks a
    // token up: 32 lowercase hex digits.
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(id, completed);
    const AdNetwork::Answer done = AdNetwork::Post(port(), "/ads/views/" + id + "/complete");
    EXPECT_EQ(done.status, 200);
    EXPECT_EQ(Json::parse(done.body), Json::parse(R"({"completed":true})"));
}

class AdsCommandsTimed : public AdsCommands {
protected:
    void Configure(GameServerConfig& config) override {
        // Set before the base version runs, since that copies the field into the config.
        minViewSeconds_ = 5;
        AdsCommands::Configure(config);
    }
};

TEST_F(AdsCommandsTimed, AViewCompletesOnlyAfterTheLeastViewTimeOnTheServersClock) {
    const std::string id = AdNetwork::BeginView(port(), "AdsCoins");
    ASSERT_FALSE(id.empty());
    // Post is used here because the body is checked as well as the status.
    const AdNetwork::Answer early = AdNetwork::Post(port(), "/ads/views/" + id + "/complete");
    EXPECT_EQ(early.status, 409);
    EXPECT_EQ(early.body, "Too early");
    // Still open: an early try neither completes nor spends it.
    Client& client = LoggedIn("early");
    EXPECT_EQ(ErrorCode(client.Request(kClaim, {{"item", "AdsCoins"}, {"adsViewToken", id}})), 403);
    // The view began at offset zero, so at least 5 seconds have passed on the server's clock,
    // which meets the least view time without sleeping.
    host_->SetClockOffset(std::chrono::seconds(5));
    EXPECT_EQ(AdNetwork::Complete(port(), id), 200);
    EXPECT_EQ(ErrorCode(client.Request(kClaim, {{"item", "AdsCoins"}, {"adsViewToken", id}})), 0);
    host_->SetClockOffset(std::chrono::seconds(0));
}

}  // namespace AdsCommandsTests
}  // namespace GameServerTest
