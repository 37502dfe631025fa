#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/json/hash.h"
#include "engine/core/behaviour.h"
#include "engine/core/log_entry.h"
#include "online/base_ride_network.h"
#include "online/room_data.h"
#include "online/support/offline_race_support.h"
#include "online/support/realtime_test.h"
#include "server/profile_identity.h"
#include "server/server_time_sync.h"
#include "support/room_server_process.h"

namespace ServerTests {
class ScriptedGameServer;
}

namespace RoomRaceTests {

// The device's identity: a fixed token.
class FixedIdentity : public Corvel::Brolt::ProfileUniqueIdentifier {
public:
    std::string GetIdentifier() override { return "room-race-token"; }
};

// Answers every server time query at once with the device's clock.
class InstantTime : public Engine::Behaviour, public Corvel::Brolt::IServerTimeProvider {
public:
    std::shared_ptr<Corvel::Brolt::ServerTimeRequest> CreateRequest(Corvel::Json::JsonView) override;
};

// One race client in the test, logged in to a scripted game server as `localId`, with the
// realtime adapter pointed at the room server the suite shares, and the online race kind on
// the placeholder race scene. Peers are plain room clients; race events go to them as
// remote calls of view 600, racer records as raised events.
class RoomRaceTest : public OfflineRaceTests::OfflineRaceTest {
protected:
    static constexpr const char* localId = "local1";
    static constexpr int32_t kRaceEventsView = 600;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static uint16_t port() { return server_->port(); }
    // A fresh OnlineRide controller; its request is set by the test.
    Corvel::Brolt::BaseRideNetwork& MakeOnlineRace();
    // A room record on the placeholder track: the users (the local profile among them, each
    // with a ticket of its own from the test signer), the bots, the master and the wait.
    // `withBikes` gives every racer the placeholder bike.
    std::shared_ptr<Corvel::Brolt::RoomData> Room(const std::string& masterId, const std::vector<std::string>& users,
                                                  const std::vector<std::string>& bots, float waitUsersTime = 30.0f,
                                                  bool withBikes = false);
    // The room name a room record of this test uses.
    const std::string& roomName() const { return roomName_; }
    RealtimeTestSupport::Peer& AddPeer(const std::string& userId);

    // Frames of 0.02 s on the manual clock, the peers dispatched after each and 2 ms of
    // sleep between them, until `done`; false after `limit` of real time (a hang guard).
    bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20));
    // A race event from `peer` as its client sends it.
    static void SendEvent(RealtimeTestSupport::Peer& peer, const std::string& name, int32_t senderId, double sendedAt);
    // The race event names the peer heard, in order.
    static std::vector<std::string> HeardEvents(const RealtimeTestSupport::Peer& peer);
    // The first race event of that name the peer heard, or none.
    static std::shared_ptr<Corvel::Json::Hash> PeerEvent(const RealtimeTestSupport::Peer& peer,
                                                         const std::string& name);

    static int32_t RideId(const Corvel::Brolt::BaseRideNetwork& race, const std::string& id);
    static std::shared_ptr<Corvel::Brolt::RideNetworkPlayerSlot> Slot(const Corvel::Brolt::BaseRideNetwork& race,
                                                                      const std::string& id);
    int32_t Contains(Engine::LogType type, const std::string& part);

    static inline TestSupport::RoomServerProcess* server_ = nullptr;
    ServerTests::ScriptedGameServer* gameServer = nullptr;
    Corvel::Brolt::RealtimeGameNetwork* network = nullptr;
    std::vector<std::unique_ptr<RealtimeTestSupport::Peer>> peers;

private:
    void LogIn();
    void MakeNetwork();

    std::string roomName_;
};

}  // namespace RoomRaceTests
