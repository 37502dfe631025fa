#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/dispatch_list.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/wait_instruction.h"
#include "engine/lang/dictionary.h"
#include "engine/reflect/registry.h"
#include "engine/reflect/type.h"
#include "online/network_data_event.h"
#include "race/ride_timer.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Json {
class JsonObject;
}

namespace Corvel::Security {
class SyncDateTimer;
}

namespace Corvel::Brolt {

class IGameNetwork;
class INetworkDataMessenger;
class INetworkEventMessenger;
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
    // The profile id of the room player the room server stamped as the sender; the local
    // profile id for a local delivery. Judge what an event may do by this, never by senderId.
    std::string senderUserId;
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

// The race data-channel handler: the bytes (valid during the call only) and the sender's
// profile id as the room server stamped it. Made by RideNetworkService::DataReceiver.
struct NetworkDataReceiver {
    using Invoker = void (*)(const NetworkDataReceiver&, std::span<const uint8_t>, const std::string&);

    const void* owner = nullptr;
    std::function<void(std::span<const uint8_t>, const std::string&)> call;
    // Set by DataReceiver: the method called straight, with no wrapper between the
    // dispatch and it (a frame makes one such call per record and receiver).
    Invoker invoke = nullptr;
    void* target = nullptr;
    Engine::Ref<Engine::Object> life = {};
    alignas(void*) unsigned char method[2 * sizeof(void*)] = {};

    void operator()(std::span<const uint8_t> data, const std::string& sender) const {
        if (invoke != nullptr) {
            invoke(*this, data, sender);
        } else {
            call(data, sender);
        }
    }
};

// The race module through which everything of a race crosses the room: race events (sent
// to the other players in a room, and always delivered here inside the send), the data
// channel (byte arrays under a one-byte code) and the race's network clock, synchronised to
// the room's when the room is joined. In local mode nothing leaves this device and the
// clock is the game's. Its two messengers are components of its own node.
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
    // of it; header keys of the wrong type read their defaults. No sender: senderUserId "".
    void ReceiveEvent(std::string_view text);

    // The same from a peer, with the sender the room server stamped.
    void ReceiveEvent(std::string_view text, const std::string& senderUserId);

    // The data receiver calling `method` of `owner`; an engine object owner is held by
    // handle: a destroyed owner's receiver is skipped.
    template <typename T>
    static NetworkDataReceiver DataReceiver(T& owner, void (T::*method)(std::span<const uint8_t>, const std::string&)) {
        using Method = void (T::*)(std::span<const uint8_t>, const std::string&);
        static_assert(sizeof(Method) <= sizeof(NetworkDataReceiver::method));
        NetworkDataReceiver receiver;
        receiver.owner = &owner;
        receiver.target = &owner;
        std::memcpy(receiver.method, &method, sizeof(Method));
        receiver.invoke = [](const NetworkDataReceiver& self, std::span<const uint8_t> data,
                             const std::string& sender) {
            if constexpr (std::is_base_of_v<Engine::Object, T>) {
                if (!self.life) return;
            }
            Method call;
            std::memcpy(&call, self.method, sizeof(Method));
            (static_cast<T*>(self.target)->*call)(data, sender);
        };
        if constexpr (std::is_base_of_v<Engine::Object, T>) {
            receiver.life = Engine::Ref<Engine::Object>(&owner);
            receiver.call = [target = Engine::Ref<T>(&owner), method](std::span<const uint8_t> data,
                                                                      const std::string& sender) {
                if (target) (target.get()->*method)(data, sender);
            };
        } else {
            receiver.call = [target = &owner, method](std::span<const uint8_t> data, const std::string& sender) {
                (target->*method)(data, sender);
            };
        }
        return receiver;
    }
    // The same for a method named when compiling (DataReceiver<&T::Method>(owner)): the
    // dispatch calls it directly. What the racers' state channel registers.
    template <auto Method, typename T>
    static NetworkDataReceiver DataReceiver(T& owner) {
        NetworkDataReceiver receiver = DataReceiver(owner, Method);
        receiver.invoke = [](const NetworkDataReceiver& self, std::span<const uint8_t> data,
                             const std::string& sender) {
            if constexpr (std::is_base_of_v<Engine::Object, T>) {
                if (!self.life) return;
            }
            (static_cast<T*>(self.target)->*Method)(data, sender);
        };
        return receiver;
    }
    // Receivers are kept under the code's low 8 bits, in registration order; one added
    // twice runs twice.
    static void AddDataReceiver(int32_t code, NetworkDataReceiver receiver);
    // Removes the first registration of `owner` under the code.
    static void RemoveDataReceiver(int32_t code, const void* owner);
    // To the other players through the data messenger (its low 8 bits as the code); out of a
    // room it drops the bytes without a word, so check IsInRoom before sending each frame.
    void SendData(int32_t code, std::span<const uint8_t> data);
    // Messages per second a sender should send: the data messenger's rate.
    int32_t dataSendRate() const;
    // From the data messenger: every receiver of the code's low 8 bits.
    void ReceiveData(uint8_t code, std::span<const uint8_t> data, const std::string& senderUserId);

    // Seconds; in local mode (and without a game network) the game time, otherwise the
    // network clock: the local timer's reading until the room's clock is synchronised.
    double networkTime() const;
    // Synchronises the network clock to the room's; false while the room tells no time.
    bool SyncNetworkTime();
    // Starts the room join (connect, wait for the other users, close the room when master,
    // synchronise the clock) and returns a wait on it; nothing in local mode.
    std::shared_ptr<Engine::WaitInstruction> JoinRoom(const std::shared_ptr<RoomData>& roomData);
    // Stops a running room join and leaves the network; nothing in local mode.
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
    void OnEnable() override;
    void OnDisable() override;

private:
    // Whether this service works on its own: in local mode, or (with one warning) when
    // no game network is there to carry its events.
    bool IsLocal() const;
    void Receive(const std::shared_ptr<Json::JsonObject>& data, const std::string& senderUserId);
    void OnEventReceived(const std::string& json, const std::string& senderUserId);
    Engine::Routine C_JoinRoom(std::shared_ptr<RoomData> roomData);
    Engine::Routine C_SyncClock();
    // The messengers of this node, or none (held by handle: a messenger may go first).
    INetworkEventMessenger* eventMessenger() const;
    INetworkDataMessenger* dataMessenger() const;

    // By method name, in registration order.
    static inline Engine::Dictionary<std::string, std::vector<NetworkEventReceiver>> _customEvents;
    // By code; a dispatch walks its list in place (see DispatchList).
    static inline DispatchList<NetworkDataReceiver> _dataEvents[256];
    static inline bool _useFullEventName = false;
    mutable bool _warnedNoNetwork = false;
    Engine::Ref<Engine::Component> _eventMessengerComponent;
    Engine::Ref<Engine::Component> _dataMessengerComponent;
    // The two as their interfaces, read only while their handles are alive.
    INetworkEventMessenger* _eventMessenger = nullptr;
    INetworkDataMessenger* _dataMessenger = nullptr;
    // Its handler on the data messenger while enabled.
    NetworkDataEvent::Handler _dataHandler;
    std::shared_ptr<Security::SyncDateTimer> _timer;
    Engine::RoutineHandle _joinRoutine;
    Engine::RoutineHandle _clockRoutine;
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
