#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/lang/event.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "online/network_data_event.h"
#include "race/ride_unit.h"
#include "race/unit/ride_player_sync_state.h"

namespace Engine {
class Rigidbody;
}
namespace Engine::Reflect {
class Module;
}
namespace Corvel::Json {
class JsonObject;
}

namespace Corvel::Brolt {

class BikeDynamicNitro;
class IRidePlayer;
class NetworkEventData;
struct NetworkEventReceiver;
class RideUnitSmiles;
class SmileInfo;

// What a NetworkRideUnit needs of the race's network module: the shared clock, the room,
// the data channel with the sender the room server stamped on each message, the owner
// rule, and the race events. The online race's network module provides it; a unit finds
// it among the race controller's modules.
class IRideStateChannel {
public:
    virtual ~IRideStateChannel() = default;

    // Seconds of shared network time.
    virtual double networkTime() = 0;
    virtual bool IsInRoom() = 0;
    // Records per second a sender should send.
    virtual int32_t dataSendRate() = 0;
    // To every other player of the room.
    virtual void SendData(uint8_t code, std::span<const uint8_t> data) = 0;
    // (code, bytes valid during the call only, the sender's room user id as stamped by the
    // room server).
    virtual Corvel::Brolt::NetworkDataEvent& dataReceived() = 0;
    // Whether the room user `userId` is the client that drives `player` now.
    virtual bool IsDrivenBy(const IRidePlayer& player, const std::string& userId) = 0;
    // The room user that sent a received race event; empty for one delivered locally.
    virtual std::string EventSender(const NetworkEventData& data) = 0;
    // Sends a race event named after `handler`, also delivered locally.
    virtual void SendCustomEvent(const NetworkEventReceiver& handler, int32_t senderId,
                                 std::shared_ptr<Json::JsonObject> data) = 0;
};

// The racer unit of an online race. The client that drives the unit's racer sends the
// bike's state as a 64-byte record on data code 23 (C_SyncLocalPlayer, per frame, at the
// channel's rate); every other client pulls its copy of the bike towards the latest
// record once per physics step (C_SyncOtherPlayer). OnRidePlayerChanged swaps the two
// when the racer changes hands. The unit also forwards its racer's emotes and nitro
// boosts as race events.
//
// Peers are untrusted: a record is kept only when it has at least 64 bytes, carries this
// unit's racer id, comes from the client that drives that racer, and holds finite values
// (rotation components within ±2). Race events are taken only from that client too. A
// correction step that still finds bad data falls back to a safe pose and the replay
// starts afresh; nobody is crashed or disconnected because of it.
class NetworkRideUnit : public RideUnit {
public:
    static constexpr uint8_t SyncUnitDataCode = 23;

    // Correction speed per second of physics time.
    float lerpSpeed = 1.0f;
    Engine::Ref<RideUnitSmiles> smiles;
    // Of the current bike.
    Engine::Ref<BikeDynamicNitro> nitro;
    RidePlayerSyncState writeState;
    RidePlayerSyncState readState;
    // The latest sound record of the owner; none until one came.
    std::optional<RidePlayerSyncState> lastState;
    int32_t playerNetworkId = 0;
    std::array<uint8_t, RidePlayerSyncState::StateSize> writeBuffer{};

    // Records and events refused, by kind (tests and diagnostics).
    struct Dropped {
        int32_t size = 0;
        int32_t sender = 0;
        int32_t values = 0;
        int32_t events = 0;
    };
    const Dropped& dropped() const { return dropped_; }

    IRideStateChannel* networkService() const;
    // Overrides the module found at Init (tools and tests).
    void set_networkService(IRideStateChannel* channel, Engine::Component* liveness);
    // 0 without a channel.
    double networkTime() const;

    void Init() override;
    void OnBikeCreated() override;
    void OnRidePlayerChanged();
    void SendStateData(std::span<const uint8_t> data);
    // Every record of the data channel comes here; see the class comment for what is kept.
    void OnSyncDataReceived(uint8_t code, std::span<const uint8_t> content, const std::string& sender);
    void SendActionEvent(const NetworkEventReceiver& handler, std::shared_ptr<Json::JsonObject> data);
    template <typename F>
    void ReceiveActionEvent(const NetworkEventData& eventData, F&& action);
    void OnUseSmile(const Engine::Ref<SmileInfo>& item);
    void OnUseSmileEvent(const NetworkEventData& eventData);
    void OnNitroUsed(const Engine::Ref<BikeDynamicNitro>& used);
    void OnNitroUsedEvent(const NetworkEventData& eventData);

    // Full throttle, nothing else.
    static void UseLocalInput(RideUnit& unit);
    static bool FloatCorrect(float v);
    static bool VectorCorrect(const Engine::Vector3& v);
    static bool QuaternionElementCorrect(float v);
    static bool QuaternionCorrect(const Engine::Quaternion& q);
    static Engine::Vector3 GetPredictedPosition(const Engine::Vector3& current, const Engine::Vector3& received);
    static Engine::Quaternion GetPredictedRotation(const Engine::Quaternion& a, const Engine::Quaternion& b, float t);
    // One correction step of `data.rideUnit`'s bike towards `data.currentState`.
    static void SyncUnit(RidePlayerSyncData& data);

    Engine::Routine C_SyncLocalPlayer();
    Engine::Routine C_SyncOtherPlayer();

    // The bike's active bodies, main body first, as gathered when the bike was made.
    const std::vector<Engine::Ref<Engine::Rigidbody>>& bikeBodies() const { return bodies_; }
    Engine::Rigidbody* mainBody() const;

    // Forgets which refusals were warned about (tests).
    static void ResetStatics();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool IsDrivenHere() const;
    bool OwnerDead() const;
    bool AcceptEvent(const NetworkEventData& eventData);
    // Counts a refusal and warns once per sender and kind.
    void Refuse(int32_t& counter, const char* kind, const std::string& sender);
    void Subscribe();
    void Unsubscribe();

    // Senders and kinds already warned about, for the race of warnedRace_.
    static inline std::vector<std::string> warned_;
    static inline int32_t warnedRace_ = 0;

    Engine::Ref<Engine::Component> channelLiveness_;
    IRideStateChannel* channel_ = nullptr;
    std::vector<Engine::Ref<Engine::Rigidbody>> bodies_;
    // The bike the bodies were gathered from, and its main body.
    Engine::Ref<BikeConstructor> bodiesBike_;
    Engine::Ref<Engine::Rigidbody> mainBody_;
    Dropped dropped_;
    bool subscribed_ = false;
};

template <typename F>
void NetworkRideUnit::ReceiveActionEvent(const NetworkEventData& eventData, F&& action) {
    if (AcceptEvent(eventData)) action(eventData);
}

}  // namespace Corvel::Brolt
