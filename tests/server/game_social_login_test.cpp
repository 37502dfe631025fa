/*
 * Checks that the account signed in on the device's games service ends up in the player's record
 * on the game server. It gets there in two ways: with the login itself, or by an update command
 * when the account changes while the player is logged in. The tests sign the first social platform
 * in and out, step until GameSocial has no update pending, and compare the server's request count
 * or its stored ids. Reading the stored ids stops the server, so that is the last act of each
 * test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_modules.h"
#include "engine/device/device.h"
#include "engine/device/local_games_service.h"
#include "server/server_profile.h"
#include "server/support/game_start_test.h"
#include "social/game_social/game_social.h"
#include "social/platforms/social_platforms.h"
#include "tools/game_server/game_server_host.h"
#include "tools/game_server/profile_store.h"

namespace GameSocialLoginTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::GameSocial;
using Corvel::Brolt::ServerProfile;

class GameSocialLoginTest : public ServerTests::GameStartTest {
protected:
    Engine::LocalGamesService& service() {
        // The cast to a reference throws std::bad_cast if the device has another games service, so
        // a wrong setup ends the test at once.
        return dynamic_cast<Engine::LocalGamesService&>(Engine::Device::gamesService());
    }
    // The server's stored set, read with the server stopped.
    std::vector<std::string> Stored(const std::string& profileId) {
        // No request can be answered after this. The ids come from a store freshly opened on the
        // database path, so they show what was written there and not what the running host held in
        // memory.
        host_->Stop();
        Tools::GameServer::ProfileStore store;
        std::string error;
        EXPECT_TRUE(store.Open(config_.databasePath, error)) << error;
        return store.SocialIds(profileId);
    }
    void StepUntilUpdated(GameSocial& social) {
        // Two frames run whatever isUpdating() says, for an update that starts a frame after its
        // cause; 600 frames is the limit, and a caller that cares checks isUpdating() afterwards.
        for (int32_t i = 0; i < 600 && (social.isUpdating() || i < 2); ++i) player.Step();
    }
};

// On the desktop the games service is the stand-in: the first start signs in interactively,
// and the login carries its id; later sign-ins replace the server's set.
TEST_F(GameSocialLoginTest, TheLoginCarriesTheSignedInAccountAndSignInsUpdateIt) {
    ASSERT_NE(StartGame(), nullptr);
    ASSERT_TRUE(Reconnect());
    auto* profile = AppModules::GetInstance<ServerProfile>();
    ASSERT_TRUE(profile != nullptr && profile->isLoggedIn());
    GameSocial* social = GameSocial::instance();
    ASSERT_NE(social, nullptr);
    EXPECT_TRUE(social->isInited());
    const std::string account = "gpg:" + service().accountId();
    EXPECT_EQ(social->GetSocialIds(), (std::vector<std::string>{account}));
    const std::string profileId = profile->serverId();

    // A sign-out sends the empty set, a sign-in the account again; each waits for its answer.
    auto platform = Corvel::Social::SocialPlatforms::GetSocials().at(0);
    platform->Logout();
    EXPECT_TRUE(social->isUpdating());
    StepUntilUpdated(*social);
    EXPECT_FALSE(social->isUpdating());
    platform->Login();
    // One frame for the sign-in to take effect before the wait for its update begins.
    player.Step();
    StepUntilUpdated(*social);
    // The sign-out before it sent an empty set, so finding the account here means the second
    // update arrived too.
    EXPECT_EQ(Stored(profileId), (std::vector<std::string>{account}));
}

TEST_F(GameSocialLoginTest, TheFirstLoginStoresTheStandInAccount) {
    ASSERT_NE(StartGame(), nullptr);
    ASSERT_TRUE(Reconnect());
    const std::string profileId = AppModules::GetInstance<ServerProfile>()->serverId();
    // Exactly one sign-in, an interactive one, has happened by the time the login is done. The
    // test waits for no update, so the stored id is the one the login brought.
    ASSERT_EQ(service().signIns().size(), 1u);
    EXPECT_TRUE(service().signIns()[0].interactive);
    EXPECT_EQ(Stored(profileId), (std::vector<std::string>{"gpg:" + service().accountId()}));
}

TEST_F(GameSocialLoginTest, ASignOutAfterTheLoginLeavesTheServerWithNoId) {
    ASSERT_NE(StartGame(), nullptr);
    ASSERT_TRUE(Reconnect());
    const std::string profileId = AppModules::GetInstance<ServerProfile>()->serverId();
    GameSocial& social = *GameSocial::instance();
    Corvel::Social::SocialPlatforms::GetSocials().at(0)->Logout();
    StepUntilUpdated(social);
    EXPECT_TRUE(Stored(profileId).empty());
}

// A sign-out and a sign-in in one frame are one request: the command carries the set as it
// stands when it is sent.
TEST_F(GameSocialLoginTest, ChangesOfOneFrameSendOneCommand) {
    ASSERT_NE(StartGame(), nullptr);
    ASSERT_TRUE(Reconnect());
    const std::string profileId = AppModules::GetInstance<ServerProfile>()->serverId();
    GameSocial& social = *GameSocial::instance();
    const std::string route = "profile.profileHandler.updateSocialIds";
    // Taken after the login, so requests from the start of the game don't count.
    const uint64_t before = host_->requestsCount(route);
    // The account is still signed in at this call and gone at the next one, with no frame stepped
    // between them. The empty set stored at the end shows that the ids are read when the command
    // goes out, not when it is asked for.
    social.UpdateServerProfileSocialIds();
    auto platform = Corvel::Social::SocialPlatforms::GetSocials().at(0);
    platform->Logout();
    social.UpdateServerProfileSocialIds();
    StepUntilUpdated(social);
    EXPECT_EQ(host_->requestsCount(route), before + 1);
    EXPECT_TRUE(Stored(profileId).empty());
}

TEST_F(GameSocialLoginTest, ASignInWhileLoggedOutSendsNothingAndTheNextLoginCarriesIt) {
    ASSERT_NE(StartGame(), nullptr);
    ASSERT_TRUE(Reconnect());
    auto* profile = AppModules::GetInstance<ServerProfile>();
    const std::string profileId = profile->serverId();
    GameSocial& social = *GameSocial::instance();
    auto platform = Corvel::Social::SocialPlatforms::GetSocials().at(0);
    // Empties the server's set while the player is still logged in. Without this the account from
    // the first login would still be stored, and the last check would pass whatever the second
    // login carried.
    platform->Logout();
    StepUntilUpdated(social);
    const std::string route = "profile.profileHandler.updateSocialIds";
    const uint64_t sent = host_->requestsCount(route);

    profile->Logout();
    platform->Login();
    // Ten frames in which an update could wrongly go out. The local set already has the account,
    // yet no update is pending and the request count stays put.
    for (int32_t i = 0; i < 10; ++i) player.Step();
    EXPECT_EQ(social.GetSocialIds(), (std::vector<std::string>{"gpg:" + service().accountId()}));
    EXPECT_FALSE(social.isUpdating());
    EXPECT_EQ(host_->requestsCount(route), sent);

    profile->Login(true);
    ASSERT_TRUE(StepUntil([profile] { return profile->isLoggedIn() && !profile->loginInProcess(); }));
    // Still no update command, so the account found in the store can have come with the login
    // alone.
    EXPECT_EQ(host_->requestsCount(route), sent);
    EXPECT_EQ(Stored(profileId), (std::vector<std::string>{"gpg:" + service().accountId()}));
}

}  // namespace GameSocialLoginTests
