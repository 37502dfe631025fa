// The online race against the room server: one race client in the test holding the
// logged-in local profile, a plain room client as the other player, two bots. The start,
// what the race takes from the peer, and how it lives through a lagging or leaving player.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/json/hash.h"
#include "core/security/sync_time.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/lang/format.h"
#include "engine/net/room_client.h"
#include "online/base_ride_network.h"
#include "online/game_network_helper.h"
#include "online/i_game_network.h"
#include "online/realtime_game_network.h"
#include "online/ride_network_service.h"
#include "online/support/room_race_support.h"
#include "race/bots/i_ride_bot_controller.h"
#include "race/ride_unit.h"
#include "support/room_ticket.h"

namespace OnlineRoomRaceTests {

using Corvel::Brolt::BaseRideNetwork;
using Corvel::Brolt::RideNetworkService;
using Engine::LogType;
using RealtimeTestSupport::Peer;

class OnlineRoomRaceTest : public RoomRaceTests::RoomRaceTest {
protected:
    // The race on a room of the local profile, "peer1" and two bots, its request set.
    BaseRideNetwork& Race(const std::string& masterId, float waitUsersTime = 30.0f) {
        BaseRideNetwork& race = MakeOnlineRace();
        SetRequest(race, Room(masterId, {localId, "peer1"}, {"b1", "b2"}, waitUsersTime));
        return race;
    }
    // A number of the first event of that name the peer heard; NaN for none.
    static double Number(const Peer& peer, const std::string& name, const std::string& key) {
        const auto event = PeerEvent(peer, name);
        const Engine::Any* value = event != nullptr ? event->Get(key) : nullptr;
        if (value == nullptr) return std::nan("");
        if (value->Is<double>()) return value->As<double>();
        if (value->Is<int64_t>()) return static_cast<double>(value->As<int64_t>());
        if (value->Is<int32_t>()) return value->As<int32_t>();
        return std::nan("");
    }
    static double SentAt(const Peer& peer, const std::string& name) { return Number(peer, name, "sendedAt"); }
    // The peer makes the room and is its master; then the race (`joined`) joins it, up to
    // its ready.
    void JoinAfterThePeerAsMaster() {
        firstPeer = &AddPeer("peer1");
        firstPeer->Join(roomName());
        ASSERT_TRUE(firstPeer->client->inRoom());
        joined = &Race("peer1");
        alive = Engine::Ref<BaseRideNetwork>(joined);
        ASSERT_TRUE(UntilReadySent(*firstPeer));
        EXPECT_FALSE(network->IsRoomMaster());
    }

    Peer* firstPeer = nullptr;
    BaseRideNetwork* joined = nullptr;
    Engine::Ref<BaseRideNetwork> alive;

