// A peer's run replayed through the room server: the placeholder bike's states recorded in a
// scripted offline run on the placeholder track, then sent by a plain room client as its own
// racer's records, twenty a second on the race clock, while the online race replays them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/db/db_item.h"
#include "bike/assembly/bike_constructor.h"
#include "bike/support/dynamics_track.h"
#include "bike/support/scripted_bike_driver.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/net/room_client.h"
#include "engine/net/room_value.h"
#include "engine/physics/rigidbody.h"
#include "online/base_ride_network.h"
#include "online/ride_network_service.h"
#include "online/room_data.h"
#include "online/support/room_race_support.h"
#include "race/io/binary_writer.h"
#include "race/ride.h"
#include "race/ride_info.h"
#include "race/ride_unit.h"
#include "race/unit/network_ride_unit.h"
#include "race/unit/ride_player_sync_state.h"

namespace OnlineRoomReplayTests {

namespace Net = Engine::Net;
using Corvel::Brolt::BaseRideNetwork;
using Corvel::Brolt::NetworkRideUnit;
using Corvel::Brolt::Ride;
using Corvel::Brolt::RidePlayerSyncState;
using Engine::LogType;
using RealtimeTestSupport::Peer;

// The run reaches the ramp within the recorded stretch, so it climbs as well as moves on.
constexpr const char* kTrack = "Start|Ramp|Bumps|Hill|Finish";
// The recorded stretch of race time: from the grid during the countdown to a few seconds on.
constexpr float kRecordFrom = -0.5f;
constexpr float kRecordTo = 6.0f;
constexpr float kRecordEvery = 0.05f;
// The run's input by fixed step from the start: full throttle, as a replayed bike is driven in
// its first moments, then braking for 0.6 s from 2 s on, which only the records can tell the
// replay, then full throttle again.
const std::vector<BikeTests::ScriptedInput> kScript = {
    {0, {0, 0, 1, 0}},
    {100, {0, 0, 0, 0.3f}},
    {130, {0, 0, 1, 0}},
};

// One recorded state and the race time it was taken at.
struct Sample {
    float rideTime = 0.0f;
    RidePlayerSyncState state;
};

class OnlineRoomReplayTest : public RoomRaceTests::RoomRaceTest {
protected:
    // A room of these users on the placeholder bike and the test track, no bots.
    std::shared_ptr<Corvel::Brolt::RoomData> RacerRoom(const std::vector<std::string>& users) {
        std::shared_ptr<Corvel::Brolt::RoomData> room = Room(localId, users, {}, 30.0f, true);
        room->trackString = kTrack;
        return room;
    }

    // The local racer alone in an offline race, driven by kScript from the start; its main
    // body's state every kRecordEvery of race time.
    std::vector<Sample> RecordOfflineRun() {
        // Scripts alone drive this run: the bot and keyboard drivers would take the bike.
        std::vector<Engine::Ref<Corvel::Brolt::RideModuleInfo>> switchedOff;
        for (const char* module : {"Bots", "Input"}) {
            auto info = Corvel::DB::DBList::GetItem<Corvel::Brolt::RideModuleInfo>(module);
            if (info && info->enabled) {
                info->enabled = false;
                switchedOff.push_back(info);
            }
        }
        std::vector<Sample> samples;
        BaseRideNetwork& offline = MakeRace();
        const Engine::Ref<BaseRideNetwork> alive(&offline);
        Frames(2);
        SetRequest(offline, RacerRoom({localId}));
        RunSetUp(offline);
        const Ride::PlayerPtr local = alive ? offline.localPlayer() : nullptr;
        Corvel::Brolt::BikeConstructor* bike =
            local != nullptr && local->unit() != nullptr ? local->unit()->bike() : nullptr;
        Engine::Rigidbody* body = bike != nullptr ? bike->GetComponent<Engine::Rigidbody>() : nullptr;
        EXPECT_NE(body, nullptr);
        if (body != nullptr) {
            const auto onStart = Ride::rideStart.Add(
                [bike] { bike->sceneNode().AddComponent<BikeTests::ScriptedBikeDriver>().script = kScript; });
            float next = kRecordFrom;
            for (int32_t frame = 0; frame < 2000 && alive && next <= kRecordTo + 1e-4f; ++frame) {
                BikeTests::DynamicsTrackTest::Steps(player, 1);
                if (!alive || !offline.isRideStarted() || offline.rideTime() + 1e-4f < next) continue;
                EXPECT_FALSE(local->stateData().dead) << "at " << offline.rideTime();
                Sample sample;
                sample.rideTime = offline.rideTime();
                sample.state.FromRigidbody(*body);
                samples.push_back(sample);
                next += kRecordEvery;
            }
            Ride::rideStart.Remove(onStart);
        }
        if (alive) Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&offline.sceneNode()));
        for (const auto& info : switchedOff) info->enabled = true;
        Frames(2);
        player.log().Clear();
        return samples;
    }

    // `state` under racer `id` at `time`, sent by `peer` as its client sends its records.
    static void SendRecord(Peer& peer, int32_t id, double time, const RidePlayerSyncState& state) {
        RidePlayerSyncState record = state;
        record.id = id;
        record.time = time;
        std::vector<uint8_t> buffer;
        Corvel::Brolt::BinaryWriter writer(buffer);
        record.Write(writer);
        Net::RoomBytes bytes;
        bytes.data = std::move(buffer);
        peer.client->SendEvent(NetworkRideUnit::SyncUnitDataCode, Net::RoomValue(std::move(bytes)),
                               Net::RoomTargets::Others(), true);
    }
};

