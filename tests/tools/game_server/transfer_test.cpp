/*
 * Exercises moving a profile to another device against a running test server: one logged-in client
 * asks for a token and another hands it in. The tests read the outcome from the reply code: 0 for
 * success, 409 for a profile's own token, 410 for a token that is unknown, replaced, used or
 * expired, and 429 once too many tries have failed. Time limits are reached by shifting the host's
 * clock offset instead of waiting.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tools/game_server/game_server_fixture.h"

namespace GameServerTest {
namespace TransferTests {

class GameServerTransfer : public ServerFixture {
protected:
    // Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. With
    // no reply, or no token in it, the result is an empty text.
    std::string TokenOf(Client& client) {
        const auto reply = client.Request("profile.profileHandler.getToken");
        EXPECT_EQ(ErrorCode(reply), 0);
        return reply ? reply->value("token", "") : "";
    }
    static std::optional<Json> Sync(Client& client, const std::string& token) {
        return client.Request("profile.profileHandler.syncWithToken", {{"token", token}});
    }
};

TEST_F(GameServerTransfer, TokenShapeAndLifetime) {
    Client& client = LoggedIn("shape-device");
    const auto reply = client.Request("profile.profileHandler.getToken");
    ASSERT_EQ(ErrorCode(reply), 0);
    const std::string token = (*reply)["token"];
    ASSERT_EQ(token.size(), 10u);
    // The alphabet leaves out I, O, 0 and 1; npos means that no character falls outside it.
    EXPECT_EQ(token.find_first_not_of("ABCDEFGHJKLMNPQRSTUVWXYZ23456789"), std::string::npos);
    const std::string finishedAt = (*reply)["finishedAt"];
    EXPECT_EQ(finishedAt.back(), 'Z');
    const std::string now = (*client.Request("connector.entryHandler.getServerTime"))["serverDateTime"];
    EXPECT_GT(finishedAt, now);  // ISO-8601 texts of one format order as times
}

// After a sync the first device's token loads the other profile; the token is used up.
TEST_F(GameServerTransfer, SyncMovesTheDeviceOnce) {
    std::string sourceId;
    Client& source = LoggedIn("source-device", &sourceId);
    ASSERT_EQ(ErrorCode(source.Request("profile.profileHandler.changeUserName", {{"userName", "Source"}})), 0);
    const std::string token = TokenOf(source);
    std::string targetId;
    Client& target = LoggedIn("target-device", &targetId);
    // If both devices shared one profile, the id check after the relogin would pass without
    // anything having moved.
    ASSERT_NE(sourceId, targetId);

    const auto synced = Sync(target, token);
    EXPECT_EQ(ErrorCode(synced), 0);
    const auto relogin = Connect().Login("target-device", false);
    EXPECT_EQ((*relogin)["id"], sourceId);
    EXPECT_EQ((*relogin)["profileData"]["userName"], "Source");

    Client& third = LoggedIn("third-device");
    EXPECT_EQ(ErrorCode(Sync(third, token)), 410);  // single use
}

TEST_F(GameServerTransfer, RefusalsAndTheirCodes) {
    Client& source = LoggedIn("refusal-source");
    const std::string first = TokenOf(source);
    const std::string second = TokenOf(source);  // replaces the first
    // A refusal for the profile's own token does not use it up: the same token still succeeds at
    // the end of this test.
    EXPECT_EQ(ErrorCode(Sync(source, second)), 409);
    Client& other = LoggedIn("refusal-other");
    EXPECT_EQ(ErrorCode(Sync(other, first)), 410);
    // Ten characters from the token alphabet, so this one is well formed and merely unknown.
    EXPECT_EQ(ErrorCode(Sync(other, "ZZZZZZZZZZ")), 410);
    EXPECT_EQ(ErrorCode(Sync(other, second)), 0);
}

TEST_F(GameServerTransfer, ExpiresOnTheServerClock) {
    Client& source = LoggedIn("expiry-source");
    const std::string token = TokenOf(source);
    Client& other = LoggedIn("expiry-other");
    // Each call replaces the offset instead of adding to it, so the second one brings the clock
    // back to before the expiry. The five seconds of slack cover the real time the test itself
    // takes.
    host_->SetClockOffset(std::chrono::seconds(config_.transferTokenLifetimeSeconds + 1));
    EXPECT_EQ(ErrorCode(Sync(other, token)), 410);
    host_->SetClockOffset(std::chrono::seconds(config_.transferTokenLifetimeSeconds - 5));
    EXPECT_EQ(ErrorCode(Sync(other, token)), 0);
}

TEST_F(GameServerTransfer, SixthFailedTryIsRefusedForTheWindow) {
    Client& source = LoggedIn("limit-source");
    const std::string token = TokenOf(source);
    Client& guesser = LoggedIn("limit-guesser");
    // Five wrong tokens are each answered with 410; the try after them is the first to get 429.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ErrorCode(Sync(guesser, "WRONG" + std::to_string(i))), 410);
    }
    EXPECT_EQ(ErrorCode(Sync(guesser, token)), 429);                // even the right token, for the rest of the window
    EXPECT_EQ(ErrorCode(Sync(LoggedIn("limit-fresh"), token)), 0);  // another session is not limited
    host_->SetClockOffset(std::chrono::seconds(601));
    // A wrong token is enough here: 410 instead of 429 shows that tries are being examined again,
    // whether or not the real token is still alive.
    EXPECT_EQ(ErrorCode(Sync(guesser, "WRONGAGAIN")), 410);  // the window passed
}

// The guess limit lives in the database per profile and per device: none of the ways a
// guesser could start afresh gives more attempts.
TEST_F(GameServerTransfer, GuessLimitOutlastsSessionsAndRestarts) {
    Client& source = LoggedIn("persist-source");
    const std::string token = TokenOf(source);
    const struct {
        const char* name;
        // The lambdas below spell out their Client& return type, since a deduced one would drop
        // the reference and return a copy.
        std::function<Client&(const std::string& device)> fresh;
    } cases[] = {
        {"a reconnect and login", [&](const std::string& device) -> Client& { return LoggedIn(device); }},
        {"a parallel session",
         [&](const std::string& device) -> Client& {
             LoggedIn(device);
             return LoggedIn(device);
         }},
        {"a restart of the server",
         [&](const std::string& device) -> Client& {
             Restart();
             return LoggedIn(device);
         }},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own device, so failures counted for one case cannot cause the 429 of
        // the next.
        const std::string device = "persist-guesser-" + std::to_string(index++);
        {
            Client& guesser = LoggedIn(device);
            for (int i = 0; i < 5; ++i) EXPECT_EQ(ErrorCode(Sync(guesser, "WRONG" + std::to_string(i))), 410);
        }
        // The token is the right one and still unused, so a success here would mean the count of
        // failures had been lost.
        EXPECT_EQ(ErrorCode(Sync(c.fresh(device), token)), 429);
    }
    host_->SetClockOffset(std::chrono::seconds(601));  // the window the docs give
    EXPECT_EQ(ErrorCode(Sync(LoggedIn("persist-guesser-0"), "WRONGAGAIN")), 410);
}

}  // namespace TransferTests
}  // namespace GameServerTest
