// The login of the game as it starts reports the realtime region check: the shipped network
// helper checks the room server (or finds none), and the login request carries the result.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "engine/core/scene_node.h"
#include "online/game_network_helper.h"
#include "online/realtime_events.h"
#include "online/realtime_game_network.h"
#include "online/realtime_network_connector.h"
#include "online/realtime_network_regions.h"
#include "server/profile.h"
#include "server/server_profile.h"
#include "server/support/game_start_test.h"
#include "support/room_server_process.h"
#include "tools/game_server/game_server_host.h"
#include "tools/game_server/handler_registry.h"

namespace GameLoginRegionTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::GameNetworkHelper;
using Corvel::Brolt::RealtimeGameNetwork;
using Corvel::Brolt::ServerProfile;
using Tools::GameServer::Json;

// Starts the whole game against the embedded server and keeps a copy of each login request, so
// that a test can read what the client sent instead of what it believes it sent.
class GameLoginRegionTest : public ServerTests::GameStartTest {
protected:
    // Records every login request the embedded server takes (the server's own threads).
    void BeforeStart(Tools::GameServer::GameServerHost& host) override {
        // Registered as a login section because such a section is handed the login request. It
        // only records, and answers with an empty value.
        host.loginSections().Add("testLoginRequest", [this](Tools::GameServer::Session&, const Json& request) {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
            return Json();
        });
    }
    // Returns a copy made under the lock. With no login so far it is a null value, which the
    // is_object check in the test rejects.
    Json LastLoginRequest() {
        std::lock_guard lock(mutex_);
        return requests_.empty() ? Json() : requests_.back();
    }

private:
    // Guards the list, which the server's threads fill while the test's thread reads it.
    std::mutex mutex_;
    std::vector<Json> requests_;
};

TEST_F(GameLoginRegionTest, LoginSendsTheCheckedRegionAndItsPingsOrNoneWithoutARoomServer) {
    struct Case {
        const char* name;
        bool roomServer;
    };
    const Case cases[] = {{"room server", true}, {"no room server", false}};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case uses the player the fixture has prepared; later ones need a new one, as
        // the game starts once per case. The recorded requests stay, which is why the newest is
        // read.
        if (!first) RestartPlayer();
        first = false;
        // Lives for one pass of the loop, so the room server is still up when the login below
        // reports on it. In the second case it is never started.
        TestSupport::RoomServerProcess room;
        if (c.roomServer) {
            ASSERT_TRUE(room.Start({})) << room.error();
            // Set before StartGame, so that the region check finds the port this process really
            // got.
            RealtimeGameNetwork::SetRegionsOverride({{"local", "127.0.0.1:" + std::to_string(room.port())}});
        }
        ASSERT_NE(StartGame(), nullptr);
        // The shipped module: its region, rates and transports.
        RealtimeGameNetwork* network = RealtimeGameNetwork::instance();
        ASSERT_NE(network, nullptr);
        ASSERT_EQ(network->regions.size(), 1U);
        EXPECT_EQ(network->regions[0].code, "local");
        // The override leaves this field alone: both cases see the address from the shipped data.
        EXPECT_EQ(network->regions[0].address, "127.0.0.1:2567");
        Engine::SceneNode& node = network->sceneNode();
        ASSERT_NE(node.GetComponent<Corvel::Brolt::RealtimeEvents>(), nullptr);
        EXPECT_FALSE(node.GetComponent<Corvel::Brolt::RealtimeEvents>()->log);
        ASSERT_NE(node.GetComponent<Corvel::Brolt::RealtimeNetworkConnector>(), nullptr);
        EXPECT_EQ(node.GetComponent<Corvel::Brolt::RealtimeNetworkConnector>()->sendRate, 20);
        EXPECT_EQ(node.GetComponent<Corvel::Brolt::RealtimeNetworkConnector>()->timerSyncTimeout, 1.5f);
        ASSERT_NE(node.GetComponent<Corvel::Brolt::RealtimeNetworkRegions>(), nullptr);
        EXPECT_EQ(node.GetComponent<Corvel::Brolt::RealtimeNetworkRegions>()->protocols,
                  (std::vector<Corvel::Brolt::RealtimeProtocol>{Corvel::Brolt::RealtimeProtocol::WebSocket}));
        EXPECT_EQ(GameNetworkHelper::instance(), node.GetComponent<GameNetworkHelper>());
        ASSERT_TRUE(Reconnect());
        const ServerProfile* profile = AppModules::GetInstance<ServerProfile>();
        ASSERT_NE(profile, nullptr);
        ASSERT_TRUE(profile->isLoggedIn());
        const Json request = LastLoginRequest();
        ASSERT_TRUE(request.is_object());
        if (c.roomServer) {
            EXPECT_EQ(request.value("bestRegionCode", ""), "local");
            const Json pings = request.value("regionsPing", Json());
            ASSERT_TRUE(pings.is_object()) << pings.dump();
            ASSERT_EQ(pings.size(), 1U) << pings.dump();
            ASSERT_TRUE(pings.contains("local")) << pings.dump();
            // Even a server on the same machine must report at least 1, never 0.
            EXPECT_GE(pings["local"].get<int>(), 1);
        } else {
            EXPECT_EQ(request.value("bestRegionCode", ""), "none");
            // The fallback is a null value, which differs from an empty object, so the request
            // must really contain "regionsPing" with nothing in it.
            EXPECT_EQ(request.value("regionsPing", Json()), Json::object());
        }
        // The room network's user name is the profile id.
        EXPECT_FALSE(profile->profileData().id().empty());
        EXPECT_EQ(GameNetworkHelper::GetUserName(), profile->profileData().id());
    }
}

}  // namespace GameLoginRegionTests