    // The local ready heard by the peer: the join is done and the racers are spawned.
    bool UntilReadySent(Peer& peer) {
        return StepUntil([&] { return PeerEvent(peer, "OnPlayerReadyEvent") != nullptr; });
    }
};

TEST_F(OnlineRoomRaceTest, AsMasterTheClientWaitsForThePeerClosesTheRoomAndStartsAfterBothReadies) {
    BaseRideNetwork& race = Race(localId);
    const Engine::Ref<BaseRideNetwork> alive(&race);
    Peer& peer = AddPeer("peer1");
    // The master connects at once and waits there for the peer.
    ASSERT_TRUE(StepUntil([&] { return network->IsInRoom(); }));
    EXPECT_EQ(Contains(LogType::Log, "Delay for master client"), 0);
    EXPECT_TRUE(network->IsRoomMaster());
    StepUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(Contains(LogType::Log, "Connect to room result"), 0);
    peer.Join(roomName());
    ASSERT_TRUE(peer.client->inRoom());
    ASSERT_TRUE(UntilReadySent(peer));
    EXPECT_EQ(Contains(LogType::Log, "Connect to room result: True"), 1);
    EXPECT_EQ(Contains(LogType::Log, "Joined to room: True"), 1);
    EXPECT_TRUE(race.wasConnected());
    // The room was closed: a third client is refused.
    Peer& third = AddPeer("third1");
    third.Join(roomName());
    EXPECT_FALSE(third.client->inRoom());
    EXPECT_TRUE(std::any_of(third.calls.begin(), third.calls.end(), [](const std::string& call) {
        return call.rfind("join failed", 0) == 0 && call.find("room closed") != std::string::npos;
    })) << ::testing::PrintToString(third.calls);

    // The peer's header: its ride id and the send time on the room clock.
    const auto ready = PeerEvent(peer, "OnPlayerReadyEvent");
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(Number(peer, "OnPlayerReadyEvent", "senderId"), RideId(race, localId));
    EXPECT_TRUE(std::isfinite(SentAt(peer, "OnPlayerReadyEvent")));
    EXPECT_FALSE(race.isRideStarted());
    EXPECT_TRUE(PeerEvent(peer, "OnStartRideEvent") == nullptr);

    // The peer's ready: the master sends the start, and starts at its send time + 3.
    SendEvent(peer, "OnPlayerReadyEvent", RideId(race, "peer1"), Service(race).networkTime());
    ASSERT_TRUE(StepUntil([&] { return PeerEvent(peer, "OnStartRideEvent") != nullptr; }));
    EXPECT_TRUE(Slot(race, "peer1")->stateData().ready);
    const double startSentAt = SentAt(peer, "OnStartRideEvent");
    ASSERT_TRUE(std::isfinite(startSentAt));
    ASSERT_TRUE(StepUntil([&] { return !alive || race.isRideStarted(); }));
    ASSERT_TRUE(alive);
    EXPECT_NEAR(race.rideStartedTime(), startSentAt + 3.0, 1e-6);
    EXPECT_EQ(Contains(LogType::Warning, "ignored"), 0);
}

TEST_F(OnlineRoomRaceTest, WithThePeerAsMasterTheClientJoinsASecondLaterAndStartsOnThePeersStart) {
    Peer& peer = AddPeer("peer1");
    peer.Join(roomName());
    ASSERT_TRUE(peer.client->inRoom());
    BaseRideNetwork& race = Race("peer1");
    const Engine::Ref<BaseRideNetwork> alive(&race);
    ASSERT_TRUE(StepUntil([&] { return Contains(LogType::Log, "Delay for master client") == 1; }));
    const double delayedAt = Engine::Time::timeAsDouble();
    ASSERT_TRUE(StepUntil([&] { return Contains(LogType::Log, "Start connect to room") == 1; }));
    EXPECT_NEAR(Engine::Time::timeAsDouble() - delayedAt, 1.0, 0.05);
    ASSERT_TRUE(UntilReadySent(peer));
    EXPECT_FALSE(network->IsRoomMaster());
    EXPECT_TRUE(Slot(race, "peer1")->connected);

    // Not the master: the client waits for the peer's start and takes its send time.
    SendEvent(peer, "OnPlayerReadyEvent", RideId(race, "peer1"), Service(race).networkTime());
    StepUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_FALSE(race.isRideStarted());
    EXPECT_TRUE(PeerEvent(peer, "OnStartRideEvent") == nullptr);
    const double sentAt = Service(race).networkTime();
    SendEvent(peer, "OnStartRideEvent", RideId(race, "peer1"), sentAt);
    ASSERT_TRUE(StepUntil([&] { return !alive || race.isRideStarted(); }));
    ASSERT_TRUE(alive);
    EXPECT_NEAR(race.rideStartedTime(), sentAt + 3.0, 1e-6);
    EXPECT_TRUE(network->IsInRoom());
}

// What the peer may send, judged by the sender the room server stamped. The rows run in
// order on one race.
struct Row {
    const char* what;
    std::string kind;
    std::string about;
    bool taken;
};

class OnlineRoomRaceChecksTest : public OnlineRoomRaceTest {
protected:
    void Run(bool peerMaster, const std::vector<Row>& rows) {
        Peer& peer = AddPeer("peer1");
        if (peerMaster) peer.Join(roomName());
        OfflineRaceTests::EventProbe& probe = Probe();
        BaseRideNetwork& race = Race(peerMaster ? "peer1" : localId);
        const Engine::Ref<BaseRideNetwork> alive(&race);
        if (!peerMaster) {
            ASSERT_TRUE(StepUntil([&] { return network->IsInRoom(); }));
            peer.Join(roomName());
        }
        ASSERT_TRUE(UntilReadySent(peer));
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            ASSERT_TRUE(alive);
            const auto slot = Slot(race, row.about);
            ASSERT_NE(slot, nullptr);
            if (row.kind == "OnPlayerDieEvent" || row.kind == "OnPlayerFinishedEvent") {
                // The crash and the finish come while racing.
                ASSERT_TRUE(StepUntil([&] { return race.isRideStarted() && race.rideTime() > 0.5f; }));
            }
            const size_t heard = probe.heard.size();
            const double at = Service(race).networkTime();
            SendEvent(peer, row.kind, RideId(race, row.about), at);
            ASSERT_TRUE(StepUntil([&] { return probe.heard.size() > heard; }));
            const std::string warning =
                Engine::Format("Event {0} about racer {1} from peer1 ignored", row.kind, RideId(race, row.about));
            EXPECT_EQ(Contains(LogType::Warning, warning), row.taken ? 0 : 1);
            if (row.kind == "OnPlayerReadyEvent") {
                EXPECT_EQ(slot->readyAt == at, row.taken);
            } else if (row.kind == "OnStartRideEvent") {
                if (row.taken) {
                    ASSERT_TRUE(StepUntil([&] { return race.isRideStarted(); }));
                    EXPECT_NEAR(race.rideStartedTime(), at + 3.0, 1e-6);
                } else {
                    EXPECT_FALSE(race.isRideStarted());
                }
            } else if (row.kind == "OnPlayerDieEvent") {
                EXPECT_EQ(slot->stateData().dead, row.taken);
            } else {
                EXPECT_EQ(slot->stateData().finished, row.taken);
                if (row.taken) {
                    const double zero = race.rideStartedTime() + race.waitStartTime;
                    EXPECT_NEAR(slot->stateData().rideTime(), at - zero, 1e-3);
                }
            }
        }
    }
};

