// One frame of the racer state channel for 8 racers: each unit's send step (the main body's
// state, the 64-byte write, SendStateData through the channel and the race network service to
// a data messenger stand-in that copies the bytes into a ring), then the 8 records handed back
// as the room client's event notices through RealtimeEvents, the data messenger and the
// service to every unit (64 decodes, since every unit hears every record) and one correction
// step for each of the 7 remote units. The limit runs the same frame over the same bodies
// with a hand-written loop: the same 8 records into the same ring, each decoded 8 times, and
// the same correction arithmetic and body writes. "allocs" is heap allocations per frame.
//
// The channel stands in for the race's state channel (the clock, the room flag and who drives
// which racer); like it, it forwards the service's records on the state code to the units.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "bike/assembly/bike_constructor.h"
#include "engine/core/behaviour.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/net/room_client.h"
#include "engine/physics/rigidbody.h"
#include "online/network_data_event.h"
#include "online/realtime_events.h"
#include "online/realtime_network_data_messenger.h"
#include "online/ride_network_service.h"
#include "race/i_ride_player.h"
#include "race/io/binary_writer.h"
#include "race/unit/network_ride_unit.h"
#include "utility/reflection/corvel_types.h"

namespace {

using namespace Corvel::Brolt;
using Engine::Quaternion;
using Engine::Vector3;

constexpr int32_t kRacers = 8;
// Room for eight frames of eight records, so a frame's records are read back long before the ring
// comes round to their slots again.
constexpr size_t kRing = 64;

// A racer reduced to an id, a local flag, a unit and its state. playerData is null, so code
// reached from a unit in this benchmark has to manage without it.
class BenchPlayer : public IRidePlayer {
public:
    BenchPlayer(std::string id, bool local, int32_t rideId) : id_(std::move(id)), local_(local) {
        state_.playerRideId = rideId;
    }
    std::shared_ptr<RidePlayerData> playerData() const override { return nullptr; }
    std::string playerId() const override { return id_; }
    bool isLocal() const override { return local_; }
    RidePlayerType playerType() const override {
        return local_ ? RidePlayerType::LocalPlayer : RidePlayerType::OtherPlayer;
    }
    RideUnit* unit() const override { return unit_.get(); }
    void set_unit(RideUnit* value) override { unit_ = value; }
    const RidePlayerStateData& stateData() const override { return state_; }

protected:
    RidePlayerStateData& mutableStateData() override { return state_; }

private:
    std::string id_;
    bool local_;
    Engine::Ref<RideUnit> unit_;
    RidePlayerStateData state_;
};

// The data messenger stand-in: sent records are copied into a ring of 64-byte slots, kept as
// the room values the room client hands over, each overwritten in place as a receive buffer.
class RingMessenger : public RealtimeNetworkDataMessenger {
public:
    // All slots get their 64 bytes here, so sending a record later only overwrites memory that
    // already exists.
    RingMessenger() {
        for (size_t i = 0; i < kRing; ++i) {
            Engine::Net::RoomBytes slot;
            slot.data.assign(64, 0);
            ring.emplace_back(std::move(slot));
        }
    }
    int32_t GetSendRate() override { return 20; }
    // Takes the next slot and copies at most its 64 bytes; a shorter record would leave the tail
    // of the slot's previous one in place. The code is dropped, since the benchmark passes it to
    // OnEvent itself.
    void SendData(uint8_t, std::span<const uint8_t> data) override {
        std::vector<uint8_t>& slot = Slot(next++);
        std::memcpy(slot.data(), data.data(), std::min(data.size(), slot.size()));
    }
    // `at` is a running count, not an index, and wraps here: 70 gives slot 6. asBytes gives a
    // const view, and the cast allows writing into the ring's own storage through it.
    std::vector<uint8_t>& Slot(size_t at) {
        return const_cast<Engine::Net::RoomBytes&>(ring[at % kRing].asBytes()).data;
    }