TEST_F(OnlineRoomReplayTest, TheReplayedBikeFollowsThePeersRunSentThroughTheRoom) {
    const std::vector<Sample> run = RecordOfflineRun();
    ASSERT_GE(run.size(), static_cast<size_t>((kRecordTo - kRecordFrom) / kRecordEvery));
    // It did ride, and up the ramp.
    EXPECT_GT(run.back().state.position.z - run.front().state.position.z, 30.0f);
    EXPECT_GT(run.back().state.position.y - run.front().state.position.y, 0.5f);

    BaseRideNetwork& race = MakeOnlineRace();
    const Engine::Ref<BaseRideNetwork> alive(&race);
    SetRequest(race, RacerRoom({localId, "peer1"}));
    ASSERT_TRUE(StepUntil([&] { return network->IsInRoom(); }));
    Peer& peer = AddPeer("peer1");
    peer.Join(roomName());
    ASSERT_TRUE(StepUntil([&] { return PeerEvent(peer, "OnPlayerReadyEvent") != nullptr; }));
    SendEvent(peer, "OnPlayerReadyEvent", RideId(race, "peer1"), Service(race).networkTime());
    ASSERT_TRUE(StepUntil([&] { return !alive || race.isRideStarted(); }));
    ASSERT_TRUE(alive);
    auto* unit = dynamic_cast<NetworkRideUnit*>(Slot(race, "peer1")->unit());
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(unit->mainBody(), nullptr);
    // The race clock when the countdown ends; every record is stamped and sent on it.
    const double zero = race.rideStartedTime() + race.waitStartTime;
    ASSERT_GT(zero + run.front().rideTime, Service(race).networkTime());

    const int32_t id = RideId(race, "peer1");
    const double lastAt = zero + run.back().rideTime;
    size_t next = 0;
    size_t checked = 0;
    float worst = 0.0f;
    Engine::Vector3 end;
    ASSERT_TRUE(StepUntil(
        [&] {
            if (!alive) return true;
            const double now = Service(race).networkTime();
            for (; next < run.size() && now >= zero + run[next].rideTime; ++next) {
                const Engine::Vector3 at = unit->mainBody()->position();
                if (run[next].rideTime >= 2.0f) {
                    const Engine::Vector3& recorded = run[next].state.position;
                    worst = std::max({worst, std::abs(at.y - recorded.y), std::abs(at.z - recorded.z)});
                    ++checked;
                }
                if (next + 1 == run.size()) end = at;
                SendRecord(peer, id, zero + run[next].rideTime, run[next].state);
            }
            return next == run.size() && unit->lastState.has_value() && unit->lastState->time == lastAt;
        },
        std::chrono::seconds(60)));
    ASSERT_TRUE(alive);

    EXPECT_GE(checked, 30u);
    EXPECT_LT(worst, 1.0f);
    const Engine::Vector3& recordedEnd = run.back().state.position;
    EXPECT_LT(std::abs(end.y - recordedEnd.y), 1.0f);
    EXPECT_LT(std::abs(end.z - recordedEnd.z), 1.0f);
    EXPECT_NE(end.x, recordedEnd.x);  // on its own lane: x is never corrected
    const NetworkRideUnit::Dropped& dropped = unit->dropped();
    EXPECT_EQ(dropped.size + dropped.sender + dropped.values, 0);
    EXPECT_EQ(Contains(LogType::Warning, "Bike point corrupted"), 0);
    EXPECT_EQ(player.log().Count(LogType::Exception), 0u);
}

}  // namespace OnlineRoomReplayTests