TEST_F(OnlineRoomRaceChecksTest, WithTheLocalClientAsMaster) {
    Run(false, {
                   {"ready with a bot's ride id", "OnPlayerReadyEvent", "b1", false},
                   {"start", "OnStartRideEvent", "peer1", false},
                   {"ready with its own ride id", "OnPlayerReadyEvent", "peer1", true},
                   {"die with a bot's ride id", "OnPlayerDieEvent", "b1", false},
                   {"die with its own ride id", "OnPlayerDieEvent", "peer1", true},
                   {"finish with the local player's ride id", "OnPlayerFinishedEvent", localId, false},
                   {"finish with its own ride id", "OnPlayerFinishedEvent", "peer1", true},
               });
}

TEST_F(OnlineRoomRaceChecksTest, WithThePeerAsMaster) {
    Run(true, {
                  {"ready with its own ride id", "OnPlayerReadyEvent", "peer1", true},
                  {"start, with the peer as master", "OnStartRideEvent", "peer1", true},
              });
}

// The peer joins and never gets ready: the master kicks it after the wait, drives its racer
// like a bot and starts.
TEST_F(OnlineRoomRaceTest, APeerThatNeverGetsReadyIsKickedAndItsRacerDrivenHere) {
    OfflineRaceTests::EventProbe& probe = Probe();
    BaseRideNetwork& race = Race(localId);
    const Engine::Ref<BaseRideNetwork> alive(&race);
    Peer& peer = AddPeer("peer1");
    ASSERT_TRUE(StepUntil([&] { return network->IsInRoom(); }));
    peer.Join(roomName());
    ASSERT_TRUE(UntilReadySent(peer));
    const auto slot = Slot(race, "peer1");
    EXPECT_TRUE(slot->connected);
    EXPECT_FALSE(slot->isLocal());
    ASSERT_TRUE(StepUntil([&] { return !alive || race.isRideStarted(); }));
    ASSERT_TRUE(alive);
    EXPECT_EQ(Contains(LogType::Log, "Kick player with lags: peer1"), 1);
    ASSERT_TRUE(StepUntil([&] { return peer.Has("left room: kicked"); }));
    EXPECT_FALSE(slot->connected);
    EXPECT_TRUE(slot->stateData().ready);
    EXPECT_EQ(probe.Count("start"), 1);
    // The race waited the whole wait for players before forcing the start.
    EXPECT_EQ(Contains(LogType::Log, "Force start at"), 1);
    // Its racer is driven here now, by the online race's bot module.
    EXPECT_TRUE(slot->isLocal());
    ASSERT_NE(slot->unit(), nullptr);
    auto* driver = slot->unit()->sceneNode().GetComponent<Corvel::Brolt::IRideBotController>();
    ASSERT_NE(driver, nullptr);
    auto* behaviour = dynamic_cast<Engine::Behaviour*>(driver);
    ASSERT_NE(behaviour, nullptr);
    EXPECT_TRUE(behaviour->enabled());
}

