/*
 * Moves race events and raw byte records between the players of a room and keeps the clock that
 * stamps the events. A sent event goes out as JSON through the event messenger and is then
 * delivered locally by the same Receive that handles parsed text from peers, so both kinds pass
 * the same checks. Receivers live in static tables shared by all services, while messengers, timer
 * and routines belong to one service. Awake finds the messengers, OnEnable subscribes to them, and
 * JoinRoom runs the connection, the wait for players and the clock synchronisation in that order.
 */
#include "online/ride_network_service.h"

#include <cmath>
#include <exception>
#include <utility>

#include "core/jobs/async_job_utils.h"
#include "core/json/hash.h"
#include "core/json/json_object.h"
#include "core/json/json_text.h"
#include "core/security/i_local_timer.h"
#include "core/security/sync_date_timer.h"
#include "core/security/sync_time.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/yield.h"
#include "engine/lang/date_time.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "online/game_network_helper.h"
#include "online/i_game_network.h"
#include "online/network_interfaces.h"
#include "online/room_data.h"

namespace Corvel::Brolt {

namespace {

// A header key's number, or `fallback` for a missing key or one that holds no number
// (a peer's "senderId" sent as text reads 0, it is not parsed).
double NumberOr(const Json::JsonObject& data, std::string_view key, double fallback) {
    const Engine::Any* value = data.Get(key);
    if (value == nullptr) return fallback;
    // The stored kind is checked before As, so each read uses the type the value really holds;
    // text, booleans and other kinds end in the fallback.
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
            // A double holds whole numbers exactly only up to 2^53, so larger 64-bit values may be
            // rounded here.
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

// The process-wide local clock, as the network clock's base.
class ProcessLocalTimer final : public Security::ILocalTimer {
public:
    int64_t now() const override { return SyncTime::LocalTicks(); }
};

// One tick is 100 nanoseconds, so 25,000,000 ticks are 2.5 seconds.
constexpr double TicksPerSecond = 10'000'000.0;
// The latest time the network clock can read.
constexpr double MaxClockSeconds = static_cast<double>(Engine::DateTime::MaxTicks) / TicksPerSecond;

int32_t SenderIdOf(const Json::JsonObject& data) {
    // The range is tested before the cast because converting a double that does not fit int32 is
    // undefined. 3e9 gives 0, NaN fails both comparisons and also gives 0, and 7.9 is cut to 7.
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
    // The key is the bare method name even when full names are in use, so handlers of different
    // types with the same method name share one list; Receive tells them apart by EventName.
    _customEvents[receiver.methodName].push_back(receiver);
}

void RideNetworkService::RemoveEventReceiver(const NetworkEventReceiver& receiver) {
    std::vector<NetworkEventReceiver>* list = _customEvents.Find(receiver.methodName);
    if (list == nullptr) return;
    for (auto it = list->begin(); it != list->end(); ++it) {
        // The stored call cannot be compared, so a registration is recognised by owner, type name
        // and method name. The return right after the erase matters, as the erase invalidates the
        // iterator.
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
    // Stamped from the same clock that Receive uses for receivedAt, so the two times can be
    // compared once the peers' clocks are synchronised.
    data->SetValue("sendedAt", Engine::Any(networkTime()));
    data->SetValue("senderId", Engine::Any(senderId));
    if (!IsLocal()) {
        IGameNetwork* network = gameNetwork();
        INetworkEventMessenger* messenger = eventMessenger();
        // Written as JSON whatever kind of object the payload is: a plain object's text form
        // is its type name, which would reach the peers as no event at all.
        if (network != nullptr && network->IsInRoom() && messenger != nullptr) {
            // The text is made before the local delivery below, so a change that a local handler
            // makes to the payload does not reach the peers.
            messenger->SendEvent(Json::JsonText::Serializer::Serialize(*data));
        }
    }
    // Delivered here too, before the send returns, in or out of a room.
    Receive(data, GameNetworkHelper::GetUserName());
}

void RideNetworkService::ReceiveEvent(std::string_view text) { ReceiveEvent(text, std::string()); }

void RideNetworkService::OnEventReceived(const std::string& json, const std::string& senderUserId) {
    ReceiveEvent(json, senderUserId);
}

void RideNetworkService::ReceiveEvent(std::string_view text, const std::string& senderUserId) {
    // Checked before parsing, so an oversized text costs no parse: 65,536 bytes pass, 65,537 are
    // dropped.
    if (text.size() > MaxEventTextBytes) {
        Engine::Log::Warning(Engine::Format("Race event dropped: {0} bytes", static_cast<int64_t>(text.size())));
        return;
    }
    std::shared_ptr<Json::Hash> data;
    try {
        data = Json::Hash::FromString(text);
    } catch (const std::exception&) {
        // A parser exception is turned into null, so malformed text and text that yields no object
        // take the same drop path below.
        data = nullptr;
    }
    if (data == nullptr || text.empty()) {
        Engine::Log::Warning("Race event dropped: not a JSON object");
        return;
    }
    Receive(data, senderUserId);
}

void RideNetworkService::Receive(const std::shared_ptr<Json::JsonObject>& data, const std::string& senderUserId) {
    NetworkEventData event;
    const Engine::Any* name = data->Get("eventName");
    // A missing name or one that is not text becomes empty. AddEventReceiver refuses empty method
    // names, so such an event finds no list and ends without a call.
    event.name = name != nullptr && name->Is<std::string>() ? name->As<std::string>() : std::string();
    event.sendedAt = NumberOr(*data, "sendedAt", 0.0);
    // An infinite send time would become a start or a finish time. The JSON reader gives
    // the double range's limit for a number past it, so anything past what the clock can
    // ever read counts as infinite too.
    if (!std::isfinite(event.sendedAt) || std::fabs(event.sendedAt) > MaxClockSeconds) {
        // Name and sender are cut to 64 characters, so a peer's long text cannot fill the log.
        Engine::Log::Warning("Race event " + event.name.substr(0, 64) + " from " + senderUserId.substr(0, 64) +
                             " dropped: its send time is no finite number");
        return;
    }
    event.senderId = SenderIdOf(*data);
    event.senderUserId = senderUserId;
    event.data = data;
    event.receivedAt = networkTime();
    // Receivers are kept by method and named when an event comes, so that a receiver
    // registered before the naming flag changed (the controller registers before its
    // service exists) still hears events sent under the current rule.
    const size_t at = event.name.rfind('@');
    // For "Rider@OnReady" the last '@' is at index 5 and the key is "OnReady"; a name without '@'
    // is the key as it stands.
    const std::vector<NetworkEventReceiver>* list =
        _customEvents.Find(at == std::string::npos ? event.name : event.name.substr(at + 1));
    if (list == nullptr || list->empty()) return;
    // The receivers registered when the raise began, in order: a handler may add or
    // remove receivers (the map's list may change) without cutting this delivery short.
    std::vector<NetworkEventReceiver> receivers;
    for (const NetworkEventReceiver& receiver : *list) {
        // The full name decides here: while full names are on, a bare "OnReady" finds the list,
        // but a receiver named "Rider@OnReady" does not match it.
        if (EventName(receiver) == event.name) receivers.push_back(receiver);
    }
    // The loop runs over copies, so a receiver that an earlier handler removes during this
    // delivery is still called. The try is inside the loop so that one throwing handler does not
    // keep the event from the rest.
    for (const NetworkEventReceiver& receiver : receivers) {
        try {
            receiver.call(event);
        } catch (const std::exception& error) {
            Engine::Log::Exception(error);
        }
    }
}

// Asked on each send and clock read, so a game network that appears or goes later changes the
// answer. The flag is mutable to let this const method warn once per service.
bool RideNetworkService::IsLocal() const {
    if (localMode) return true;
    if (gameNetwork() != nullptr) return false;
    if (!_warnedNoNetwork) {
        _warnedNoNetwork = true;
        Engine::Log::Warning("No game network: race events stay local");
    }
    return true;
}

// ---- data channel

void RideNetworkService::AddDataReceiver(int32_t code, NetworkDataReceiver receiver) {
    // Either form of the call is enough, because the receiver's call operator prefers invoke and
    // uses call only without it.
    if (!receiver.call && receiver.invoke == nullptr) {
        Engine::Log::Error("Race data handler is not registered");
        return;
    }
    // The cast keeps the index inside the 256 lists: code 300 lands in list 44 and -1 in list 255,
    // so codes that differ by 256 share receivers.
    _dataEvents[static_cast<uint8_t>(code)].Add(std::move(receiver));
}

void RideNetworkService::RemoveDataReceiver(int32_t code, const void* owner) {
    // Only the owner is compared, not the method. An owner with two receivers under one code loses
    // the one added first and needs a second call for the other.
    _dataEvents[static_cast<uint8_t>(code)].RemoveFirst(
        [owner](const NetworkDataReceiver& receiver) { return receiver.owner == owner; });
}

void RideNetworkService::SendData(int32_t code, std::span<const uint8_t> data) {
    if (INetworkDataMessenger* messenger = dataMessenger()) messenger->SendData(static_cast<uint8_t>(code), data);
}

int32_t RideNetworkService::dataSendRate() const {
    INetworkDataMessenger* messenger = dataMessenger();
    // Zero means that there is no data messenger, so check for it before dividing by the rate.
    return messenger != nullptr ? messenger->GetSendRate() : 0;
}

void RideNetworkService::ReceiveData(uint8_t code, std::span<const uint8_t> data, const std::string& senderUserId) {
    // The receivers registered when the dispatch began, whatever a receiver adds or removes;
    // a steady dispatch copies and allocates nothing.
    const DispatchList<NetworkDataReceiver>::Walk walk(_dataEvents[code]);
    // The walk has to outlive this loop, since it is what keeps the list steady while receivers
    // add or remove entries.
    for (const NetworkDataReceiver& receiver : walk.items()) {
        try {
            receiver(data, senderUserId);
        } catch (const std::exception& error) {
            Engine::Log::Exception(error);
        }
    }
}

// ---- clock and room

double RideNetworkService::networkTime() const {
    // The timer is made in Awake, so a read before that falls back to game time.
    if (IsLocal() || _timer == nullptr) return Engine::Time::timeAsDouble();
    return static_cast<double>(_timer->now().Ticks()) / TicksPerSecond;
}

bool RideNetworkService::SyncNetworkTime() {
    IGameNetwork* network = gameNetwork();
    if (network == nullptr || _timer == nullptr) return false;
    // A 32-bit counter read as unsigned: the room clock starts at 1 when the room is made.
    const uint32_t ms = static_cast<uint32_t>(network->GetNetworkTimeMilliseconds());
    // Zero is taken as no time yet; the clock is then left as it was and the caller learns it from
    // the false result.
    if (ms == 0) return false;
    // One millisecond is 10,000 ticks: 1500 ms become 15,000,000 ticks, which networkTime reads as
    // 1.5 seconds. Widening to int64 before multiplying prevents overflow for large counters.
    _timer->Sync(Engine::DateTime(static_cast<int64_t>(ms) * 10'000));
    return true;
}

Engine::Routine RideNetworkService::C_SyncClock() {
    if (SyncNetworkTime()) co_return;
    Engine::Log::Warning(Engine::Format("Cant sync time with {0}", networkName()), Engine::Ref<Engine::Object>(this));
    // The room gave no time, so the clock is set from this device's own date instead. That value
    // is not shared with the peers, and the helper is then asked to check the disconnection; it
    // may return nothing to wait for.
    if (_timer != nullptr) _timer->Sync(Engine::DateTime::Now());
    if (GameNetworkHelper* helper = GameNetworkHelper::instance()) {
        if (std::shared_ptr<Engine::WaitInstruction> wait = helper->CheckDisconnection()) co_yield wait;
    }
}

// The room data is taken by value so that the routine's frame keeps it alive across its
// suspensions, even if the caller lets go of it.
Engine::Routine RideNetworkService::C_JoinRoom(std::shared_ptr<RoomData> roomData) {
    const int32_t usersCount = static_cast<int32_t>(roomData->users.size());
    const float waitUsersTime = roomData->waitUsersTime;
    if (roomData->masterId != GameNetworkHelper::GetUserName()) {
        // The chosen master normally makes the room first.
        Engine::Log::Info("Delay for master client");
        co_yield Engine::WaitForSeconds(1.0f);
    }
    if (roomData->ticket.empty()) {
        // The room server would refuse the connect: race alone.
        Engine::Log::Warning("No room ticket", Engine::Ref<Engine::Object>(this));
    } else {
        Engine::Log::Info("Start connect to room");
        if (GameNetworkHelper* helper = GameNetworkHelper::instance()) {
            co_yield helper->ConnectToRoom(roomData->roomId, usersCount, roomData->ticket);
        }
        co_yield nullptr;
    }
    Engine::Log::Info("Wait for other users");
    // The network is fetched anew on each pass because it may change between frames. A failed or
    // skipped connect leaves at the first test, so a player who is not in a room does not sit out
    // the waiting time.
    for (;;) {
        IGameNetwork* network = gameNetwork();
        if (network == nullptr || !network->IsInRoom() || network->GetRoomPlayerCount() >= usersCount) break;
        // Counted from the room data's creation, not from this loop. With a waiting time of 10
        // seconds and a connect that ends 4 seconds after creation, at most about 6 seconds of
        // waiting remain.
        if (SyncTime::GetElapsedSeconds(roomData->createdAt) >= waitUsersTime) break;
        co_yield nullptr;
    }
    IGameNetwork* network = gameNetwork();
    const bool joined = network != nullptr && network->IsInRoom();
    // Only the master closes the room, and it does so even when the wait ended with players still
    // absent.
    if (joined && network->IsRoomMaster()) network->CloseRoom();
    Engine::Log::Info(Engine::Format("Connect to room result: {0}", joined));
    // The clock routine is started separately under its own handle, so one left from an earlier
    // join is stopped here before two could set the same timer.
    if (_clockRoutine.isRunning()) StopRoutine(_clockRoutine);
    _clockRoutine = StartRoutine(C_SyncClock());
    co_yield _clockRoutine;
}

std::shared_ptr<Engine::WaitInstruction> RideNetworkService::JoinRoom(const std::shared_ptr<RoomData>& roomData) {
    if (IsLocal() || roomData == nullptr) return nullptr;
    // A new join replaces a running one; otherwise both would connect and wait side by side.
    if (_joinRoutine.isRunning()) StopRoutine(_joinRoutine);
    const Engine::RoutineHandle handle = StartRoutine(C_JoinRoom(roomData));
    _joinRoutine = handle;
    // The wait captures this join's own handle rather than reading the member, so a later JoinRoom
    // does not make an earlier caller wait for the newer join.
    return std::make_shared<Jobs::AsyncJobUtils::WhileInstruction>([handle] { return handle.isRunning(); });
}

std::shared_ptr<Engine::WaitInstruction> RideNetworkService::DisconnectFromNetwork() {
    if (IsLocal()) return nullptr;
    // Stopped before the disconnection, or the join could go on to connect after the player has
    // left.
    if (_joinRoutine.isRunning()) StopRoutine(_joinRoutine);
    GameNetworkHelper* helper = GameNetworkHelper::instance();
    return helper != nullptr ? helper->CheckDisconnection() : nullptr;
}

INetworkEventMessenger* RideNetworkService::eventMessenger() const {
    // The raw interface pointer says nothing about the component's lifetime, so the handle is
    // tested before it is handed out.
    return _eventMessengerComponent ? _eventMessenger : nullptr;
}

// Cast once when found: a sender asks for it with every record.
INetworkDataMessenger* RideNetworkService::dataMessenger() const {
    return _dataMessengerComponent ? _dataMessenger : nullptr;
}

IGameNetwork* RideNetworkService::gameNetwork() { return GameNetworkHelper::gameNetwork(); }

std::string RideNetworkService::networkName() {
    IGameNetwork* network = gameNetwork();
    return network != nullptr ? network->networkName() : std::string("local");
}

// Clears tables that all services share; the subscriptions each service holds on its messengers
// are left alone.
void RideNetworkService::ResetStatics() {
    _customEvents.Clear();
    for (DispatchList<NetworkDataReceiver>& list : _dataEvents) list.Clear();
    _useFullEventName = false;
}

void RideNetworkService::Awake() {
    // Each service that awakes overwrites the shared flag, so the last one's setting applies to
    // the names of all.
    _useFullEventName = useFullEventName;
    _timer = std::make_shared<Security::SyncDateTimer>(std::make_shared<ProcessLocalTimer>());
    for (Engine::Component* component : sceneNode().GetComponents<Engine::Component>()) {
        // Components are matched by interface, not by concrete type. The first match of each kind
        // is kept, and one component may fill both roles.
        if (auto* events = dynamic_cast<INetworkEventMessenger*>(component);
            events != nullptr && !_eventMessengerComponent) {
            _eventMessengerComponent = Engine::Ref<Engine::Component>(component);
            _eventMessenger = events;
        }
        if (auto* data = dynamic_cast<INetworkDataMessenger*>(component); data != nullptr && !_dataMessengerComponent) {
            _dataMessengerComponent = Engine::Ref<Engine::Component>(component);
            _dataMessenger = data;
        }
    }
}

// Relies on Awake having found the messengers: one added to the node later is not picked up here.
void RideNetworkService::OnEnable() {
    if (INetworkEventMessenger* messenger = eventMessenger()) {
        messenger->eventReceived().Add(this, &RideNetworkService::OnEventReceived);
    }
    if (INetworkDataMessenger* messenger = dataMessenger()) {
        // A handler of its own rather than (this, method): the record's call reaches
        // ReceiveData without a member-pointer call between.
        _dataHandler = messenger->dataReceived().Add(
            [this](uint8_t code, std::span<const uint8_t> data, const std::string& senderUserId) {
                ReceiveData(code, data, senderUserId);
            });
    }
}

// Must undo both subscriptions, because the data handler captures a bare this. A messenger that
// was destroyed first reads as null and is skipped.
void RideNetworkService::OnDisable() {
    if (INetworkEventMessenger* messenger = eventMessenger()) {
        messenger->eventReceived().Remove(this, &RideNetworkService::OnEventReceived);
    }
    if (INetworkDataMessenger* messenger = dataMessenger()) {
        // A lambda cannot be named again for removal, so the handle kept by OnEnable identifies
        // it.
        messenger->dataReceived().Remove(_dataHandler);
    }
}

void RideNetworkService::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideNetworkService>(module, "Corvel.Brolt.RideNetworkService")
        .Base<Engine::Behaviour>()
        .Field("localMode", &RideNetworkService::localMode)
        .Field("useFullEventName", &RideNetworkService::useFullEventName);
}

// Without a live service on the node, this reads game time, the same source a local service uses.
double NetworkRideTimer::timer() const { return _service ? _service->networkTime() : Engine::Time::timeAsDouble(); }

void NetworkRideTimer::Awake() {
    _service = Engine::Ref<RideNetworkService>(sceneNode().GetComponent<RideNetworkService>());
}

void NetworkRideTimer::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<NetworkRideTimer>(module, "Corvel.Brolt.NetworkRideTimer").Base<RideTimer>();
}

}  // namespace Corvel::Brolt
