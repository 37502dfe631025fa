/*
 * Keeps one racer's bike in step between clients. On the client that drives the racer,
 * C_SyncLocalPlayer writes the main body's state to the channel at its send rate; elsewhere
 * OnSyncDataReceived checks incoming records and keeps the latest in lastState, which
 * C_SyncOtherPlayer applies through SyncUnit on each fixed step. OnRidePlayerChanged picks the
 * routine, and each routine hands over when the driver changes. Smiles and nitro travel separately
 * as events, sent by the driving client and shown by the others.
 */
#include "race/unit/network_ride_unit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/db/db_item.h"
#include "bike/assembly/bike_constructor.h"
#include "bike/dynamics/bike_dynamic_input.h"
#include "bike/dynamics/bike_dynamic_nitro.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "core/json/hash.h"
#include "core/json/json_object.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/yield.h"
#include "engine/math/mathf.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/module.h"
#include "online/ride_network_service.h"
#include "race/i_ride_player.h"
#include "race/io/binary_reader.h"
#include "race/io/binary_writer.h"
#include "race/ride.h"
#include "race/ride_player_utils.h"
#include "race/smile_pack_info.h"
#include "race/unit/ride_unit_smiles.h"

namespace Corvel::Brolt {

namespace {

// The remote bike is driven, not corrected, this long after the start: every client starts
// its bikes from the same grid, and the first records would only pull them back.
constexpr float StartDriveSeconds = 1.5f;

// The time is tested with the rest because the record's age multiplies the velocity in SyncUnit,
// so one bad time would spoil the target position.
bool StateSound(const RidePlayerSyncState& state) {
    return std::isfinite(state.time) && NetworkRideUnit::VectorCorrect(state.position) &&
           NetworkRideUnit::QuaternionCorrect(state.rotation) && NetworkRideUnit::VectorCorrect(state.velocity) &&
           NetworkRideUnit::VectorCorrect(state.angularVelocity);
}

// The bounds are taken when the first correction of the run is due, not when the routine
// starts: a unit wakes (and starts its replay) before the race builds its track.
void FreshSyncData(RidePlayerSyncData& data, NetworkRideUnit& unit) {
    // Assigning a new object also clears `corrupted`; otherwise the replay would start over on
    // every step. lerpSpeed is copied here, so a later change to the unit's value counts only from
    // the next fresh start.
    data = RidePlayerSyncData{};
    data.rideUnit = &unit;
    data.lerpSpeed = unit.lerpSpeed;
}

void TakeBounds(RidePlayerSyncData& data) {
    if (const Ride* ride = Ride::instance()) data.sceneBounds = ride->GetSceneBounds();
}

}  // namespace

// The raw pointer cannot show that its owner is gone, so the component reference beside it decides
// whether the channel may still be used.
IRideStateChannel* NetworkRideUnit::networkService() const { return channelLiveness_ ? channel_ : nullptr; }

void NetworkRideUnit::set_networkService(IRideStateChannel* channel, Engine::Component* liveness) {
    const bool wasSubscribed = subscribed_;
    // Handlers must leave the old channel while channel_ still points to it. They are added to the
    // new one only if the unit was subscribed before.
    if (wasSubscribed) Unsubscribe();
    channel_ = channel;
    channelLiveness_ = Engine::Ref<Engine::Component>(liveness);
    if (wasSubscribed) Subscribe();
}

double NetworkRideUnit::networkTime() const {
    IRideStateChannel* channel = networkService();
    return channel != nullptr ? channel->networkTime() : 0.0;
}

Engine::Rigidbody* NetworkRideUnit::mainBody() const {
    BikeConstructor* current = bike();
    if (current == nullptr) return nullptr;
    // Looked up once per bike: the send and correction steps ask for it every time.
    if (current == bodiesBike_.get()) return mainBody_.get();
    // Reached when the caches belong to another bike or have not been filled by OnBikeCreated yet.
    return current->GetComponent<Engine::Rigidbody>();
}

bool NetworkRideUnit::IsDrivenHere() const {
    const std::shared_ptr<IRidePlayer>& owner = ridePlayer();
    return owner != nullptr && owner->isLocal();
}

bool NetworkRideUnit::OwnerDead() const {
    const std::shared_ptr<IRidePlayer>& owner = ridePlayer();
    return owner != nullptr && owner->stateData().dead;
}

void NetworkRideUnit::Init() {
    smiles = Engine::Ref<RideUnitSmiles>(GetComponent<RideUnitSmiles>());
    // A live channel that was set earlier is kept. One found here must also be an
    // Engine::Component: otherwise the cast gives null and networkService() reports no channel.
    if (!channelLiveness_ && Ride::instance() != nullptr) {
        if (IRideStateChannel* found = Ride::GetModule<IRideStateChannel>()) {
            set_networkService(found, dynamic_cast<Engine::Component*>(found));
        }
    }
    const std::shared_ptr<IRidePlayer>& owner = ridePlayer();
    playerNetworkId = owner != nullptr ? RidePlayerUtils::GetPlayerRideId(*owner) : 0;
    OnRidePlayerChanged();
}

void NetworkRideUnit::OnBikeCreated() {
    // Emptied before the null check, so a unit that has lost its bike does not keep the old one's
    // parts.
    bodies_.clear();
    nitro = {};
    bodiesBike_ = {};
    mainBody_ = {};
    BikeConstructor* current = bike();
    if (current == nullptr) return;
    bodiesBike_ = Engine::Ref<BikeConstructor>(current);
    mainBody_ = Engine::Ref<Engine::Rigidbody>(current->GetComponent<Engine::Rigidbody>());
    nitro = Engine::Ref<BikeDynamicNitro>(current->GetComponentInChildren<BikeDynamicNitro>());
    // Gathered once per bike, main body first, so every correction step moves the same set.
    Engine::Rigidbody* main = current->GetComponent<Engine::Rigidbody>();
    if (main != nullptr) bodies_.emplace_back(main);
    for (Engine::Rigidbody* body : current->sceneNode().GetComponentsInChildren<Engine::Rigidbody>(false)) {
        // The main body is already in the list; a second entry would have it moved twice in a
        // step.
        if (body != main) bodies_.emplace_back(body);
    }
}

void NetworkRideUnit::OnRidePlayerChanged() {
    if (!sceneNode().activeInHierarchy() || ridePlayer() == nullptr) return;
    if (IsDrivenHere()) {
        // Both routines are stopped before one is started, so repeated calls never leave two
        // running for the same unit.
        StopRoutine(&NetworkRideUnit::C_SyncOtherPlayer);
        StopRoutine(&NetworkRideUnit::C_SyncLocalPlayer);
        StartRoutine(&NetworkRideUnit::C_SyncLocalPlayer);
    } else {
        StopRoutine(&NetworkRideUnit::C_SyncLocalPlayer);
        StopRoutine(&NetworkRideUnit::C_SyncOtherPlayer);
        StartRoutine(&NetworkRideUnit::C_SyncOtherPlayer);
    }
}

void NetworkRideUnit::OnEnable() {
    RideUnit::OnEnable();
    Subscribe();
}

void NetworkRideUnit::OnDisable() {
    RideUnit::OnDisable();
    Unsubscribe();
}

void NetworkRideUnit::Subscribe() {
    // Makes repeated calls harmless: OnEnable and a change of channel can both lead here, and a
    // handler added twice would run twice.
    if (subscribed_) return;
    subscribed_ = true;
    if (IRideStateChannel* channel = networkService()) {
        channel->dataReceived().Add(this, &NetworkRideUnit::OnSyncDataReceived);
    }
    RideNetworkService::AddEventReceiver(RideNetworkService::Receiver(*this, &NetworkRideUnit::OnUseSmileEvent));
    RideNetworkService::AddEventReceiver(RideNetworkService::Receiver(*this, &NetworkRideUnit::OnNitroUsedEvent));
    if (RideUnitSmiles* own = smiles.get()) own->smileUsed.Add(this, &NetworkRideUnit::OnUseSmile);
    // This event belongs to the class, not to one bike, so OnNitroUsed has to pick out its own.
    BikeDynamicNitro::nitroUsed.Add(this, &NetworkRideUnit::OnNitroUsed);
}

void NetworkRideUnit::Unsubscribe() {
    if (!subscribed_) return;
    subscribed_ = false;
    if (IRideStateChannel* channel = networkService()) {
        channel->dataReceived().Remove(this, &NetworkRideUnit::OnSyncDataReceived);
    }
    RideNetworkService::RemoveEventReceiver(RideNetworkService::Receiver(*this, &NetworkRideUnit::OnUseSmileEvent));
    RideNetworkService::RemoveEventReceiver(RideNetworkService::Receiver(*this, &NetworkRideUnit::OnNitroUsedEvent));
    if (RideUnitSmiles* own = smiles.get()) own->smileUsed.Remove(this, &NetworkRideUnit::OnUseSmile);
    BikeDynamicNitro::nitroUsed.Remove(this, &NetworkRideUnit::OnNitroUsed);
}

// Counts every refusal but logs each pair of kind and sender once per race: ten short records from
// one sender add 10 to the counter and give one warning. A different race id empties the list, so
// warnings can appear again.
void NetworkRideUnit::Refuse(int32_t& counter, const char* kind, const std::string& sender) {
    ++counter;
    const Ride* ride = Ride::instance();
    const int32_t race = ride != nullptr ? ride->GetInstanceID() : 0;
    if (race != warnedRace_) {
        warned_.clear();
        warnedRace_ = race;
    }
    std::string key = std::string(kind) + '\n' + sender;
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(std::move(key));
    Engine::Log::Warning("Racer state from " + sender + " dropped: " + kind, Engine::Ref<Engine::Object>(this));
}

void NetworkRideUnit::SendStateData(std::span<const uint8_t> data) {
    IRideStateChannel* channel = networkService();
    // Outside a room the record is simply dropped. Nothing is queued, as the next one carries the
    // full state anyway.
    if (channel != nullptr && channel->IsInRoom()) channel->SendData(SyncUnitDataCode, data);
}

void NetworkRideUnit::OnSyncDataReceived(uint8_t code, std::span<const uint8_t> content, const std::string& sender) {
    if (code != SyncUnitDataCode) return;
    // The size is checked before reading, since the reader would otherwise run past the end of a
    // short record.
    if (content.size() < RidePlayerSyncState::StateSize) {
        Refuse(dropped_.size, "short record", sender);
        return;
    }
    BinaryReader reader(content);
    // Read into a separate record, so one that is refused below leaves lastState untouched.
    readState.Read(reader);
    // Records about other racers arrive here too and are passed over without being counted as
    // refused.
    if (readState.id != playerNetworkId) return;
    const std::shared_ptr<IRidePlayer>& owner = ridePlayer();
    IRideStateChannel* channel = networkService();
    // The id inside the record is only what the sender wrote, so the channel is asked whether that
    // sender really drives this racer.
    if (owner == nullptr || channel == nullptr || !channel->IsDrivenBy(*owner, sender)) {
        Refuse(dropped_.sender, "sender does not drive the racer", sender);
        return;
    }
    if (!StateSound(readState)) {
        Refuse(dropped_.values, "unsound values", sender);
        return;
    }
    if (!lastState) lastState.emplace();
    // Only the latest accepted record is held. One that was not yet used is overwritten.
    lastState->Copy(readState);
}

void NetworkRideUnit::SendActionEvent(const NetworkEventReceiver& handler, std::shared_ptr<Json::JsonObject> data) {
    IRideStateChannel* channel = networkService();
    // Only the driving client announces actions. Without this test, a smile replayed by UseSmile
    // on another client could be sent out again.
    if (channel == nullptr || !IsDrivenHere()) return;
    channel->SendCustomEvent(handler, playerNetworkId, std::move(data));
}

bool NetworkRideUnit::AcceptEvent(const NetworkEventData& eventData) {
    const std::shared_ptr<IRidePlayer>& owner = ridePlayer();
    // Events about other racers, and events for a racer driven here, are ignored without being
    // counted.
    if (eventData.senderId != playerNetworkId || owner == nullptr || owner->isLocal()) return false;
    IRideStateChannel* channel = networkService();
    const std::string sender = channel != nullptr ? channel->EventSender(eventData) : std::string();
    if (channel == nullptr || !channel->IsDrivenBy(*owner, sender)) {
        Refuse(dropped_.events, "event from a sender that does not drive the racer", sender);
        return false;
    }
    return true;
}

void NetworkRideUnit::OnUseSmile(const Engine::Ref<SmileInfo>& item) {
    if (!item) return;
    auto data = std::make_shared<Json::Hash>();
    // Only the item's name is sent; the receiving client finds the item under that name in its own
    // registry.
    data->SetValue("item", Engine::Any(item->name()));
    SendActionEvent(RideNetworkService::Receiver(*this, &NetworkRideUnit::OnUseSmileEvent), std::move(data));
}

void NetworkRideUnit::OnUseSmileEvent(const NetworkEventData& eventData) {
    ReceiveActionEvent(eventData, [this](const NetworkEventData& received) {
        RideUnitSmiles* own = smiles.get();
        if (own == nullptr || received.data == nullptr) return;
        const Engine::Any* value = received.data->Get("item");
        std::string name;
        if (value == nullptr || !value->TryGet(name)) return;
        own->UseSmile(DB::DBList::GetItem<SmileInfo>(name));
    });
}

void NetworkRideUnit::OnNitroUsed(const Engine::Ref<BikeDynamicNitro>& used) {
    // An empty `nitro` is ruled out first, because two null pointers would compare equal.
    if (!nitro || used.get() != nitro.get()) return;
    SendActionEvent(RideNetworkService::Receiver(*this, &NetworkRideUnit::OnNitroUsedEvent),
                    std::make_shared<Json::Hash>());
}

void NetworkRideUnit::OnNitroUsedEvent(const NetworkEventData& eventData) {
    ReceiveActionEvent(eventData, [this](const NetworkEventData&) {
        if (BikeDynamicNitro* own = nitro.get()) {
            // The time comes from this client's own clock: with an effectLength of 2, an event
            // handled at 30 seconds passes 32.
            own->ShowNitroEffect(Engine::Time::realtimeSinceStartup() + own->effectLength);
        }
    });
}

void NetworkRideUnit::UseLocalInput(RideUnit& unit) {
    BikeConstructor* current = unit.bike();
    IBikeDynamic* dynamic = current != nullptr ? current->GetComponent<IBikeDynamic>() : nullptr;
    if (dynamic == nullptr) return;
    BikeDynamicInput input;
    // Full throttle, with the other inputs left at their defaults.
    input.torque = 1.0f;
    dynamic->UpdateInput(input);
}

bool NetworkRideUnit::FloatCorrect(float v) { return std::isfinite(v); }

bool NetworkRideUnit::VectorCorrect(const Engine::Vector3& v) {
    return FloatCorrect(v.x) && FloatCorrect(v.y) && FloatCorrect(v.z);
}

// A unit quaternion's elements lie between -1 and 1, so this catches wild numbers without testing
// the length: 1.5 passes, 3 does not.
bool NetworkRideUnit::QuaternionElementCorrect(float v) { return FloatCorrect(v) && v >= -2.0f && v <= 2.0f; }

bool NetworkRideUnit::QuaternionCorrect(const Engine::Quaternion& q) {
    return QuaternionElementCorrect(q.x) && QuaternionElementCorrect(q.y) && QuaternionElementCorrect(q.z) &&
           QuaternionElementCorrect(q.w);
}

// Carries the received point a little further along the line from the current one. With a step of
// 0.02, current z 10 and received z 10.5 give 10.5 + 0.5 * 0.02 = 10.51; with z 13 received, the
// gap of 3 is over the limit and 13 is returned. The negated comparison also sends a NaN distance
// down the plain path.
Engine::Vector3 NetworkRideUnit::GetPredictedPosition(const Engine::Vector3& current, const Engine::Vector3& received) {
    const float step = Engine::Time::fixedDeltaTime();
    const float distance = Engine::Vector3::Distance(received, current);
    // Far off: a respawn or a jump, taken as it is. Barely off: nothing worth extrapolating.
    if (distance > 2.0f || !(distance > step)) return received;
    return received + (received - current) * step;
}

// SyncUnit passes the bike's rotation as `a`, the received one as `b` and the record's age as `t`.
// A record older than 0.25 seconds leaves the bike's rotation alone. Otherwise the turn from `b`
// to `a` is scaled by the age and added to `b`: a bike 10 degrees ahead of a record 0.1 seconds
// old gets the received rotation plus 1 degree.
Engine::Quaternion NetworkRideUnit::GetPredictedRotation(const Engine::Quaternion& a, const Engine::Quaternion& b,
                                                         float t) {
    if (t > 0.25f) return a;
    float angle = 0.0f;
    Engine::Vector3 axis;
    (a * Engine::Quaternion::Inverse(b)).ToAngleAxis(angle, axis);
    // Takes the short way round: 350 degrees becomes -10.
    if (angle > 180.0f) angle -= 360.0f;
    angle = std::fmod(angle * t, 360.0f);
    return Engine::Quaternion::AngleAxis(angle, axis) * b;
}

void NetworkRideUnit::SyncUnit(RidePlayerSyncData& data) {
    NetworkRideUnit* unit = data.rideUnit;
    if (unit == nullptr) return;
    Engine::Rigidbody* body = unit->mainBody();
    if (body == nullptr) return;
    const float step = Engine::Time::fixedDeltaTime();
    // The share of the gap closed in one step: a lerpSpeed of 10 with a step of 0.02 closes a
    // fifth of it.
    const float s = data.lerpSpeed * step;
    const RidePlayerSyncState& state = data.currentState;
    const auto age = static_cast<float>(data.currentTime - state.time);

    const Engine::Vector3 cur = body->position();
    const Engine::Quaternion curRot = body->rotation();
    // A pose that is itself unsound is no fallback: the last sound one stays.
    if (VectorCorrect(cur)) data.prevPosition = cur;
    if (QuaternionCorrect(curRot)) data.prevRotation = curRot;

    const Engine::Vector3 pred = GetPredictedPosition(cur, state.position);
    const Engine::Quaternion predRot = GetPredictedRotation(curRot, state.rotation, age);
    Engine::Quaternion newRot = Engine::Quaternion::Slerp(curRot, predRot, s);
    // The target is the predicted point moved on by velocity times age. With k 0.2, current z 10,
    // predicted z 10.5, speed 20 and age 0.1, the target is 12.5 and the new z is 10 + 0.2 * 2.5 =
    // 10.5.
    const float k = Engine::Mathf::Clamp01(s);
    // Across the track (x) the bike is never corrected.
    Engine::Vector3 newPos(unit->bike()->transform().position().x,
                           cur.y + k * (pred.y + state.velocity.y * age - cur.y),
                           cur.z + k * (pred.z + state.velocity.z * age - cur.z));

    const bool good = data.sceneBounds.Contains(cur) && data.sceneBounds.Contains(newPos) &&
                      QuaternionCorrect(curRot) && QuaternionCorrect(newRot);
    if (!good) {
        Engine::Log::Warning("Bike point corrupted", Engine::Ref<Engine::Object>(unit));
        // The fallback may be finite yet outside the scene, so it is pulled to the nearest point
        // within the bounds.
        newPos = data.sceneBounds.ClosestPoint(data.prevPosition);
        newRot = data.prevRotation;
        // C_SyncOtherPlayer sees this on its next pass, discards the record and starts afresh.
        data.corrupted = true;
    }

    // The shift is taken from the sound fallback when the body's own position is not.
    const Engine::Vector3 shift = newPos - (VectorCorrect(cur) ? cur : data.prevPosition);
    // The main body goes to the new position and the other parts move by the same shift, so the
    // bike keeps its shape.
    for (const Engine::Ref<Engine::Rigidbody>& handle : unit->bikeBodies()) {
        Engine::Rigidbody* part = handle.get();
        if (part == nullptr) continue;
        if (!good) {
            part->set_velocity(Engine::Vector3());
            part->set_angularVelocity(Engine::Vector3());
        }
        part->MovePosition(part == body ? newPos : part->position() + shift);
    }
    body->MoveRotation(newRot);
    // After a bad step the zero velocities set above must stand, so the received ones are applied
    // only when the step was good.
    if (good && !body->isKinematic()) {
        body->set_velocity(state.velocity);
        body->set_angularVelocity(state.angularVelocity);
    }
    // These serve as the fallback if the body's pose is unsound on the next step; a sound pose
    // replaces them.
    data.prevPosition = newPos;
    data.prevRotation = newRot;
}

Engine::Routine NetworkRideUnit::C_SyncLocalPlayer() {
    IRideStateChannel* channel = networkService();
    const int32_t rate = channel != nullptr ? channel->dataSendRate() : 0;
    // The rate is read once, when the routine starts: 20 a second gives 0.05 seconds, and a
    // missing channel or a rate of 0 gives one record a second.
    const float delay = rate > 0 ? 1.0f / static_cast<float>(rate) : 1.0f;
    for (;;) {
        while (mainBody() == nullptr || OwnerDead()) co_yield nullptr;
        const double now = networkTime();
        writeState.id = playerNetworkId;
        writeState.time = now;
        writeState.FromRigidbody(*mainBody());
        BinaryWriter writer{std::span<uint8_t>(writeBuffer)};
        writeState.Write(writer);
        SendStateData(writeBuffer);
        // Counted from this send and not from the time it was due, so a slow frame is not followed
        // by a burst of records.
        const double nextUpdate = now + delay;
        // At least one frame, so never two records in a frame.
        do {
            co_yield nullptr;
        } while (networkTime() < nextUpdate);
        if (!IsDrivenHere()) {
            OnRidePlayerChanged();
            co_return;
        }
    }
}

Engine::Routine NetworkRideUnit::C_SyncOtherPlayer() {
    RidePlayerSyncData data;
    FreshSyncData(data, *this);
    bool boundsTaken = false;
    for (;;) {
        if (IsDrivenHere()) {
            // This call stops the present routine and starts the sending one, so the routine must
            // return at once and not touch the bike again.
            OnRidePlayerChanged();
            co_return;
        }
        if (data.corrupted) {
            // Begin again from the next sound record with fresh correction state.
            lastState.reset();
            FreshSyncData(data, *this);
            boundsTaken = false;
        }
        // After a crash the unit waits for a record taken after the respawn. A racer taken
        // over by this client while it waits switches to sending at once.
        while (mainBody() == nullptr || !lastState || OwnerDead()) {
            // Cleared on every waiting frame, so a record that came in while the bike was missing
            // or the racer dead is never applied later.
            lastState.reset();
            co_yield nullptr;
            if (IsDrivenHere()) {
                OnRidePlayerChanged();
                co_return;
            }
        }
        if (!boundsTaken) {
            TakeBounds(data);
            boundsTaken = true;
        }
        // lastState stays set after this. Until a newer record arrives the same one is applied
        // again with a growing age.
        data.currentState.Copy(*lastState);
        data.currentTime = networkTime();
        const Ride* ride = Ride::instance();
        const float rideTime = ride != nullptr ? ride->rideTime() : -1.0f;
        // At a ride time of 1.0 the bike is driven; from 1.5 on it is corrected. Without a race
        // the time is -1 and correction applies.
        if (ride != nullptr && ride->isRideStarted() && rideTime >= 0.0f && rideTime < StartDriveSeconds) {
            UseLocalInput(*this);
        } else {
            SyncUnit(data);
        }
        // SyncUnit moves rigid bodies and scales by the fixed step, so it has to run once per
        // physics step and not per frame.
        co_yield Engine::Yield::FixedStep();
    }
}

void NetworkRideUnit::ResetStatics() {
    warned_.clear();
    // Refuse also uses 0 when there is no race, so the list and the id are reset together.
    warnedRace_ = 0;
}

void NetworkRideUnit::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<NetworkRideUnit>(module, "Corvel.Brolt.NetworkRideUnit")
        .Base<RideUnit>()
        .Field("lerpSpeed", &NetworkRideUnit::lerpSpeed)
        .Field("playerNetworkId", &NetworkRideUnit::playerNetworkId)
        .Method("OnRidePlayerChanged", &NetworkRideUnit::OnRidePlayerChanged)
        .Method("OnUseSmileEvent", &NetworkRideUnit::OnUseSmileEvent)
        .Method("OnNitroUsedEvent", &NetworkRideUnit::OnNitroUsedEvent)
        .Method("C_SyncLocalPlayer", &NetworkRideUnit::C_SyncLocalPlayer, Engine::Reflect::Private)
        .Method("C_SyncOtherPlayer", &NetworkRideUnit::C_SyncOtherPlayer, Engine::Reflect::Private);
}

}  // namespace Corvel::Brolt
