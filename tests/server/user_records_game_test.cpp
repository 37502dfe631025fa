/*
 * Checks the user records of the real game start against the embedded server: the local player's
 * record follows the profile, and other players are fetched through the cache. Extra players are
 * created by logging plain clients in to the same server, which gives their ids something to
 * resolve to. The test then counts change events and server requests to show that several missing
 * ids share one request.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "server/profile.h"
#include "server/server_profile.h"
#include "server/support/game_start_test.h"
#include "social/users/local_player_data.h"
#include "social/users/user_data_cache.h"
#include "tools/game_server/game_server_fixture.h"

namespace UserRecordsGameTests {

using namespace Corvel::Brolt;

constexpr const char* kShortRoute = "user.userHandler.getUsers";

// The shipped game logged in to the embedded server, beside players made by plain clients.
class UserRecordsGameTest : public ServerTests::GameStartTest {
protected:
    void SetUp() override {
        GameStartTest::SetUp();
        // These events are static and outlive a test, while the handlers added below capture test
        // locals by reference. Clearing them on both sides keeps a handler from running after its
        // counters are gone.
        UserDataCache::dataChanged.Clear();
        UserDataDetailsCache::dataChanged.Clear();
    }
    void TearDown() override {
        UserDataCache::dataChanged.Clear();
        UserDataDetailsCache::dataChanged.Clear();
        // The clients go before the base teardown, while the fixture's server objects are still in
        // place.
        others_.clear();
        GameStartTest::TearDown();
    }
    // A player of another device; its profile id.
    std::string OtherPlayer(const std::string& token) {
        // Kept in others_, so the client lives on after this method returns, until the teardown.
        auto& client = others_.emplace_back(std::make_unique<GameServerTest::Client>());
        EXPECT_TRUE(client->Open(host_->connectorPort()));
        const auto reply = client->Login(token);
        // A login without a reply gives an empty id; that alone does not fail the test here.
        return reply ? reply->value("id", "") : std::string();
    }

    std::vector<std::unique_ptr<GameServerTest::Client>> others_;
};

TEST_F(UserRecordsGameTest, TheLocalPlayerIsLiveAndTheCachesAskOnlyForOthers) {
    ASSERT_NE(StartGame(), nullptr);
    ASSERT_TRUE(Reconnect());
    ServerProfile* serverProfile = AppModules::GetInstance<ServerProfile>();
    ASSERT_TRUE(serverProfile->isLoggedIn());
    const std::shared_ptr<LocalPlayerData>& local = LocalPlayerData::instance();
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->id(), serverProfile->serverId());
    EXPECT_EQ(local->name(), AppModules::GetInstance<Profile>()->userName());
    EXPECT_EQ(local->country(), AppModules::GetInstance<Profile>()->country());

    // A name change round trip shows at the next read.
    const Engine::RoutineHandle change = serverProfile->ChangeUserName("Renamed Rider");
    ASSERT_TRUE(StepUntil([&change] { return change.isDone(); }));
    EXPECT_EQ(local->name(), "Renamed Rider");

    UserDataCache* users = AppModules::GetInstance<UserDataCache>();
    ASSERT_NE(users, nullptr);
    ASSERT_NE(AppModules::GetInstance<UserDataDetailsCache>(), nullptr);
    // The local id gives the very same object as LocalPlayerData, not a fetched copy.
    EXPECT_EQ(users->GetData(local->id(), true), local);
    const std::vector<std::string> ids = {OtherPlayer("other-1"), OtherPlayer("other-2"), OtherPlayer("other-3")};
    int userChanges = 0;
    int detailChanges = 0;
    // Added after the logins and the rename, so the counters see just what the reads below cause.
    UserDataCache::dataChanged.Add([&] { ++userChanges; });
    UserDataDetailsCache::dataChanged.Add([&] { ++detailChanges; });
    // A miss returns null at once and only asks for the record. These three ids and the unknown
    // one are all read before a frame runs, which is why a single request can carry all four.
    for (const std::string& id : ids) EXPECT_EQ(users->GetData(id, true), nullptr);
    EXPECT_EQ(users->GetData("no-such-player", true), nullptr);
    ASSERT_TRUE(StepUntil([&] { return userChanges > 0; }));
    EXPECT_EQ(host_->requestsCount(kShortRoute), 1u);  // one request, the local id not in it
    for (const std::string& id : ids) {
        // Read with false: the record must already be in the cache from the reply.
        const auto record = users->GetData(id, false);
        ASSERT_NE(record, nullptr) << id;
        EXPECT_EQ(record->id(), id);
        EXPECT_EQ(record->avatarUrl(), "");  // the default config has no picture formats
    }
    // The server knew no such player, so the reply leaves this id without a record.
    EXPECT_EQ(users->GetData("no-such-player", true), nullptr);
    EXPECT_EQ(detailChanges, 0);
    EXPECT_EQ(host_->requestsCount(kShortRoute), 1u);
}

}  // namespace UserRecordsGameTests