    std::vector<Engine::Net::RoomValue> ring;
    size_t next = 0;
};

// The race's state channel stand-in, on the service's node.
class BenchChannel : public Engine::Behaviour, public IRideStateChannel {
public:
    double networkTime() override { return time; }
    bool IsInRoom() override { return true; }
    // Reads `service` without a check, as SendData does, so the pointer must be set before a unit
    // uses the channel.
    int32_t dataSendRate() override { return service->dataSendRate(); }
    void SendData(uint8_t code, std::span<const uint8_t> data) override { service->SendData(code, data); }
    NetworkDataEvent& dataReceived() override { return received; }
    // User "u<k>" drives the racer "r<k>".
    bool IsDrivenBy(const IRidePlayer& player, const std::string& userId) override {
        const std::string id = player.playerId();
        // Compares everything after the first character: "u3" matches "r3" but not "r4", and the
        // length test rejects "u1" against "r12" early. Both strings need at least one character.
        return userId.size() == id.size() && userId.compare(1, std::string::npos, id, 1, std::string::npos) == 0;
    }
    std::string EventSender(const NetworkEventData&) override { return {}; }
    void SendCustomEvent(const NetworkEventReceiver&, int32_t, std::shared_ptr<Corvel::Json::JsonObject>) override {}
    // The service calls this for each record on the sync code, and Invoke passes it to whatever
    // has subscribed to `received`. `data` is a view that is handed on without a copy.
    void OnRecord(std::span<const uint8_t> data, const std::string& sender) {
        received.Invoke(NetworkRideUnit::SyncUnitDataCode, data, sender);
    }

    // Moved by hand, 0.05 s a frame, which is one step at the messenger's send rate of 20 a
    // second.
    double time = 10.0;
    RideNetworkService* service = nullptr;
    NetworkDataEvent received;
};

// Builds the whole race once per benchmark run: the event source, the network node with messenger,
// service and channel, then a unit, a bike and a sender for each racer. The vectors run in
// parallel, so index i means the same racer in all of them. `player` is declared first and so is
// destroyed after the other members.
struct Fixture {
    Engine::TestPlayer player{71};
    BenchChannel* channel = nullptr;
    std::vector<std::shared_ptr<BenchPlayer>> racers;
    std::vector<NetworkRideUnit*> units;
    std::vector<Engine::Rigidbody*> bodies;  // main bodies
    std::vector<std::vector<Engine::Rigidbody*>> parts;
    std::vector<RidePlayerSyncData> syncData;
    std::vector<Engine::Net::RoomPlayer> senders;
    RingMessenger* messenger = nullptr;
    Engine::Net::RoomClientListener* listener = nullptr;

