/*
 * Takes profiles across season boundaries by shifting the server's clock, and checks the result,
 * the lowered rating and the reward claim that follow. The usual path is to log in, set a rating
 * through test.set, move the clock, trigger the rollover by a request or a new login, and read the
 * profile back. The expected season is worked out from the same config but with the real clock, so
 * it stays the old season after the shift. Derived fixtures swap parts of the schedule, and a last
 * test checks how the schedule is parsed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tools/game_server/game_server_fixture.h"
#include "tools/game_server/season_schedule.h"
#include "tools/game_server/session.h"

namespace GameServerTest {
namespace SeasonCommandsTests {

using Tools::GameServer::Reply;
using Tools::GameServer::Session;

constexpr const char* kUpdate = "seasons.seasonsHandler.updateSeason";
constexpr const char* kClaim = "seasons.seasonsHandler.claimSeasonReward";

// The placeholder schedule and divisions, a catalogue that knows the rewards' currency and case,
// and a race whose first place adds 15 rating points.
class SeasonCommands : public ServerFixture {
protected:
    // Starting balances are emptied so that coin totals count from what a test sets itself.
    void Configure(GameServerConfig& config) override {
        folder_.Write("items/season_items.json",
                      R"([{"type":"GameCurrencyInfo","name":"Coins","absoluteRatio":1},
                          {"type":"GameCaseInfo","name":"WoodenCase"}])");
        config.startingBalances = Json::object();
        config.rideRewards = {
            {"places", {{{"rewardCurrencies", Json::array()}, {"ratingDelta", 15}, {"placePoints", 10}}}},
            {"unfinished", {{"rewardCurrencies", Json::array()}, {"ratingDelta", -7}, {"placePoints", 0}}}};
        // This hook runs last, so a derived fixture changes an otherwise finished config.
        ConfigureSeasons(config);
    }
    virtual void ConfigureSeasons(GameServerConfig&) {}
    void Register(GameServerHost& host) override {
        // Each body field becomes a profile change under its own name, which lets a test put a
        // profile into any state without playing for it. messageGuid is skipped so that it doesn't
        // end up as a profile field.
        host.handlers().Add("test.set", [](Session&, const Json& body, Reply& reply) {
            for (const auto& [key, value] : body.items()) {
                if (key != "messageGuid") reply.Change(key, value);
            }
        });
    }

    // Ignores the server's clock offset, so after IntoNextSeason it still returns the season the
    // test began in. Tests therefore compare with that number plus one. If there is no season, the
    // failure is recorded and an empty season returned, because a fatal assertion can't be used in
    // a function that returns a value.
    Tools::GameServer::Season Current() const {
        const auto season = Tools::GameServer::CurrentSeason(config_.seasons, std::chrono::system_clock::now());
        EXPECT_TRUE(season.has_value());
        return season.value_or(Tools::GameServer::Season{});
    }
    // Moves the server's clock a minute past the next season's start.
    void IntoNextSeason() {
        // The offset is measured from the real clock, not from an earlier offset. Rounding up
        // keeps the shift from falling short of the boundary: with 10.2 seconds left it becomes 11
        // + 60 = 71 seconds.
        const auto left = Current().finishedAt - std::chrono::system_clock::now();
        host_->SetClockOffset(std::chrono::ceil<std::chrono::seconds>(left) + std::chrono::seconds(60));
    }
    // Reads the profile by logging in again on a new connection. This is not a passive read: if
    // the clock has entered a new season, this login performs the rollover. A missing reply gives
    // an empty object.
    Json ProfileOf(const std::string& token) {
        const auto reply = Connect().Login(token, false);
        return reply ? reply->value("profileData", Json::object()) : Json::object();
    }
    // Returns a copy of the configured division, so expected rewards follow the config instead of
    // being repeated in the tests. An unknown name is recorded as a failure and gives an empty
    // object.
    Json Division(const char* name) const {
        for (const Json& division : config_.seasons.at("divisions")) {
            if (division.at("name") == name) return division;
        }
        ADD_FAILURE() << "no division " << name;
        return Json::object();
    }
};

TEST_F(SeasonCommands, RoutesCheckTheCallerAndTheResultId) {
    struct Case {
        const char* name;
        bool login;
        bool banned;
        const char* route;
        Json body;
        int32_t code;
    };
    // The rows go from the caller to the body to the lookup. A missing, numeric, empty or
    // 129-character resultId is malformed and gives 400, while "nope" is well formed and gets as
    // far as the 404.
    const Case cases[] = {
        {"update, not logged in", false, false, kUpdate, Json::object(), 401},
        {"update, banned", true, true, kUpdate, Json::object(), 403},
        {"update", true, false, kUpdate, Json::object(), 0},
        {"claim, not logged in", false, false, kClaim, {{"resultId", "x"}}, 401},
        {"claim, banned", true, true, kClaim, {{"resultId", "x"}}, 403},
        {"claim, resultId missing", true, false, kClaim, Json::object(), 400},
        {"claim, resultId a number", true, false, kClaim, {{"resultId", 4}}, 400},
        {"claim, resultId empty", true, false, kClaim, {{"resultId", ""}}, 400},
        {"claim, resultId too long", true, false, kClaim, {{"resultId", std::string(129, 'r')}}, 400},
        {"claim, no such result", true, false, kClaim, {{"resultId", "nope"}}, 404},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string id;
        // Each logged-in row uses a token of its own, so a ban set for one row can't reach the
        // next.
        Client& client = c.login ? LoggedIn("routes-" + std::to_string(++index), &id) : Connect();
        if (c.banned) {
            // The ban comes after the login, so the row shows that a session already open is
            // refused too.
            ASSERT_TRUE(host_->SetBanned(id, true));
        }
        const auto reply = client.Request(c.route, c.body);
        EXPECT_EQ(ErrorCode(reply), c.code);
        if (c.code == 0) {
            EXPECT_EQ((*reply)["seasonData"]["number"], Current().number);
        }
    }
}

TEST_F(SeasonCommands, TheLoginCarriesTheCurrentSeasonAndSetsTheProfilesSeason) {
    const auto reply = Connect().Login("first");
    ASSERT_EQ(ErrorCode(reply), 0);
    const Tools::GameServer::Season season = Current();
    const Json& data = (*reply)["seasonData"];
    EXPECT_EQ(data["number"], season.number);
    EXPECT_EQ(data["closedAt"], Tools::GameServer::FormatUtc(season.closedAt));
    EXPECT_EQ(data["finishedAt"], Tools::GameServer::FormatUtc(season.finishedAt));
    EXPECT_EQ(data["divisions"], config_.seasons["divisions"]);
    // The schedule used here has six active days and one day of break, so a season's period is
    // seven days.
    EXPECT_EQ(season.closedAt - season.startAt, std::chrono::hours(24 * 6));
    EXPECT_EQ(season.finishedAt - season.closedAt, std::chrono::hours(24));
    EXPECT_EQ((*reply)["profileData"]["seasonNumber"], season.number);
    // A profile that joins its first season has no earlier one to close, hence no results.
    EXPECT_FALSE((*reply)["profileData"].contains("seasonResults"));
}

// Each way into a new season: a new login, the update route, or a race finished by a session
// that stayed logged in (its rating change then counts from the drop rating).
TEST_F(SeasonCommands, ANewSeasonMakesOneResultAndDropsTheRating) {
    enum class Way { Login, Update, Finish };
    struct Case {
        const char* name;
        Way way;
        int64_t rating;
    };
    // A rating of 480 drops to 300 in every case. The finished race then adds its 15 points to the
    // dropped value and ends at 315, not at 480 + 15 = 495.
    const Case cases[] = {
        {"login", Way::Login, 300},
        {"update", Way::Update, 300},
        {"finish", Way::Finish, 315},
    };
    const int64_t before = Current().number;
    // The division that a rating of 480 belongs to. Its rewards must appear unchanged in the
    // result.
    const Json silver2 = Division("Silver2");
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left the server one season ahead. Without this reset the new profile
        // would start in that later season and IntoNextSeason would cross no boundary.
        host_->SetClockOffset(std::chrono::seconds(0));
        const std::string token = "season-" + std::to_string(++index);
        Client& client = LoggedIn(token);
        ASSERT_EQ(ErrorCode(client.Request("test.set", {{"globalRating", 480}, {"maxRating", 480}})), 0);
        if (c.way == Way::Finish) {
            // The race has to start before the clock moves, so that finishing it is the first
            // request of the new season.
            ASSERT_EQ(ErrorCode(client.Request("ride.rideHandler.startRide", {{"item", "TestLevel"}})), 0);
        }
        IntoNextSeason();
        if (c.way == Way::Update) {
            const auto reply = client.Request(kUpdate);
            ASSERT_EQ(ErrorCode(reply), 0);
            EXPECT_EQ((*reply)["seasonData"]["number"], before + 1);
            EXPECT_EQ((*reply)["changes"]["seasonNumber"], before + 1);
            EXPECT_EQ((*reply)["changes"]["seasonResults"].size(), 1u);
        } else if (c.way == Way::Finish) {
            const auto reply = client.Request(
                "ride.rideHandler.finishRide",
                {{"rideDistance", 120}, {"flips", 2}, {"item", "TestLevel"}, {"position", 1}, {"time", 30.5}});
            ASSERT_EQ(ErrorCode(reply), 0);
            // The reply to the race already reports the rating after both steps, the drop and the
            // gain.
            EXPECT_EQ((*reply)["changes"]["globalRating"], 315);
        }
        // For the login case this call is itself the way into the new season. For the other two
        // the result already exists and is only read back.
        const Json profile = ProfileOf(token);
        ASSERT_EQ(profile["seasonResults"].size(), 1u);
        const Json& result = profile["seasonResults"][0];
        EXPECT_TRUE(result["id"].is_string() && !result["id"].get<std::string>().empty());
        EXPECT_EQ(result["seasonNumber"], before);
        // The result keeps the rating held when the season ended, next to the value it dropped to.
        // maxRating is not lowered by the drop.
        EXPECT_EQ(result["rating"], 480);
        EXPECT_EQ(result["dropRating"], 300);
        EXPECT_EQ(result["rewards"], silver2["rewards"]);
        EXPECT_EQ(profile["globalRating"], c.rating);
        EXPECT_EQ(profile["maxRating"], 480);
        EXPECT_EQ(profile["seasonNumber"], before + 1);

        // Later logins of the same season make no second result.
        EXPECT_EQ(ProfileOf(token)["seasonResults"].size(), 1u);
    }
}

TEST_F(SeasonCommands, MissedSeasonsMakeNoResultsOfTheirOwn) {
    const std::string token = "away";
    ASSERT_EQ(ErrorCode(LoggedIn(token).Request("test.set", {{"globalRating", 1300}})), 0);
    const Tools::GameServer::Season season = Current();
    const auto period = season.finishedAt - season.startAt;
    const auto left = season.finishedAt - std::chrono::system_clock::now();
    // The end of this season plus three periods is the start of the fourth season after it. With
    // two days left and a seven-day period, that is 2 + 21 = 23 days, plus a minute to be past the
    // boundary.
    host_->SetClockOffset(std::chrono::ceil<std::chrono::seconds>(left + 3 * period) + std::chrono::seconds(60));
    const Json profile = ProfileOf(token);
    ASSERT_EQ(profile["seasonResults"].size(), 1u);
    EXPECT_EQ(profile["seasonResults"][0]["seasonNumber"], season.number);
    // The drop is applied once, from 1300 to 800, however many seasons went by. The one result
    // belongs to the season in which the profile was last active.
    EXPECT_EQ(profile["seasonResults"][0]["dropRating"], 800);
    EXPECT_EQ(profile["globalRating"], 800);
    EXPECT_EQ(profile["seasonNumber"], season.number + 4);
}

TEST_F(SeasonCommands, TheClaimGrantsTheResultsRewardsOnce) {
    const std::string token = "claim";
    Client& client = LoggedIn(token);
    // The balance starts at 7, not at zero, so a grant that overwrote it instead of adding to it
    // would be noticed.
    ASSERT_EQ(ErrorCode(client.Request("test.set", {{"globalRating", 480}, {"Coins@count", 7}})), 0);
    IntoNextSeason();
    // The update creates the result that the claim needs. Its id is known only after this step, so
    // it is read from the profile.
    ASSERT_EQ(ErrorCode(client.Request(kUpdate)), 0);
    const Json profile = ProfileOf(token);
    ASSERT_EQ(profile["seasonResults"].size(), 1u);
    const std::string resultId = profile["seasonResults"][0]["id"];
    // Relies on the first configured reward of Silver2 being the currency one.
    const int64_t coins = Division("Silver2")["rewards"][0]["count"];

    const auto reply = client.Request(kClaim, {{"resultId", resultId}});
    ASSERT_EQ(ErrorCode(reply), 0);
    // The case is left to the case grants: only the currency is granted here.
    EXPECT_EQ((*reply)["reward"]["rewardItems"],
              Json::array({{{"type", "Currency"}, {"item", "Coins"}, {"count", coins}}}));
    // Claiming removes the result and leaves an empty array. That removal is what makes a repeated
    // claim end in 404.
    EXPECT_EQ((*reply)["changes"]["seasonResults"], Json::array());
    EXPECT_EQ((*reply)["changes"]["Coins@count"], 7 + coins);
    EXPECT_EQ(ProfileOf(token)["Coins@count"], 7 + coins);

    EXPECT_EQ(ErrorCode(client.Request(kClaim, {{"resultId", resultId}})), 404);
    // The refused second claim must leave the balance where the first one put it.
    EXPECT_EQ(ProfileOf(token)["Coins@count"], 7 + coins);
}

TEST_F(SeasonCommands, AnotherProfilesResultIsNotFound) {
    const std::string token = "owner";
    Client& owner = LoggedIn(token);
    ASSERT_EQ(ErrorCode(owner.Request("test.set", {{"globalRating", 480}})), 0);
    IntoNextSeason();
    const Json profile = ProfileOf(token);
    ASSERT_EQ(profile["seasonResults"].size(), 1u);
    // This profile is created after the clock has moved, so it has no results of its own. The
    // owner's real id gets the same 404 as an id that doesn't exist.
    Client& other = LoggedIn("other");
    EXPECT_EQ(ErrorCode(other.Request(kClaim, {{"resultId", profile["seasonResults"][0]["id"]}})), 404);
    // The failed claim must not use up the owner's result either.
    EXPECT_EQ(ProfileOf(token)["seasonResults"].size(), 1u);
}

// A schedule whose first division starts at 10.
class SeasonCommandsHighFloor : public SeasonCommands {
protected:
    // Replaces the whole list, so a rating under 10 matches no division.
    void ConfigureSeasons(GameServerConfig& config) override {
        config.seasons["divisions"] = Json::array({{{"name", "Only"}, {"rating", 10}, {"dropRating", 10}}});
    }
};

TEST_F(SeasonCommandsHighFloor, ARatingBelowEveryDivisionMakesNoResult) {
    const std::string token = "low";
    ASSERT_EQ(ErrorCode(LoggedIn(token).Request("test.set", {{"globalRating", 5}})), 0);
    const int64_t before = Current().number;
    IntoNextSeason();
    const Json profile = ProfileOf(token);
    // With no matching division there is no result and no drop, so the rating stays at 5. The
    // season number still moves on, and the profile isn't left behind in the old season.
    EXPECT_FALSE(profile.contains("seasonResults"));
    EXPECT_EQ(profile["globalRating"], 5);
    EXPECT_EQ(profile["seasonNumber"], before + 1);
}

// A schedule that starts in a day.
class SeasonCommandsNotYet : public SeasonCommands {
protected:
    // The start is taken from the real clock when the config is built, which puts the server
    // before its first season for the first part of the test.
    void ConfigureSeasons(GameServerConfig& config) override {
        config.seasons["firstStartAt"] =
            Tools::GameServer::FormatUtc(std::chrono::system_clock::now() + std::chrono::hours(24));
    }
};

TEST_F(SeasonCommandsNotYet, BeforeTheFirstStartThereIsNoSeason) {
    Client& client = Connect();
    const auto login = client.Login("early");
    ASSERT_EQ(ErrorCode(login), 0);
    EXPECT_FALSE(login->contains("seasonData"));
    EXPECT_FALSE((*login)["profileData"].contains("seasonNumber"));
    // Having no season is not an error: the update succeeds and simply leaves out seasonData.
    const auto update = client.Request(kUpdate);
    ASSERT_EQ(ErrorCode(update), 0);
    EXPECT_FALSE(update->contains("seasonData"));

    // The first season's start: the profile joins it without a result.
    host_->SetClockOffset(std::chrono::hours(24) + std::chrono::seconds(5));
    const auto joined = client.Request(kUpdate);
    ASSERT_EQ(ErrorCode(joined), 0);
    EXPECT_EQ((*joined)["seasonData"]["number"], 1);
    // The whole object is compared, so any season result or rating change sent along would fail
    // the test.
    EXPECT_EQ((*joined)["changes"], Json({{"seasonNumber", 1}}));
}

TEST(SeasonConfig, TheScheduleIsCheckedWhenTheConfigIsRead) {
    struct Case {
        const char* name;
        Json seasons;
        bool ok;
    };
    const Json division = {{"name", "D"}, {"rating", 0}, {"dropRating", 0}};
    // Builds a valid schedule and changes the one key given, so a refused row has a single cause.
    // A null value removes the key instead of setting it.
    auto with = [&](const char* key, Json value) {
        Json seasons = {{"firstStartAt", "2025-01-06T00:00:00Z"},
                        {"activeSeconds", 100},
                        {"breakSeconds", 0},
                        {"divisions", Json::array({division})}};
        if (value.is_null()) {
            seasons.erase(key);
        } else {
            seasons[key] = std::move(value);
        }
        return seasons;
    };
    // 257 copies of a valid division, so only their number can be the reason for the refusal.
    Json many = Json::array();
    for (int i = 0; i < 257; ++i) many.push_back(division);
    // Zero is accepted for the break but not for the active time, since a season must last for
    // some time. Dates need a zone and a real month, and fractions of a second are allowed.
    const Case cases[] = {
        {"as written", with("breakSeconds", 0), true},
        {"with milliseconds", with("firstStartAt", "2025-01-06T00:00:00.250Z"), true},
        {"a date without zone", with("firstStartAt", "2025-01-06T00:00:00"), false},
        {"a month 13", with("firstStartAt", "2025-13-06T00:00:00Z"), false},
        {"no active time", with("activeSeconds", 0), false},
        {"a negative break", with("breakSeconds", -1), false},
        {"divisions missing", with("divisions", Json()), false},
        {"a division without rating", with("divisions", Json::array({{{"name", "D"}, {"dropRating", 0}}})), false},
        {"a division named by a number",
         with("divisions", Json::array({{{"name", 3}, {"rating", 0}, {"dropRating", 0}}})), false},
        {"too many divisions", with("divisions", many), false},
        {"an unknown key", with("extra", 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh config per row keeps values parsed for one case out of the next.
        GameServerConfig config;
        std::string error;
        EXPECT_EQ(Tools::GameServer::ParseConfig(Json({{"seasons", c.seasons}}).dump(), config, error), c.ok) << error;
        if (c.ok) {
            // An accepted schedule is kept as written, so a start time with milliseconds comes
            // back as the same text.
            EXPECT_EQ(config.seasons, c.seasons);
        }
    }
}

}  // namespace SeasonCommandsTests
}  // namespace GameServerTest
