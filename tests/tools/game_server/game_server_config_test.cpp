#include "tools/game_server/game_server_config.h"

#include <gtest/gtest.h>

namespace Tools::GameServer {
namespace GameServerConfigTests {

TEST(GameServerConfig, ReadsKnownKeysAndRefusesTheRest) {
    GameServerConfig config;
    std::string error;
    ASSERT_TRUE(ParseConfig(R"({"gatePort": 3010, "connectorPort": 3011, "databasePath": "db", "heartbeatSeconds": 0.5,
                                "minAppVersion": "1.2", "rateUsSettings": {"enabled": false},
                                "transferTokenLifetimeSeconds": 60, "maxSessions": 8, "httpPort": 3012,
                                "picturesPath": "pics", "countryCode": "DE"})",
                            config, error))
        << error;
    EXPECT_EQ(config.gatePort, 3010);
    EXPECT_EQ(config.connectorPort, 3011);
    EXPECT_EQ(config.databasePath, "db");
    EXPECT_EQ(config.heartbeatSeconds, 0.5);
    EXPECT_EQ(config.minAppVersion, "1.2");
    EXPECT_EQ(config.rateUsSettings, (Json{{"enabled", false}}));
    EXPECT_EQ(config.transferTokenLifetimeSeconds, 60);
    EXPECT_EQ(config.maxSessions, 8u);
    EXPECT_EQ(config.httpPort, 3012);
    EXPECT_EQ(config.picturesPath, "pics");
    EXPECT_EQ(config.countryCode, "DE");
    EXPECT_EQ(config.syncTimeAttempts, 5);  // untouched defaults stay
    EXPECT_EQ(config.syncTimeAttemptTimeout, 1000);
    EXPECT_EQ(config.matchWaitSeconds, 5);
    EXPECT_EQ(config.waitUsersTime, 10);
    EXPECT_EQ(config.roomTicketLifetimeSeconds, 120);
    ASSERT_TRUE(ParseConfig(R"({"matchWaitSeconds": 1.5, "waitUsersTime": 4, "roomTicketLifetimeSeconds": 30,
                                "roomTicketKeyFile": "key.hex"})",
                            config, error))
        << error;
    EXPECT_EQ(config.matchWaitSeconds, 1.5);
    EXPECT_EQ(config.waitUsersTime, 4);
    EXPECT_EQ(config.roomTicketLifetimeSeconds, 30);
    EXPECT_EQ(config.roomTicketKeyFile, "key.hex");
    EXPECT_EQ(config.analyticsCurrencyPlatforms, Json::array({"ProductAnalytics"}));
    ASSERT_TRUE(ParseConfig(R"({"analyticsCurrencyPlatforms": []})", config, error)) << error;
    EXPECT_EQ(config.analyticsCurrencyPlatforms, Json::array());
    ASSERT_TRUE(ParseConfig(R"({"maxChatMessageLength": 100, "chatRate": {"count": 2, "seconds": 30},
                                "chatKeptLines": 50, "chatHistoryLines": 20})",
                            config, error))
        << error;
    EXPECT_EQ(config.maxChatMessageLength, 100u);
    EXPECT_EQ(config.chatRateCount, 2u);
    EXPECT_EQ(config.chatRateSeconds, 30);
    EXPECT_EQ(config.chatKeptLines, 50);
    EXPECT_EQ(config.chatHistoryLines, 20);
    EXPECT_EQ(config.analyticsLogin, Json::parse(R"({"analyticCurrencies": [],
                                                      "analyticResourceEvents": ["finishRide", "buyItem"],
                                                      "customDimension": "local"})"));
    ASSERT_TRUE(ParseConfig(R"({"analyticsLogin": {"customDimension": "B"}})", config, error)) << error;
    EXPECT_EQ(config.analyticsLogin, Json::parse(R"({"customDimension": "B"})"));

    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {R"({"gatPort": 1})", "unknown config key \"gatPort\""},
        {R"({"gatePort": 70000})", "config key \"gatePort\" has a wrong value"},
        {R"({"gatePort": -1})", "config key \"gatePort\" has a wrong value"},
        {R"({"databasePath": 5})", "config key \"databasePath\" has a wrong value"},
        {R"({"httpPort": 65536})", "config key \"httpPort\" has a wrong value"},
        {R"({"countryCode": 1})", "config key \"countryCode\" has a wrong value"},
        {R"({"heartbeatSeconds": 0})", "config key \"heartbeatSeconds\" has a wrong value"},
        {R"({"maxBodySize": 16777216})", "config key \"maxBodySize\" has a wrong value"},
        {R"({"maxWriteQueueBytes": 0})", "config key \"maxWriteQueueBytes\" has a wrong value"},
        {R"({"maxHttpConnections": -1})", "config key \"maxHttpConnections\" has a wrong value"},
        {R"({"rateUsSettings": []})", "config key \"rateUsSettings\" has a wrong value"},
        {R"({"minUserNameLength": 30})", "minUserNameLength is above maxUserNameLength"},
        {R"({"rideLevels": []})", "config key \"rideLevels\" has a wrong value"},
        {R"({"rideBots": {}})", "config key \"rideBots\" has a wrong value"},
        {R"({"analyticsCurrencyPlatforms": "ProductAnalytics"})",
         "config key \"analyticsCurrencyPlatforms\" has a wrong value"},
        {R"({"analyticsCurrencyPlatforms": [""]})", "config key \"analyticsCurrencyPlatforms\" has a wrong value"},
        {R"({"analyticsCurrencyPlatforms": [3]})", "config key \"analyticsCurrencyPlatforms\" has a wrong value"},
        {R"({"analyticsLogin": []})", "config key \"analyticsLogin\" has a wrong value"},
        {R"({"analyticsLogin": {"currencies": []}})", "config key \"analyticsLogin\" has a wrong value"},
        {R"({"analyticsLogin": {"customDimension": 1}})", "config key \"analyticsLogin\" has a wrong value"},
        {R"({"analyticsLogin": {"analyticCurrencies": [""]}})", "config key \"analyticsLogin\" has a wrong value"},
        {R"({"analyticsLogin": {"analyticResourceEvents": "buyItem"}})",
         "config key \"analyticsLogin\" has a wrong value"},
        {R"({"rideLevels": {"L": {"roomType": "Offline", "track": ""}}})", "rideLevels: level \"L\" is malformed"},
        {R"({"rideLevels": {"L": {"scene": "S", "roomType": "Offline", "track": "", "botsCount": 2}},
             "rideBots": [{"name": "one"}]})",
         "rideLevels: level \"L\" asks for more bots than rideBots holds"},
        {R"({"rideBots": [{"bikeData": {}}]})", "rideBots: every bot needs a name"},
        {R"({"rideLevels": {"L": {"scene": "S", "roomType": "Online", "track": "", "online": 1}}})",
         "rideLevels: level \"L\" has a malformed \"online\""},
        {R"({"rideLevels": {"L": {"scene": "S", "roomType": "Online", "track": "", "online": true, "racers": 2}}})",
         "rideLevels: online level \"L\" needs maxPlayers 1..8 and racers maxPlayers..8"},
        {R"({"rideLevels": {"L": {"scene": "S", "roomType": "Online", "track": "", "online": true, "maxPlayers": 0,
                                  "racers": 2}}})",
         "rideLevels: online level \"L\" needs maxPlayers 1..8 and racers maxPlayers..8"},
        {R"({"rideLevels": {"L": {"scene": "S", "roomType": "Online", "track": "", "online": true, "maxPlayers": 3,
                                  "racers": 2}}})",
         "rideLevels: online level \"L\" needs maxPlayers 1..8 and racers maxPlayers..8"},
        {R"({"rideLevels": {"L": {"scene": "S", "roomType": "Online", "track": "", "online": true, "maxPlayers": 2,
                                  "racers": 9}}})",
         "rideLevels: online level \"L\" needs maxPlayers 1..8 and racers maxPlayers..8"},
        {R"({"rideLevels": {"L": {"scene": "S", "roomType": "Online", "track": "", "online": true, "maxPlayers": 1,
                                  "racers": 3}}, "rideBots": [{"name": "one"}]})",
         "rideLevels: level \"L\" asks for more bots than rideBots holds"},
        {R"({"matchWaitSeconds": 0})", "config key \"matchWaitSeconds\" has a wrong value"},
        {R"({"maxChatMessageLength": 0})", "config key \"maxChatMessageLength\" has a wrong value"},
        {R"({"chatKeptLines": -5})", "config key \"chatKeptLines\" has a wrong value"},
        {R"({"chatHistoryLines": "100"})", "config key \"chatHistoryLines\" has a wrong value"},
        {R"({"chatRate": {"count": 5}})", "config key \"chatRate\" has a wrong value"},
        {R"({"chatRate": {"count": 0, "seconds": 10}})", "config key \"chatRate\" has a wrong value"},
        {R"({"waitUsersTime": -1})", "config key \"waitUsersTime\" has a wrong value"},
        {R"({"roomTicketKey": 5})", "config key \"roomTicketKey\" has a wrong value"},
        {R"({"roomTicketKey": "00", "roomTicketKeyFile": "key.hex"})",
         "roomTicketKey and roomTicketKeyFile exclude each other"},
        {R"({"rideRewards": []})", "config key \"rideRewards\" has a wrong value"},
        {R"({"rideRewards": {"places": [], "unfinished": {}}})",
         "rideRewards: wants \"places\" (at least one row) and \"unfinished\" rows"},
        {R"({"rideRewards": {"places": [{"ratingDelta": 1.5}], "unfinished": {}}})",
         "rideRewards: wants \"places\" (at least one row) and \"unfinished\" rows"},
        {R"({"rideRewards": {"places": [{"rewardCurrencies": [{"count": 1}]}], "unfinished": {}}})",
         "rideRewards: wants \"places\" (at least one row) and \"unfinished\" rows"},
        {R"({"rideRewards": {"places": [{"gameCase": 3}], "unfinished": {}}})",
         "rideRewards: wants \"places\" (at least one row) and \"unfinished\" rows"},
        {R"([1])", "the config is not a JSON object"},
        {R"({"gatePort": )", "the config is not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GameServerConfig other;
        EXPECT_FALSE(ParseConfig(c.text, other, error));
        EXPECT_EQ(error, c.error);
    }
}

// The session and HTTP caps are lowered, in proportion, to what the descriptor limit leaves.
TEST(GameServerConfig, CapsFitTheDescriptorLimit) {
    const struct {
        uint64_t limit;
        size_t sessions, http;
        size_t wantSessions, wantHttp;
        bool warns;
    } cases[] = {
        {4096, 1024, 256, 1024, 256, false},
        {1024 + 256 + kReservedDescriptors, 1024, 256, 1024, 256, false},  // exactly fits
        {1024, 1024, 256, 768, 192, true},
        {64, 1024, 256, 1, 1, true},  // nothing left beside the reserve: one of each
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        GameServerConfig config;
        config.maxSessions = c.sessions;
        config.maxHttpConnections = c.http;
        const std::string warning = FitCapsToDescriptors(config, c.limit);
        EXPECT_EQ(config.maxSessions, c.wantSessions);
        EXPECT_EQ(config.maxHttpConnections, c.wantHttp);
        EXPECT_EQ(!warning.empty(), c.warns) << warning;
    }
}

}  // namespace GameServerConfigTests
}  // namespace Tools::GameServer