    Fixture() {
        Corvel::RegisterCorvelTypes();
        Engine::SceneNode::Create("Realtime").AddComponent<RealtimeEvents>();
        // Taken after the RealtimeEvents component has been added; the benchmark plays the room
        // client by calling this listener directly.
        listener = RealtimeEvents::listener();
        Engine::SceneNode& network = Engine::SceneNode::Create("RideNetwork");
        // The node stays inactive until the messenger, the service and the channel are on it and
        // channel->service is set, so that it is not activated half wired.
        network.SetActive(false);
        messenger = &network.AddComponent<RingMessenger>();
        RideNetworkService& service = network.AddComponent<RideNetworkService>();
        channel = &network.AddComponent<BenchChannel>();
        channel->service = &service;
        network.SetActive(true);
        // The registration is static and bound to this fixture's channel, which is why the
        // destructor has to reset it.
        RideNetworkService::AddDataReceiver(NetworkRideUnit::SyncUnitDataCode,
                                            RideNetworkService::DataReceiver<&BenchChannel::OnRecord>(*channel));
        for (int32_t i = 0; i < kRacers; ++i) {
            // Racer 0 is the local one and the other seven are remote. Index 3 gives id "r3" and
            // ride id 4, and further down sender number 4 and user "u3".
            auto racer = std::make_shared<BenchPlayer>("r" + std::to_string(i), i == 0, i + 1);
            Engine::SceneNode& unitNode = Engine::SceneNode::Create("Unit");
            // Inactive while its player and network service are set, for the same reason as the
            // network node. The channel is passed for both arguments of set_networkService.
            unitNode.SetActive(false);
            NetworkRideUnit& unit = unitNode.AddComponent<NetworkRideUnit>();
            unit.set_ridePlayer(racer);
            unit.set_networkService(channel, channel);
            racer->set_unit(&unit);
            unitNode.SetActive(true);
            Engine::SceneNode& bikeNode = Engine::SceneNode::Create("Bike");
            bikeNode.transform().SetParent(&unit.transform(), false);
            // Bikes stand two units apart along x, from 0 for the first to 14 for the last.
            bikeNode.transform().set_position({2.0f * static_cast<float>(i), 1.0f, 10.0f});
            unit.set_bike(&bikeNode.AddComponent<BikeConstructor>());
            Engine::Rigidbody& body = bikeNode.AddComponent<Engine::Rigidbody>();
            // Gravity is off on the bike and its wheels, so it adds nothing to the velocities that
            // the frame reads and writes.
            body.set_useGravity(false);
            body.set_velocity({0, 0.5f, 5});
            // The main body comes first, followed by the wheels one unit ahead and one behind; the
            // hand-written frame moves this same list.
            std::vector<Engine::Rigidbody*> bikeParts{&body};
            for (const float z : {1.0f, -1.0f}) {
                Engine::SceneNode& wheel = Engine::SceneNode::Create("Wheel");
                wheel.transform().SetParent(&bikeNode.transform(), false);
                wheel.transform().set_localPosition({0, 0, z});
                Engine::Rigidbody& wheelBody = wheel.AddComponent<Engine::Rigidbody>();
                wheelBody.set_useGravity(false);
                bikeParts.push_back(&wheelBody);
            }
            // Called once the bike, its bodies and its wheels are in place, since the unit can
            // only pick up what already exists.
            unit.OnBikeCreated();
            // Routines are not part of the measured frame.
            unit.StopAllRoutines();
            RidePlayerSyncData data;
            data.rideUnit = &unit;
            data.lerpSpeed = unit.lerpSpeed;
            // The same box as `bounds` in the hand-written frame, so both sides test positions
            // against equal limits.
            data.sceneBounds = Engine::Bounds({0, 0, 200}, {200, 200, 1000});
            racers.push_back(racer);
            units.push_back(&unit);
            bodies.push_back(&body);
            parts.push_back(std::move(bikeParts));
            syncData.push_back(data);
            Engine::Net::RoomPlayer sender;
            sender.number = i + 1;
            sender.userId = "u" + std::to_string(i);
            senders.push_back(sender);
        }
    }
    // The benchmark library may call a benchmark function several times, each with a new Fixture.
    // Without the reset, the statics would still refer to the channel and listener of the previous
    // one.
    ~Fixture() {
        RideNetworkService::ResetStatics();
        RealtimeEvents::ResetStatics();
    }
};

// Each frame has three phases that must stay in order: all units send, all records are delivered,
// then the remote units are corrected from what they kept. Setup in Fixture lies outside the timed
// loop.
void BM_StateChannelFrame8Racers(benchmark::State& state) {
    Fixture f;
    int64_t allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const int64_t before = BenchSupport::AllocationCount();
        f.channel->time += 0.05;
        // Remembers where this frame's records start. If it is 56, they fill slots 56 to 63 and
        // the next frame begins again at slot 0.
        const size_t first = f.messenger->next;
        // Remote units send too, though another player drives them, so that one process produces
        // all eight records. Each unit must send exactly one record here, because the next loop
        // pairs slot first + k with sender k.
        for (NetworkRideUnit* unit : f.units) {
            unit->writeState.id = unit->playerNetworkId;
            unit->writeState.time = unit->networkTime();
            unit->writeState.FromRigidbody(*unit->mainBody());
            // The writer works over the unit's own buffer, so the record is built without a new
            // one; SendStateData then sends that buffer.
            BinaryWriter writer{std::span<uint8_t>(unit->writeBuffer)};
            unit->writeState.Write(writer);
            unit->SendStateData(unit->writeBuffer);
        }
        for (size_t k = 0; k < kRacers; ++k) {
            f.listener->OnEvent(NetworkRideUnit::SyncUnitDataCode, f.messenger->ring[(first + k) % kRing],
                                f.senders[k]);
        }
        // Starts at 1 because racer 0 is local and its own body is the source of its state. Each
        // correction works on a copy of the unit's last record, with the current clock beside it.
        for (size_t i = 1; i < kRacers; ++i) {
            RidePlayerSyncData& data = f.syncData[i];
            data.currentState.Copy(*f.units[i]->lastState);
            data.currentTime = f.channel->time;
            NetworkRideUnit::SyncUnit(data);
        }
        allocations += BenchSupport::AllocationCount() - before;
        ++frames;
    }
    // Unit 1 is the first remote racer and its records carry id 2. Seeing that id in lastState
    // shows that records went through the service and channel and were decoded and kept, so the
    // timing covers real work.
    if (f.listener == nullptr || !f.units[1]->lastState || f.units[1]->lastState->id != 2) {
        state.SkipWithError("no record was kept");
    }
    // kAvgIterations divides the total by the number of iterations, which gives allocations per
    // frame.
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StateChannelFrame8Racers);

