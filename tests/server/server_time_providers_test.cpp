/*
 * Runs two server time providers against scripted answers, one asking through a game server
 * command and one through an HTTP address. Each case scripts its answer first, then calls
 * CreateRequest and drives the player until the query is done. Only then are success and the time
 * read. Bad answers must still finish the query, with success false, since a query that never ends
 * fails the test.
 */
#include "server/server_time_providers.h"

#include <gtest/gtest.h>

#include "app/db/db_item.h"
#include "core/json/hash.h"
#include "engine/core/scene_node.h"
#include "support/scripted_game_server.h"
#include "support/server_test_support.h"
#include "web_fixture.h"

namespace ServerTimeProvidersTests {

using namespace Corvel::Brolt;
using ServerTests::ScriptedGameServer;

class ServerTimeProvidersTest : public ServerTests::ServerTest {};

TEST_F(ServerTimeProvidersTest, GameServerProviderTakesTheWireTimesAndNeedsAReadableTime) {
    AddCommand("getServerTime", R"({"background": true})");
    ScriptedGameServer& server = CreateServer();
    auto& provider = Engine::SceneNode::Create("Time").AddComponent<DefaultServerTimeProvider>();
    provider.getServerTimeCommand = Corvel::DB::DBList::GetItem<GameServerCommandInfo>("getServerTime");
    ASSERT_TRUE(provider.getServerTimeCommand);

    struct Case {
        const char* reply;
        bool success;
    };
    const Case cases[] = {
        {R"({"result": true, "serverDateTime": "2030-01-01T10:00:00.0000000Z"})", true},
        {R"({"result": true})", false},  // no time: never the device's own clock
        {R"({"result": true, "serverDateTime": "soon"})", false},
        {R"({"result": false, "serverDateTime": "2030-01-01T10:00:00.0000000Z"})", false},
    };
    for (const Case& c : cases) {
        const std::string reply = c.reply;
        // The answer is scripted anew for each case, before CreateRequest sends the command. It
        // comes after 3 frames, well within the 10 that the loop below allows.
        server.ScriptCommand("getServerTime", {ScriptedGameServer::Answer::AfterFrames, 3,
                                               [reply](const auto&) { return ScriptedGameServer::Json(reply); }});
        auto query = provider.CreateRequest(nullptr);
        for (int i = 0; i < 10 && !query->done; ++i) player.Step(0.05f);
        ASSERT_TRUE(query->done) << c.reply;
        EXPECT_EQ(query->success, c.success) << c.reply;
        if (c.success) {
            // The query's start and finish must be the transport's own stamps for the command just
            // sent, not times the provider took itself.
            const auto& sent = server.sent().back();
            EXPECT_EQ(query->startedAt, sent->transportStartedAt);
            EXPECT_EQ(query->finishedAt, sent->transportFinishedAt);
            // 3 frames of 0.05 s make 150 ms.
            EXPECT_EQ(query->lengthMS(), 150);
            EXPECT_EQ(query->serverTime.Hour(), 10);
        }
    }
}

}  // namespace ServerTimeProvidersTests

namespace ServerTimeProvidersTests {

class WebTimeProviderTest : public WebTests::WebTest {};

TEST_F(WebTimeProviderTest, TheHttpServiceBodyIsMillisecondsSince1970) {
    auto& provider = Engine::SceneNode::Create("WebTime").AddComponent<WebServiceServerTimeProvider>();
    struct Case {
        int32_t status;
        const char* body;
        bool success;
        int64_t ticks;  // expected UTC ticks when successful
    };
    // A tick is 100 ns, so a body in milliseconds is multiplied by 10000 and added to
    // 621355968000000000, the ticks at 1970: 42 gives 420000 more. The 19-digit body still fits
    // int64_t but would overflow when multiplied; the 20-digit one doesn't fit at all.
    const Case cases[] = {
        {200, "1735689600000", true, 638712864000000000},  // 2025-01-01T00:00:00Z
        {200, " 42\n", true, 621355968000000000 + 420000},
        {200, "12ab", false, 0},
        {500, "123", false, 0},                  // an error status is no time
        {200, "9223372036854775807", false, 0},  // an integer, past the date-time range
        {200, "92233720368547758070", false, 0},
        {200, "", false, 0},
    };
    for (const Case& c : cases) {
        Tools::GameServer::HttpOverride answer;
        answer.status = c.status;
        answer.body = c.body;
        Override("/time", answer);
        auto reply = Corvel::Json::Hash::FromString("{}");
        // The address to ask is taken from the reply passed to CreateRequest, under this key.
        reply->SetValue("serverTimeHost", Engine::Any(base_ + "/time"));
        auto query = provider.CreateRequest(reply);
        ASSERT_TRUE(RunUntil([&] { return query->done; })) << c.body;
        EXPECT_EQ(query->success, c.success) << c.body;
        if (c.success) {
            EXPECT_EQ(query->serverTime.Ticks(), c.ticks) << c.body;
            EXPECT_EQ(query->serverTime.Kind(), Engine::DateTimeKind::Utc);
        }
    }
    // Checked once after all cases, so it shows that at least one of them logged this, not which.
    EXPECT_TRUE(LogContains("Server time is not a millisecond count"));
}

}  // namespace ServerTimeProvidersTests