// The peer is master and never gets ready nor starts: the client leaves the room, is its
// own master and starts.
TEST_F(OnlineRoomRaceTest, ALaggingMasterIsLeftAndTheClientStartsOnItsOwn) {
    ASSERT_NO_FATAL_FAILURE(JoinAfterThePeerAsMaster());
    Peer& peer = *firstPeer;
    BaseRideNetwork& race = *joined;
    ASSERT_TRUE(StepUntil([&] { return !alive || race.isRideStarted(); }));
    ASSERT_TRUE(alive);
    EXPECT_EQ(Contains(LogType::Warning, "Master client lags: leave the realtime network"), 1);
    EXPECT_FALSE(network->IsInRoom());
    EXPECT_TRUE(BaseRideNetwork::isMaster());
    EXPECT_FALSE(Slot(race, "peer1")->connected);
    for (const auto& slot : race.allPlayers()) EXPECT_TRUE(slot->isLocal()) << slot->playerId();
    ASSERT_TRUE(StepUntil([&] { return peer.Has("left " + std::string(localId)); }));
}

// The peer (master) leaves during the wait: the master moves here, which checks the start.
TEST_F(OnlineRoomRaceTest, WhenTheMasterLeavesDuringTheWaitTheClientTakesOverAndStarts) {
    ASSERT_NO_FATAL_FAILURE(JoinAfterThePeerAsMaster());
    Peer& peer = *firstPeer;
    BaseRideNetwork& race = *joined;
    peer.client->LeaveRoom();
    ASSERT_TRUE(StepUntil([&] { return network->IsRoomMaster(); }));
    EXPECT_EQ(Contains(LogType::Log, "master client switched to " + std::string(localId)), 1);
    ASSERT_TRUE(StepUntil([&] { return !alive || race.isRideStarted(); }, std::chrono::seconds(5)));
    ASSERT_TRUE(alive);
    EXPECT_TRUE(network->IsInRoom());
    EXPECT_EQ(Contains(LogType::Log, "Force start at"), 0);
}

// A start from the master whose send time is 10 s ahead of the local clock: the client
// leaves the room and starts 3 s after its own time.
TEST_F(OnlineRoomRaceTest, AStartFarAheadOfTheClockLeavesTheRoomAndStartsOnTheLocalClock) {
    ASSERT_NO_FATAL_FAILURE(JoinAfterThePeerAsMaster());
    Peer& peer = *firstPeer;
    BaseRideNetwork& race = *joined;
    SendEvent(peer, "OnPlayerReadyEvent", RideId(race, "peer1"), Service(race).networkTime());
    const double now = Service(race).networkTime();
    SendEvent(peer, "OnStartRideEvent", RideId(race, "peer1"), now + 10.0);
    double heardAt = -1.0;
    ASSERT_TRUE(StepUntil([&] {
        if (heardAt < 0 && Contains(LogType::Warning, "Detect network timer error") == 1) heardAt = race.timer();
        return heardAt >= 0;
    }));
    ASSERT_TRUE(StepUntil([&] { return !alive || race.isRideStarted(); }));
    ASSERT_TRUE(alive);
    EXPECT_NEAR(race.rideStartedTime(), heardAt + 3.0, 0.05);
    EXPECT_FALSE(network->IsInRoom());
}

// Nobody else ever comes: the wait ends waitUsersTime after the room was made, and the
// master closes the room and races the bots.
TEST_F(OnlineRoomRaceTest, WhenThePeerNeverComesTheWaitEndsOnTheServerClock) {
    BaseRideNetwork& race = Race(localId, 1.0f);
    const Engine::Ref<BaseRideNetwork> alive(&race);
    const auto createdAt = Corvel::SyncTime::serverTimer().now();
    ASSERT_TRUE(StepUntil([&] { return Contains(LogType::Log, "Connect to room result: True") == 1; }));
    EXPECT_GE(Corvel::SyncTime::GetElapsedSeconds(createdAt), 1.0 - 0.05);
    EXPECT_FALSE(Slot(race, "peer1")->connected);
    ASSERT_TRUE(StepUntil([&] { return !alive || race.isRideStarted(); }));
    ASSERT_TRUE(alive);
    Peer& late = AddPeer("peer1");
    late.Join(roomName());
    EXPECT_FALSE(late.client->inRoom());
}

}  // namespace OnlineRoomRaceTests
