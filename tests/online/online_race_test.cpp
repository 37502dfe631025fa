// The online race kind on the realtime adapter, with no room server to reach: the join
// fails, the clock falls back to the device's, and the race runs alone with every racer
// driven here.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/db/db_item.h"
#include "app/db/db_resources.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/lang/date_time.h"
#include "online/game_network_helper.h"
#include "online/realtime_events.h"
#include "online/realtime_game_network.h"
#include "online/realtime_network_connector.h"
#include "online/ride_network_service.h"
#include "online/support/offline_race_support.h"
#include "race/bots/ride_bots.h"
#include "race/ride_info.h"

namespace OnlineRaceTests {

using Corvel::Brolt::BaseRideNetwork;
using Corvel::Brolt::RideNetworkService;
using Engine::LogType;

// A loopback port that was free a moment ago: bound, read and closed, so nobody serves it.
uint16_t UnservedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    uint16_t port = 9;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    if (fd >= 0) ::close(fd);
    return port;
}

class OnlineRaceTest : public OfflineRaceTests::OfflineRaceTest {
protected:
    void TearDown() override {
        Corvel::Brolt::RealtimeGameNetwork::ResetStatics();
        OfflineRaceTest::TearDown();
    }

    BaseRideNetwork& MakeOnlineRace() {
        const auto info = Corvel::DB::DBList::GetItem<Corvel::Brolt::RideInfo>("OnlineRide");
        EXPECT_TRUE(info);
        const Engine::Ref<BaseRideNetwork> race =
            Corvel::DB::DBUtils::InstantiateTemplate<BaseRideNetwork>(info.get(), nullptr);
        EXPECT_TRUE(race);
        return *race.get();
    }
    // The realtime adapter on the helper's node, its region on a loopback port nobody serves.
    void MakeNetwork() {
        Corvel::Brolt::RealtimeGameNetwork::SetRegionsOverride(
            {{"local", "127.0.0.1:" + std::to_string(UnservedPort())}});
        Engine::SceneNode& node = Engine::SceneNode::Create("GameNetworkHelper");
        node.SetActive(false);
        node.AddComponent<Corvel::Brolt::RealtimeEvents>();
        node.AddComponent<Corvel::Brolt::RealtimeGameNetwork>();
        node.AddComponent<Corvel::Brolt::RealtimeNetworkConnector>();
        node.AddComponent<Corvel::Brolt::GameNetworkHelper>();
        node.SetActive(true);
        Engine::Object::DontDestroyOnLoad(Engine::Ref<Engine::Object>(&node));
    }
    // Frames of 0.02 s with a little real time between them (the connect fails on real
    // time) until `done`, with a hang guard of 30 s.
    bool RunUntil(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            player.Step(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    int32_t Contains(LogType type, const std::string& part) {
        int32_t count = 0;
        for (const Engine::LogEntry& entry : player.log().entries()) {
            if (entry.type == type && entry.message.find(part) != std::string::npos) ++count;
        }
        return count;
    }
};

TEST_F(OnlineRaceTest, WithoutARoomServerTheRaceRunsAloneOnTheLocalClock) {
    MakeNetwork();
    BaseRideNetwork& race = MakeOnlineRace();
    const Engine::Ref<BaseRideNetwork> alive(&race);
    auto room = BareRoom({"", "peer"}, {"b1"});
    room->ticket = "ticket";
    SetRequest(race, room);
    ASSERT_TRUE(RunUntil([&] { return !alive || race.isRideStarted(); }));
    ASSERT_TRUE(alive);

    RideNetworkService& service = Service(race);
    EXPECT_FALSE(service.localMode);
    EXPECT_EQ(Contains(LogType::Log, "Delay for master client"), 0);
    EXPECT_EQ(Contains(LogType::Log, "Connect to room result: False"), 1);
    EXPECT_EQ(Contains(LogType::Log, "Joined to room: False"), 1);
    EXPECT_EQ(Contains(LogType::Warning, "Cant sync time with room service"), 1);
    // The device's clock, in seconds since the date-time epoch.
    const double device = static_cast<double>(Engine::DateTime::Now().Ticks()) / 1e7;
    EXPECT_NEAR(race.timer(), device, 60.0);
    for (const auto& slot : race.allPlayers()) {
        SCOPED_TRACE(slot->playerId());
        EXPECT_TRUE(slot->isLocal());
        EXPECT_TRUE(slot->stateData().ready);
    }
    // The peer who never came is driven here like a bot.
    auto* bots = race.sceneNode().GetComponentInChildren<Corvel::Brolt::RideBots>();
    ASSERT_NE(bots, nullptr);
}

}  // namespace OnlineRaceTests
