#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/wait_instruction.h"
#include "engine/lang/dictionary.h"
#include "engine/reflect/registry.h"
#include "engine/reflect/type.h"
#include "race/ride_timer.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Json {
class JsonObject;
}

namespace Corvel::Brolt {

class IGameNetwork;
class RoomData;

// One received race event.
class NetworkEventData {
public:
    std::string name;
    // The whole event object, payload and header keys included; for a local delivery the
    // sender's own object.
    std::shared_ptr<Json::JsonObject> data;
    // The ride id of the racer the event is about.
    int32_t senderId = 0;
    // The sender's network time when it sent the event, and the local one on arrival.
    double sendedAt = 0.0;
    double receivedAt = 0.0;
};

// A race-event handler: its owner, the simple name of the type that declares the method,
// the method's name and the call. Made by RideNetworkService::Receiver from the method
// itself, so its name cannot differ from the method's.
struct NetworkEventReceiver {
    const void* owner = nullptr;
    std::string typeName;
    std::string methodName;
    std::function<void(const NetworkEventData&)> call;
};

// The race module through which race events cross the network. Here only its local mode:
// events are delivered on this device, inside the send, and the clock is the game's.
// Room delivery, the data channel and the network clock come with the networked race.
//
// Events are named after their handler's method ("OnPlayerReadyEvent"), or
// "Type@Method" while the static flag copied from the last created service's
// `useFullEventName` is set; registering and sending use the same rule.
class RideNetworkService : public Engine::Behaviour {
public:
    // Event text from a peer longer than this is dropped unread.
    static constexpr size_t MaxEventTextBytes = 64 * 1024;

    bool localMode = false;
    bool useFullEventName = false;

    // The receiver for a registered handler method of `owner`'s class. An engine object
    // owner is held by handle: a destroyed owner's receiver is skipped.
    template <typename T>
    static NetworkEventReceiver Receiver(T& owner, void (T::*method)(const NetworkEventData&)) {
        NetworkEventReceiver receiver;
        receiver.owner = &owner;
        if (const Engine::Reflect::MemberInfo* member = Engine::Reflect::Registry::FindMember(method)) {
            receiver.methodName = std::string(member->Name());
            if (member->DeclaringType() != nullptr) receiver.typeName = std::string(member->DeclaringType()->Name());
        }
        if constexpr (std::is_base_of_v<Engine::Object, T>) {
            receiver.call = [target = Engine::Ref<T>(&owner), method](const NetworkEventData& data) {
                if (target) (target.get()->*method)(data);
            };
        } else {
            receiver.call = [target = &owner, method](const NetworkEventData& data) { (target->*method)(data); };
        }
        return receiver;
    }

    // The name a receiver is registered and sent under (see the class comment).
    static std::string EventName(const NetworkEventReceiver& receiver);
    static void AddEventReceiver(const NetworkEventReceiver& receiver);
    // Removes one registration of the same owner and method, the first.
    static void RemoveEventReceiver(const NetworkEventReceiver& receiver);

    // Sends an event named after `handler` with an empty payload, or with `data`'s keys; a
    // null payload becomes a new empty object. The header keys ("eventName", "sendedAt",
    // "senderId") are set on the payload itself, which the local receivers get.
    void SendCustomEvent(const NetworkEventReceiver& handler, int32_t senderId);
    void SendCustomEvent(const NetworkEventReceiver& handler, int32_t senderId, std::shared_ptr<Json::JsonObject> data);
    void SendCustomEvent(const std::string& eventName, int32_t senderId, std::shared_ptr<Json::JsonObject> data);

    // An event as a peer's transport hands it over: text over MaxEventTextBytes, text that
    // is not JSON and JSON that is not an object are dropped with a warning that shows none
    // of it; header keys of the wrong type read their defaults.
    void ReceiveEvent(std::string_view text);

    // Seconds; in local mode (and without a game network) the game time.
    double networkTime() const;
    // Nothing to wait for in local mode.
    std::shared_ptr<Engine::WaitInstruction> JoinRoom(const std::shared_ptr<RoomData>& roomData);
    std::shared_ptr<Engine::WaitInstruction> DisconnectFromNetwork();

    // GameNetworkHelper's game network, or none.
    static IGameNetwork* gameNetwork();
    // The network's name for log lines: "local" without a game network.
    static std::string networkName();

    // Forgets every receiver and the naming flag (tests).
    static void ResetStatics();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;

private:
    // Whether this service works on its own: in local mode, or (with one warning) when
    // no game network is there to carry its events.
    bool IsLocal() const;
    void Receive(const std::shared_ptr<Json::JsonObject>& data);

    // By method name, in registration order.
    static inline Engine::Dictionary<std::string, std::vector<NetworkEventReceiver>> _customEvents;
    static inline bool _useFullEventName = false;
    mutable bool _warnedNoNetwork = false;
};

// The race timer on the race network service of its own node.
class NetworkRideTimer : public RideTimer {
public:
    double timer() const override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;

private:
    Engine::Ref<RideNetworkService> _service;
};

}  // namespace Corvel::Brolt
