#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "tools/game_server/game_server_fixture.h"

namespace GameServerTest {
namespace InterstitialCommandsTests {

constexpr const char* kShowed = "ads.adsHandler.interstitialShowed";

class InterstitialCommands : public ServerFixture {
protected:
    // The reply to a body sent as it is, without the client's own keys.
    static std::optional<Json> RawRequest(Client& client, const std::string& route, const std::string& body) {
        auto reply = std::make_shared<std::promise<std::string>>();
        auto future = reply->get_future();
        if (!client.socket().Request(route, body, [reply](const std::string& text) { reply->set_value(text); }))
            return std::nullopt;
        if (future.wait_for(std::chrono::seconds(5)) != std::future_status::ready) return std::nullopt;
        Json parsed = Json::parse(future.get(), nullptr, false);
        return parsed.is_discarded() ? std::nullopt : std::optional<Json>(parsed);
    }
};

TEST_F(InterstitialCommands, TheLoginCarriesTheConfiguredAdvertSettingsAsTheyStand) {
    const auto reply = Connect().Login("settings");
    ASSERT_EQ(ErrorCode(reply), 0);
    EXPECT_EQ((*reply)["adsSettings"], Json::parse(R"({"interstitialAdsEnabled": true,
        "interstitialAdsLock": {"lockItems": []}, "adsRaceSessions": [{"session": 0, "races": [3, 2]}],
        "raceAdsLock": {"lockItems": []}})"));

    config_.adsSettings = Json::parse(R"({"interstitialAdsEnabled": false, "extra": [1]})");
    Restart();
    EXPECT_EQ((*Connect().Login("settings"))["adsSettings"], config_.adsSettings);
}

TEST_F(InterstitialCommands, EachShownInterstitialCountsOnceInTheProfile) {
    Client& client = LoggedIn("viewer");
    for (int shown = 1; shown <= 2; ++shown) {
        const auto reply = client.Request(kShowed);
        ASSERT_EQ(ErrorCode(reply), 0);
        EXPECT_EQ((*reply)["changes"], Json({{"interstitialsShown", shown}}));
    }
    // A repeated request is answered from its first run, not counted again.
    Json body = {{"messageGuid", "same-interstitial"}};
    ASSERT_EQ(ErrorCode(client.Request(kShowed, body)), 0);
    ASSERT_EQ(ErrorCode(client.Request(kShowed, body)), 0);
    const auto profile = Connect().Login("viewer", false);
    EXPECT_EQ((*profile)["profileData"]["interstitialsShown"], 3);
}

TEST_F(InterstitialCommands, TheRouteRefusesAsItsTableSays) {
    enum class Setup { NotLoggedIn, Banned, LoggedIn };
    struct Case {
        const char* label;
        Setup setup;
        std::string body;
        int32_t code;
    };
    const Case cases[] = {
        {"not logged in", Setup::NotLoggedIn, R"({"messageGuid": "a"})", 401},
        {"banned", Setup::Banned, R"({"messageGuid": "b"})", 403},
        {"a body that is no object", Setup::LoggedIn, "[1]", 400},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string token = "refused-" + std::to_string(row++);
        std::string id;
        Client& client = c.setup == Setup::NotLoggedIn ? Connect() : LoggedIn(token, &id);
        if (c.setup == Setup::Banned) {
            ASSERT_TRUE(host_->SetBanned(id, true));
        }
        EXPECT_EQ(ErrorCode(RawRequest(client, kShowed, c.body)), c.code);
        if (c.setup != Setup::NotLoggedIn) {
            if (c.setup == Setup::Banned) {
                ASSERT_TRUE(host_->SetBanned(id, false));
            }
            const auto profile = Connect().Login(token, false);
            EXPECT_FALSE((*profile)["profileData"].contains("interstitialsShown"));
        }
    }
}

}  // namespace InterstitialCommandsTests
}  // namespace GameServerTest
