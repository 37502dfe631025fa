#include "online/ride_network_service.h"

#include <exception>
#include <utility>

#include "core/json/hash.h"
#include "core/json/json_object.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "online/game_network_helper.h"
#include "online/i_game_network.h"

namespace Corvel::Brolt {

namespace {

// A header key's number, or `fallback` for a missing key or one that holds no number
// (a peer's "senderId" sent as text reads 0, it is not parsed).
double NumberOr(const Json::JsonObject& data, std::string_view key, double fallback) {
    const Engine::Any* value = data.Get(key);
    if (value == nullptr) return fallback;
    switch (value->Kind()) {
        case Engine::AnyKind::Int8:
            return value->As<int8_t>();
        case Engine::AnyKind::UInt8:
            return value->As<uint8_t>();
        case Engine::AnyKind::Int16:
            return value->As<int16_t>();
        case Engine::AnyKind::UInt16:
            return value->As<uint16_t>();
        case Engine::AnyKind::Int32:
            return value->As<int32_t>();
        case Engine::AnyKind::UInt32:
            return value->As<uint32_t>();
        case Engine::AnyKind::Int64:
            return static_cast<double>(value->As<int64_t>());
        case Engine::AnyKind::UInt64:
            return static_cast<double>(value->As<uint64_t>());
        case Engine::AnyKind::Float:
            return value->As<float>();
        case Engine::AnyKind::Double:
            return value->As<double>();
        default:
            return fallback;
    }
}

int32_t SenderIdOf(const Json::JsonObject& data) {
    const double id = NumberOr(data, "senderId", 0.0);
    // Ride ids are small: anything out of int32's range reads as no id.
    return id >= -2147483648.0 && id <= 2147483647.0 ? static_cast<int32_t>(id) : 0;
}

}  // namespace

std::string RideNetworkService::EventName(const NetworkEventReceiver& receiver) {
    return _useFullEventName ? receiver.typeName + "@" + receiver.methodName : receiver.methodName;
}

void RideNetworkService::AddEventReceiver(const NetworkEventReceiver& receiver) {
    if (receiver.methodName.empty() || !receiver.call) {
        Engine::Log::Error("Race event handler is not registered");
        return;
    }
    _customEvents[receiver.methodName].push_back(receiver);
}

void RideNetworkService::RemoveEventReceiver(const NetworkEventReceiver& receiver) {
    std::vector<NetworkEventReceiver>* list = _customEvents.Find(receiver.methodName);
    if (list == nullptr) return;
    for (auto it = list->begin(); it != list->end(); ++it) {
        if (it->owner == receiver.owner && it->typeName == receiver.typeName && it->methodName == receiver.methodName) {
            list->erase(it);
            return;
        }
    }
}

void RideNetworkService::SendCustomEvent(const NetworkEventReceiver& handler, int32_t senderId) {
    SendCustomEvent(EventName(handler), senderId, nullptr);
}

void RideNetworkService::SendCustomEvent(const NetworkEventReceiver& handler, int32_t senderId,
                                         std::shared_ptr<Json::JsonObject> data) {
    SendCustomEvent(EventName(handler), senderId, std::move(data));
}

void RideNetworkService::SendCustomEvent(const std::string& eventName, int32_t senderId,
                                         std::shared_ptr<Json::JsonObject> data) {
    if (data == nullptr) data = std::make_shared<Json::Hash>();
    data->SetValue("eventName", Engine::Any(eventName));
    data->SetValue("sendedAt", Engine::Any(networkTime()));
    data->SetValue("senderId", Engine::Any(senderId));
    // Sending to the room comes with the networked race; every event is delivered here too.
    IsLocal();
    Receive(data);
}

void RideNetworkService::ReceiveEvent(std::string_view text) {
    if (text.size() > MaxEventTextBytes) {
        Engine::Log::Warning(Engine::Format("Race event dropped: {0} bytes", static_cast<int64_t>(text.size())));
        return;
    }
    std::shared_ptr<Json::Hash> data;
    try {
        data = Json::Hash::FromString(text);
    } catch (const std::exception&) {
        data = nullptr;
    }
    if (data == nullptr || text.empty()) {
        Engine::Log::Warning("Race event dropped: not a JSON object");
        return;
    }
    Receive(data);
}

void RideNetworkService::Receive(const std::shared_ptr<Json::JsonObject>& data) {
    NetworkEventData event;
    const Engine::Any* name = data->Get("eventName");
    event.name = name != nullptr && name->Is<std::string>() ? name->As<std::string>() : std::string();
    event.sendedAt = NumberOr(*data, "sendedAt", 0.0);
    event.senderId = SenderIdOf(*data);
    event.data = data;
    event.receivedAt = networkTime();
    // Receivers are kept by method and named when an event comes, so that a receiver
    // registered before the naming flag changed (the controller registers before its
    // service exists) still hears events sent under the current rule.
    const size_t at = event.name.rfind('@');
    const std::vector<NetworkEventReceiver>* list =
        _customEvents.Find(at == std::string::npos ? event.name : event.name.substr(at + 1));
    if (list == nullptr || list->empty()) return;
    // The receivers registered when the raise began, in order: a handler may add or
    // remove receivers (the map's list may change) without cutting this delivery short.
    std::vector<NetworkEventReceiver> receivers;
    for (const NetworkEventReceiver& receiver : *list) {
        if (EventName(receiver) == event.name) receivers.push_back(receiver);
    }
    for (const NetworkEventReceiver& receiver : receivers) {
        try {
            receiver.call(event);
        } catch (const std::exception& error) {
            Engine::Log::Exception(error);
        }
    }
}

bool RideNetworkService::IsLocal() const {
    if (localMode) return true;
    if (gameNetwork() != nullptr) return false;
    if (!_warnedNoNetwork) {
        _warnedNoNetwork = true;
        Engine::Log::Warning("No game network: race events stay local");
    }
    return true;
}

double RideNetworkService::networkTime() const {
    // The network clock comes with the networked race: until then every service runs on
    // the game's clock.
    return Engine::Time::timeAsDouble();
}

std::shared_ptr<Engine::WaitInstruction> RideNetworkService::JoinRoom(const std::shared_ptr<RoomData>&) {
    IsLocal();
    return nullptr;
}

std::shared_ptr<Engine::WaitInstruction> RideNetworkService::DisconnectFromNetwork() {
    IsLocal();
    return nullptr;
}

IGameNetwork* RideNetworkService::gameNetwork() { return GameNetworkHelper::gameNetwork(); }

std::string RideNetworkService::networkName() {
    IGameNetwork* network = gameNetwork();
    return network != nullptr ? network->networkName() : std::string("local");
}

void RideNetworkService::ResetStatics() {
    _customEvents.Clear();
    _useFullEventName = false;
}

void RideNetworkService::Awake() { _useFullEventName = useFullEventName; }

void RideNetworkService::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideNetworkService>(module, "Corvel.Brolt.RideNetworkService")
        .Base<Engine::Behaviour>()
        .Field("localMode", &RideNetworkService::localMode)
        .Field("useFullEventName", &RideNetworkService::useFullEventName);
}

double NetworkRideTimer::timer() const { return _service ? _service->networkTime() : Engine::Time::timeAsDouble(); }

void NetworkRideTimer::Awake() {
    _service = Engine::Ref<RideNetworkService>(sceneNode().GetComponent<RideNetworkService>());
}

void NetworkRideTimer::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<NetworkRideTimer>(module, "Corvel.Brolt.NetworkRideTimer").Base<RideTimer>();
}

}  // namespace Corvel::Brolt
