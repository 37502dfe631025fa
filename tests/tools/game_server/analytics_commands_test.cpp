/*
 * Checks two ways analytics pass through the server: events a client sends, which are validated,
 * limited per profile and stored, and events the server adds to a reply when a command moves
 * currencies. The second path is driven by a handler registered here that turns a request body
 * into ledger grants and spends. The fixture's sinks_ field chooses which platforms those events
 * name, and derived fixtures set it in their constructors, before the server is configured. Stored
 * events are read back through the host by profile id.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/game_server/game_server_fixture.h"
#include "tools/game_server/ledger.h"
#include "tools/game_server/session.h"

namespace GameServerTest {
namespace AnalyticsCommandsTests {

using Tools::GameServer::Ledger;
using Tools::GameServer::ProfileEdit;
using Tools::GameServer::Reply;
using Tools::GameServer::Session;

constexpr const char* kSendEvent = "analytics.analyticsHandler.sendEvent";

// A name of `count` "é" (two bytes each in UTF-8, one code unit each).
std::string TwoByteName(size_t count) {
    // Built to tell code units from bytes: 64 of these take 128 bytes and must be accepted as a
    // name, while 65 must be refused.
    std::string name;
    for (size_t i = 0; i < count; ++i) name += "\xC3\xA9";
    return name;
}

class AnalyticsCommands : public ServerFixture {
protected:
    void Register(GameServerHost& host) override {
        // Moves {"currency": count} through the ledger: a positive count grants, a negative spends.
        host.handlers().Add("test.economy.move", [](Session& session, const Json& body, Reply& reply) {
            // The ledger is built on the edit, so the edit is declared first and, as locals go in
            // reverse order, is destroyed last.
            ProfileEdit edit(session, reply);
            Ledger ledger(edit);
            for (const auto& [currency, count] : body.items()) {
                // The body also carries values that are no amounts, such as an item's name, and
                // those are skipped. An integer item, like the 7 in one row below, does get
                // through to Grant under the name "item", and that row expects no event from it.
                if (!count.is_number_integer()) continue;
                if (count.get<int64_t>() > 0) ledger.Grant(currency, count.get<int64_t>());
                // Amounts reach the ledger as positive numbers, so -5 becomes a spend of 5. A
                // spend that fails, such as 5000 gems out of 20, ends the handler and leaves the
                // rest of the body unapplied.
                if (count.get<int64_t>() < 0 && !ledger.Spend(currency, -count.get<int64_t>())) return;
            }
        });
    }
    void Configure(GameServerConfig& config) override {
        config.startingBalances = {{"coins", 500}, {"gems", 20}};
        // Null means no choice was made. An empty array is not null, so it is passed on and turns
        // the sinks off.
        if (!sinks_.is_null()) config.analyticsCurrencyPlatforms = sinks_;
    }
    // The configured sinks; none keeps the default.
    Json sinks_;
};

TEST_F(AnalyticsCommands, SendEventChecksTheCallerAndEveryFieldAndStoresWhatWasSent) {
    enum class Setup { NotLoggedIn, Banned, LoggedIn };
    struct Case {
        const char* name;
        Setup setup;
        Json body;
        int32_t code;
    };
    Json manyResources = Json::object();
    // Entries are otherwise valid, with short names and small integers, so only their number can
    // cause the refusal.
    for (int i = 0; i < 33; ++i) manyResources["r" + std::to_string(i)] = 1;
    Json manyTags = Json::array();
    for (int i = 0; i < 33; ++i) manyTags.push_back("t" + std::to_string(i));
    // Refused rows lie just past a bound: 2147483648 and -2147483649 are one outside int32, and 1
    // shifted by 63 does not even fit int64. The row of the bounds themselves takes 64 code units
    // and both int32 extremes at once, so a limit that is off by one fails on one side or the
    // other.
    const Case cases[] = {
        {"not logged in", Setup::NotLoggedIn, {{"eventName", "E"}}, 401},
        {"banned", Setup::Banned, {{"eventName", "E"}}, 403},
        {"no eventName", Setup::LoggedIn, Json::object(), 400},
        {"an empty eventName", Setup::LoggedIn, {{"eventName", ""}}, 400},
        {"eventName a number", Setup::LoggedIn, {{"eventName", 3}}, 400},
        {"eventName of 65 code units", Setup::LoggedIn, {{"eventName", TwoByteName(65)}}, 400},
        {"resources a list", Setup::LoggedIn, {{"eventName", "E"}, {"resources", Json::array()}}, 400},
        {"33 resources", Setup::LoggedIn, {{"eventName", "E"}, {"resources", manyResources}}, 400},
        {"a resource of an empty name", Setup::LoggedIn, {{"eventName", "E"}, {"resources", {{"", 1}}}}, 400},
        {"a resource name of 65",
         Setup::LoggedIn,
         {{"eventName", "E"}, {"resources", {{std::string(65, 'r'), 1}}}},
         400},
        {"a float resource", Setup::LoggedIn, {{"eventName", "E"}, {"resources", {{"Gems", 1.5}}}}, 400},
        {"a text resource", Setup::LoggedIn, {{"eventName", "E"}, {"resources", {{"Gems", "1"}}}}, 400},
        {"a resource past int32", Setup::LoggedIn, {{"eventName", "E"}, {"resources", {{"Gems", 2147483648LL}}}}, 400},
        {"a resource below int32",
         Setup::LoggedIn,
         {{"eventName", "E"}, {"resources", {{"Gems", -2147483649LL}}}},
         400},
        {"a huge unsigned resource",
         Setup::LoggedIn,
         {{"eventName", "E"}, {"resources", {{"Gems", uint64_t{1} << 63}}}},
         400},
        {"tags an object", Setup::LoggedIn, {{"eventName", "E"}, {"tags", Json::object()}}, 400},
        {"33 tags", Setup::LoggedIn, {{"eventName", "E"}, {"tags", manyTags}}, 400},
        {"an empty tag", Setup::LoggedIn, {{"eventName", "E"}, {"tags", {""}}}, 400},
        {"a number tag", Setup::LoggedIn, {{"eventName", "E"}, {"tags", {1}}}, 400},
        {"a tag of 65", Setup::LoggedIn, {{"eventName", "E"}, {"tags", {std::string(65, 't')}}}, 400},
        {"the bounds themselves",
         Setup::LoggedIn,
         {{"eventName", TwoByteName(64)},
          {"resources", {{std::string(64, 'r'), 2147483647}, {"Low", -2147483648LL}}},
          {"tags", {TwoByteName(64)}}},
         0},
        {"a name alone", Setup::LoggedIn, {{"eventName", "Bare"}}, 0},
        {"a click",
         Setup::LoggedIn,
         {{"eventName", "ButtonClick"}, {"resources", {{"UIClick", 1}}}, {"tags", {"UI", "Button", "Play"}}},
         0},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string id;
        // A new profile for each logged in row keeps the stored events and the rate window apart,
        // so an accepted row must find exactly one event. Without a login, id stays empty.
        Client& client = c.setup == Setup::NotLoggedIn ? Connect() : LoggedIn("events-" + std::to_string(++index), &id);
        if (c.setup == Setup::Banned) {
            // The ban comes after the login, so the command itself has to notice it on a
            // connection that is already open.
            ASSERT_TRUE(host_->SetBanned(id, true));
        }
        const auto reply = client.Request(kSendEvent, c.body);
        ASSERT_EQ(ErrorCode(reply), c.code);
        // There is no profile whose events could be read.
        if (c.setup == Setup::NotLoggedIn) continue;
        const std::vector<Json> stored = host_->AnalyticsEvents(id);
        if (c.code != 0) {
            EXPECT_TRUE(stored.empty());
            continue;
        }
        // The reply carries no data of its own.
        Json own = *reply;
        // These two belong to the reply's envelope; whatever else is left would be data of the
        // event route.
        for (const char* key : {"result", "messageGuid"}) own.erase(key);
        EXPECT_EQ(own, Json::object());
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0]["eventName"], c.body["eventName"]);
        // Fields the client left out are stored as an empty object and an empty list, not as null
        // or missing keys.
        EXPECT_EQ(stored[0]["resources"], c.body.value("resources", Json::object()));
        EXPECT_EQ(stored[0]["tags"], c.body.value("tags", Json::array()));
    }
}

TEST_F(AnalyticsCommands, TheEventPastOneHundredTwentyInAMinuteIsRefusedAndTheWindowMoves) {
    std::string id;
    Client& client = LoggedIn("busy", &id);
    for (int i = 0; i < 120; ++i) ASSERT_EQ(ErrorCode(client.Request(kSendEvent, {{"eventName", "E"}})), 0) << i;
    EXPECT_EQ(ErrorCode(client.Request(kSendEvent, {{"eventName", "E"}})), 429);
    // The refused event was not stored.
    EXPECT_EQ(host_->AnalyticsEvents(id).size(), 120u);
    // Another profile has a window of its own.
    std::string other;
    Client& second = LoggedIn("calm", &other);
    EXPECT_EQ(ErrorCode(second.Request(kSendEvent, {{"eventName", "E"}})), 0);
    // A minute later the window is empty again; a month later the old rows are pruned.
    host_->SetClockOffset(std::chrono::seconds(61));
    EXPECT_EQ(ErrorCode(client.Request(kSendEvent, {{"eventName", "E"}})), 0);
    // 120 from the first minute and one new: leaving the rate window does not delete an event.
    EXPECT_EQ(host_->AnalyticsEvents(id).size(), 121u);
    host_->SetClockOffset(std::chrono::seconds(31 * 24 * 3600));
    EXPECT_EQ(ErrorCode(client.Request(kSendEvent, {{"eventName", "Late"}})), 0);
    const std::vector<Json> left = host_->AnalyticsEvents(id);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]["eventName"], "Late");
    // This profile sent nothing more, yet its old event is gone too, so pruning is not limited to
    // the profile that sends.
    EXPECT_TRUE(host_->AnalyticsEvents(other).empty());
}

TEST_F(AnalyticsCommands, ACommandMovingCurrenciesReportsEachChangeToTheConfiguredSinks) {
    struct Case {
        const char* name;
        Json body;
        Json events;
    };
    // Builds the event expected under the default sink. The event name is the last part of the
    // command's name, and count is positive for a sink as well as a source, with the direction
    // held by eventType.
    auto event = [](const char* type, const char* currency, int64_t count, const char* context) {
        return Json{{"platform", "ProductAnalytics"}, {"eventType", type}, {"eventName", "move"},
                    {"currency", currency},           {"count", count},    {"contextItem", context}};
    };
    // Null events mean the reply must not have the key at all. The rows run on one profile in
    // turn: gems go from 20 to 15, so the spend of 5000 fails.
    const Case cases[] = {
        {"a grant of 50 coins", {{"coins", 50}}, Json::array({event("ResourceSource", "coins", 50, "")})},
        {"a spend named by its item",
         {{"gems", -5}, {"item", "Case"}},
         Json::array({event("ResourceSink", "gems", 5, "Case")})},
        {"an item that is no text",
         {{"coins", 1}, {"item", 7}},
         Json::array({event("ResourceSource", "coins", 1, "")})},
        {"nothing moved", Json::object(), nullptr},
        {"a spend that fails", {{"gems", -5000}}, nullptr},
    };
    Client& client = LoggedIn("spender");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = client.Request("test.economy.move", c.body);
        ASSERT_TRUE(reply.has_value());
        if (c.events.is_null()) {
            EXPECT_FALSE(reply->contains("analyticEvents")) << reply->dump();
        } else {
            EXPECT_EQ(reply->value("analyticEvents", Json()), c.events);
        }
    }
}

class TwoSinks : public AnalyticsCommands {
protected:
    // GoogleTest calls SetUp after the constructor, so the field is in place before the fixture's
    // setup starts.
    TwoSinks() { sinks_ = {"First", "Second"}; }
};

class NoSinks : public AnalyticsCommands {
protected:
    // An explicit empty array is needed, because a null value would keep the default platforms.
    NoSinks() { sinks_ = Json::array(); }
};

TEST_F(TwoSinks, EverySinkGetsEveryChange) {
    Client& client = LoggedIn("two");
    const auto reply = client.Request("test.economy.move", {{"coins", 3}, {"gems", -1}});
    ASSERT_TRUE(reply.has_value());
    std::vector<std::string> seen;
    for (const Json& e : reply->value("analyticEvents", Json::array()))
        seen.push_back(e["platform"].get<std::string>() + " " + e["eventType"].get<std::string>() + " " +
                       e["currency"].get<std::string>());
    // Order matters here: events are grouped by sink, and within a sink they follow the changes,
    // giving 2 times 2 entries.
    EXPECT_EQ(seen, (std::vector<std::string>{"First ResourceSource coins", "First ResourceSink gems",
                                              "Second ResourceSource coins", "Second ResourceSink gems"}));
}

TEST_F(NoSinks, NoSinkSendsNoKey) {
    Client& client = LoggedIn("none");
    const auto reply = client.Request("test.economy.move", {{"coins", 3}});
    ASSERT_EQ(ErrorCode(reply), 0);
    // The balance change is still reported, so the missing key below is due to the empty sink list
    // and not to a grant that did nothing.
    EXPECT_TRUE(reply->contains("currenciesChanges"));
    EXPECT_FALSE(reply->contains("analyticEvents"));
}

}  // namespace AnalyticsCommandsTests
}  // namespace GameServerTest