// One record in memory. `v` holds position at 0 to 2, rotation x, y, z, w at 3 to 6, velocity at 7
// to 9 and angular velocity at 10 to 12.
struct Decoded {
    int32_t id;
    double time;
    float v[13];
};

// Does the work of the channel frame with plain loops and no events, service or units in between.
// It uses the fixture for its bodies, parts, lerp speeds and ring memory, and borrows the units'
// static prediction and rotation checks so that the arithmetic matches.
void BM_HandWrittenStateChannelFrame8Racers(benchmark::State& state) {
    Fixture f;
    size_t next = 0;
    // Survives from frame to frame, so a record that fails the checks leaves the racer's previous
    // one in use.
    std::array<Decoded, kRacers> kept{};
    std::array<Vector3, kRacers> prevPosition{};
    std::array<Quaternion, kRacers> prevRotation{};
    double time = 10.0;
    const Engine::Bounds bounds({0, 0, 200}, {200, 200, 1000});
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = BenchSupport::AllocationCount();
        time += 0.05;
        const size_t first = next;
        for (size_t i = 0; i < kRacers; ++i) {
            const Engine::Rigidbody& body = *f.bodies[i];
            const Vector3 p = body.position(), v = body.velocity(), w = body.angularVelocity();
            const Quaternion r = body.rotation();
            const float values[13] = {p.x, p.y, p.z, r.x, r.y, r.z, r.w, v.x, v.y, v.z, w.x, w.y, w.z};
            // Writes straight into the slot, using this function's own `next` instead of the
            // messenger's counter.
            uint8_t* out = f.messenger->Slot(next++).data();
            const int32_t id = static_cast<int32_t>(i) + 1;
            std::memcpy(out, &id, 4);
            // The record is packed: id at 0, time at 4 and 13 floats from 12, so 4 + 8 + 52 = 64
            // bytes fill a slot exactly.
            std::memcpy(out + 4, &time, 8);
            std::memcpy(out + 12, values, 52);
        }
        for (size_t k = 0; k < kRacers; ++k) {
            const uint8_t* in = f.messenger->Slot(first + k).data();
            for (size_t u = 0; u < kRacers; ++u) {
                Decoded d;
                // Copied field by field because the record has no padding, while `time` in Decoded
                // may be aligned to 8 bytes.
                std::memcpy(&d.id, in, 4);
                std::memcpy(&d.time, in + 4, 8);
                std::memcpy(d.v, in + 12, 52);
                // Forces all 8 x 8 = 64 decodes to happen, although at most seven results are
                // kept; otherwise the compiler could skip those that the next line throws away.
                benchmark::DoNotOptimize(d);
                // A unit keeps only its own record, so unit 3 takes id 4. Unit 0 is local and
                // keeps none.
                if (d.id != static_cast<int32_t>(u) + 1 || u == 0) continue;
                bool sound = std::isfinite(d.time);
                for (size_t c = 0; c < 13; ++c) sound = sound && std::isfinite(d.v[c]);
                // Rotation components have a loose range of -2 to 2, which lets rounding through
                // but stops wild values. One bad number rejects the whole record.
                for (size_t c = 3; c < 7; ++c) sound = sound && d.v[c] >= -2.0f && d.v[c] <= 2.0f;
                if (sound) kept[u] = d;
            }
        }
        const float dt = Engine::Time::fixedDeltaTime();
        for (size_t i = 1; i < kRacers; ++i) {
            const Decoded& d = kept[i];
            Engine::Rigidbody& body = *f.bodies[i];
            const float s = f.units[i]->lerpSpeed * dt;
            // Zero when this frame's record was kept, as it was written with the same `time`. The
            // velocity terms below then add nothing but are still computed.
            const auto age = static_cast<float>(time - d.time);
            const Vector3 cur = body.position();
            const Quaternion curRot = body.rotation();
            prevPosition[i] = cur;
            prevRotation[i] = curRot;
            const Vector3 rec(d.v[0], d.v[1], d.v[2]);
            const Quaternion recRot(d.v[3], d.v[4], d.v[5], d.v[6]);
            const Vector3 pred = NetworkRideUnit::GetPredictedPosition(cur, rec);
            const Quaternion predRot = NetworkRideUnit::GetPredictedRotation(curRot, recRot, age);
            const Quaternion newRot = Quaternion::Slerp(curRot, predRot, s);
            // Clamped so that a large step stops at the target instead of passing it.
            const float k = Engine::Mathf::Clamp01(s);
            // Only y and z are pulled toward the record, while x keeps the transform's value. With
            // cur.z 10, pred.z 12, age 0 and k 0.25, the new z is 10.5.
            const Vector3 newPos(body.transform().position().x, cur.y + k * (pred.y + d.v[8] * age - cur.y),
                                 cur.z + k * (pred.z + d.v[9] * age - cur.z));
            const bool good = bounds.Contains(cur) && bounds.Contains(newPos) &&
                              NetworkRideUnit::QuaternionCorrect(curRot) && NetworkRideUnit::QuaternionCorrect(newRot);
            // The checks are here for their cost: the writes below do not depend on the result, so
            // without this the compiler could drop them.
            benchmark::DoNotOptimize(good);
            // Wheels move by the same shift as the main body, which keeps their offsets: a wheel
            // one unit ahead of the body stays one unit ahead.
            const Vector3 shift = newPos - cur;
            for (Engine::Rigidbody* part : f.parts[i])
                part->MovePosition(part == &body ? newPos : part->position() + shift);
            body.MoveRotation(newRot);
            // Velocities are taken from the record as they are, not blended like the position and
            // rotation.
            body.set_velocity({d.v[7], d.v[8], d.v[9]});
            body.set_angularVelocity({d.v[10], d.v[11], d.v[12]});
            prevPosition[i] = newPos;
            prevRotation[i] = newRot;
        }
        allocations += BenchSupport::AllocationCount() - before;
    }
    // Nothing else reads these arrays, so this keeps the compiler from removing the writes to them
    // in the loop.
    benchmark::DoNotOptimize(prevPosition);
    benchmark::DoNotOptimize(prevRotation);
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HandWrittenStateChannelFrame8Racers);

}  // namespace

BENCHMARK_MAIN();
