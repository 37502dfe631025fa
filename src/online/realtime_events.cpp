/*
 * Turns the room client's callbacks into static events and routes peer traffic to its receivers.
 * One enabled RealtimeEvents is the active listener; its room callbacks write a log line and then
 * raise the matching event. Data events go to the messengers in the receiver list, while remote
 * calls go through the view table to the handler a RealtimeView holds under the method name. Views
 * enter that table when enabled and leave it when disabled, whichever listener is active.
 */
#include "online/realtime_events.h"

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"
#include "online/i_game_network.h"
#include "online/realtime_game_network.h"
#include "online/realtime_network_data_messenger.h"

namespace Corvel::Brolt {

namespace Net = Engine::Net;

namespace {

// A value outside the listed kinds falls through the switch and is logged as "?".
const char* CauseName(Net::RoomDisconnectCause::Kind kind) {
    switch (kind) {
        case Net::RoomDisconnectCause::Kind::ByClient:
            return "by client";
        case Net::RoomDisconnectCause::Kind::ConnectFailed:
            return "connect failed";
        case Net::RoomDisconnectCause::Kind::RegionLost:
            return "region lost";
        case Net::RoomDisconnectCause::Kind::RoomLost:
            return "room lost";
    }
    return "?";
}

const char* LeaveName(Net::RoomLeaveCause cause) {
    switch (cause) {
        case Net::RoomLeaveCause::Left:
            return "left";
        case Net::RoomLeaveCause::Kicked:
            return "kicked";
        case Net::RoomLeaveCause::RoomClosed:
            return "room closed";
        case Net::RoomLeaveCause::Lost:
            return "lost";
    }
    return "?";
}

// Without a live game network the player object is built directly, so the entered and left events
// still carry one.
std::shared_ptr<IRoomPlayer> Wrap(const Net::RoomPlayer& player) {
    RealtimeGameNetwork* network = RealtimeGameNetwork::instance();
    return network != nullptr ? network->CreatePlayer(player) : std::make_shared<RealtimeRoomPlayer>(player);
}

}  // namespace

// Gives a client created after OnEnable the listener to take; none while no instance is active.
Net::RoomClientListener* RealtimeEvents::listener() {
    RealtimeEvents* events = active();
    return events != nullptr ? static_cast<Net::RoomClientListener*>(events) : nullptr;
}

void RealtimeEvents::OnEnable() {
    // The first enabled instance wins. A later one is not remembered, so it can take over only by
    // being enabled again after the first was disabled.
    if (_active && _active.get() != this) {
        Engine::Log::Warning("RealtimeEvents: another instance is enabled; this one stays silent");
        return;
    }
    _active = Engine::Ref<RealtimeEvents>(this);
    // Before the game network's Awake there is no client yet: it takes this listener then.
    if (Net::RoomClient* client = RealtimeGameNetwork::client(false)) client->SetListener(this);
}

void RealtimeEvents::OnDisable() {
    // A silent instance must not detach the listener that belongs to the active one.
    if (_active.get() != this) return;
    _active = {};
    if (Net::RoomClient* client = RealtimeGameNetwork::client(false)) client->SetListener(nullptr);
}

void RealtimeEvents::Log(const std::string& line) const {
    if (log) Engine::Log::Info("Realtime: " + line);
}

// True only the first time a key is seen in a room. With 64 keys stored, the 65th is refused and
// not stored, which bounds the set's memory as well as the log.
bool RealtimeEvents::FirstInRoom(const std::string& key) {
    // Peers choose the keys (method names): past a bound nothing more is warned in this room.
    constexpr int32_t kMaxWarnedPerRoom = 64;
    if (_warned.Count() >= kMaxWarnedPerRoom) return false;
    return _warned.Add(key);
}

// With an active instance the failure takes the same logged path as one reported by the client;
// without one the event is still raised, but code and message are lost. Either way it is raised
// once.
void RealtimeEvents::RaiseJoinRoomFailed(int32_t code, const std::string& message) {
    if (RealtimeEvents* events = active()) {
        events->OnJoinRoomFailed(code, message);
    } else {
        joinRoomFailed.Invoke();
    }
}

void RealtimeEvents::OnConnected() {
    Log("connected");
    connectedToRealtime.Invoke();
}

// "Master" in this log line and event means the region connection; a change of the room's master
// player is reported by OnMasterSwitched.
void RealtimeEvents::OnConnectedToRegion() {
    Net::RoomClient* client = RealtimeGameNetwork::client();
    Log("connected to master, region " + (client != nullptr ? client->currentRegion() : std::string()));
    connectedToMaster.Invoke();
}

void RealtimeEvents::OnConnectFailed(const std::string& message) {
    Log("failed to connect: " + message);
    failedToConnectToRealtime.Invoke();
}

void RealtimeEvents::OnDisconnected(const Net::RoomDisconnectCause& cause) {
    // Code 7 with kind ConnectFailed and reason "timeout" logs "disconnected: connect failed 7
    // timeout"; an empty reason ends the line after the code. The event itself carries none of
    // this.
    Log(std::string("disconnected: ") + CauseName(cause.kind) + " " + std::to_string(cause.code) +
        (cause.reason.empty() ? "" : " " + cause.reason));
    disconnectedRealtime.Invoke();
}

void RealtimeEvents::OnJoinedLobby() {
    Log("joined lobby");
    joinedLobby.Invoke();
}

void RealtimeEvents::OnLeftLobby() {
    Log("left lobby");
    leftLobby.Invoke();
}

void RealtimeEvents::OnRoomCreated() {
    Log("room created");
    createRoom.Invoke();
}

void RealtimeEvents::OnCreateRoomFailed(int32_t code, const std::string& message) {
    Log("create room failed: " + std::to_string(code) + " " + message);
    createRoomFailed.Invoke();
}

void RealtimeEvents::OnJoinedRoom() {
    // Warnings about dropped peer input are once per room.
    _warned.Clear();
    Net::RoomClient* client = RealtimeGameNetwork::client();
    Log("joined room " + (client != nullptr ? client->room().name : std::string()));
    joinedRoom.Invoke();
}

void RealtimeEvents::OnJoinRoomFailed(int32_t code, const std::string& message) {
    Log("join room failed: " + std::to_string(code) + " " + message);
    joinRoomFailed.Invoke();
}

// Being kicked, a closed room and a lost one all raise the same leftRoom as a normal leave; only
// the log tells them apart.
void RealtimeEvents::OnLeftRoom(Net::RoomLeaveCause cause) {
    Log(std::string("left room: ") + LeaveName(cause));
    leftRoom.Invoke();
}

void RealtimeEvents::OnMasterSwitched(const Net::RoomPlayer& player) {
    Log("master client switched to " + player.userId);
    masterClientSwitched.Invoke();
}

void RealtimeEvents::OnRoomPropertiesChanged(const std::vector<std::string>& keys) {
    std::string names;
    // Keys "a" and "b" become "a,b". The event passes no keys, so handlers have to read the
    // properties they care about again.
    for (const std::string& key : keys) names += (names.empty() ? "" : ",") + key;
    Log("room properties changed: " + names);
    roomPropertiesChanged.Invoke();
}

void RealtimeEvents::OnPlayerEntered(const Net::RoomPlayer& player) {
    // The nick name is the user id: the room server binds both from the ticket.
    Log("player connected: " + player.userId + " nick name " + player.userId);
    // The player is wrapped once per raise, so all handlers receive the same object.
    playerConnected.Invoke(Wrap(player));
}

void RealtimeEvents::OnPlayerLeft(const Net::RoomPlayer& player) {
    Log("player disconnected: " + player.userId);
    playerDisconnected.Invoke(Wrap(player));
}

void RealtimeEvents::OnPlayerPropertiesChanged(const Net::RoomPlayer& player, const std::vector<std::string>& keys) {
    std::string names;
    for (const std::string& key : keys) names += (names.empty() ? "" : ",") + key;
    Log("player properties changed: " + player.userId + " " + names);
    playerPropertiesChanged.Invoke();
}

void RealtimeEvents::OnEvent(int32_t code, const Net::RoomValue& data, const Net::RoomPlayer& sender) {
    // The data channel carries byte arrays only.
    if (!data.isBytes() || code < 0 || code > 255) {
        // The key leaves out the code, so a sender gets one warning per room however many codes it
        // tries.
        if (FirstInRoom("event from " + sender.userId)) {
            Engine::Log::Warning("Realtime: event " + std::to_string(code) + " from " + sender.userId +
                                 " dropped: not bytes");
        }
        return;
    }
    // A receiver may add, remove or destroy receivers: the walk keeps the list of this
    // moment, and each messenger's life is asked before its call.
    const DispatchList<Engine::Ref<RealtimeNetworkDataMessenger>>::Walk walk(_dataReceivers);
    // A reference into the event's data, not a copy: a messenger that needs the bytes after
    // Receive returns has to copy them.
    const std::vector<uint8_t>& bytes = data.asBytes().data;
    for (const Engine::Ref<RealtimeNetworkDataMessenger>& receiver : walk.items()) {
        RealtimeNetworkDataMessenger* messenger = receiver.get();
        // Messengers leave the list when disabled; one disabled during this walk is skipped.
        if (messenger == nullptr || !messenger->enabled() || !messenger->sceneNode().activeInHierarchy()) continue;
        messenger->Receive(static_cast<uint8_t>(code), bytes, sender.userId);
    }
}

void RealtimeEvents::OnRemoteCall(int32_t viewId, const std::string& method, const Net::RoomValue::Array& args,
                                  const Net::RoomPlayer& sender) {
    Engine::Ref<RealtimeView> view;
    RealtimeView::Method handler;
    // An entry whose view has been destroyed counts as no view, so an unknown id, a dead view and
    // an unknown method all end in the same drop.
    if (_views.TryGetValue(viewId, view) && view) handler = view->FindMethod(method);
    if (!handler) {
        // The method name is the peer's: bounded before it reaches the log.
        const std::string shown = method.size() > 64 ? method.substr(0, 64) + "..." : method;
        if (FirstInRoom("call " + std::to_string(viewId) + " " + shown)) {
            Engine::Log::Warning("Realtime: remote call " + shown + " to view " + std::to_string(viewId) +
                                 " dropped: no such view or method");
        }
        return;
    }
    // Runs a local copy of the handler, so it may replace or remove its own method while running.
    // Arguments are passed on as received; their count and types are the handler's to check.
    handler(args, sender);
}

// A second view with the same id replaces the first in the table.
void RealtimeEvents::AddView(RealtimeView& view) { _views.Set(view.viewId(), Engine::Ref<RealtimeView>(&view)); }

void RealtimeEvents::RemoveView(RealtimeView& view) {
    Engine::Ref<RealtimeView> current;
    // If views A and B both use id 5 and B registered last, disabling A must leave B's entry in
    // place, hence the identity test.
    if (_views.TryGetValue(view.viewId(), current) && current.get() == &view) _views.Remove(view.viewId());
}

void RealtimeEvents::AddDataReceiver(RealtimeNetworkDataMessenger& messenger) {
    _dataReceivers.Add(Engine::Ref<RealtimeNetworkDataMessenger>(&messenger));
}

void RealtimeEvents::RemoveDataReceiver(RealtimeNetworkDataMessenger& messenger) {
    // Drops one entry per call, so each add needs its own remove.
    _dataReceivers.RemoveFirst(
        [&](const Engine::Ref<RealtimeNetworkDataMessenger>& entry) { return entry.get() == &messenger; });
}

void RealtimeEvents::ResetStatics() {
    // Only events without arguments fit this list; the two player events have another type and are
    // cleared separately. A new static event has to be added here or its handlers survive the
    // reset.
    for (Engine::Event<>* event :
         {&connectedToRealtime, &connectedToMaster, &failedToConnectToRealtime, &disconnectedRealtime, &joinedLobby,
          &leftLobby, &createRoom, &createRoomFailed, &joinedRoom, &joinRoomFailed, &leftRoom, &masterClientSwitched,
          &roomPropertiesChanged, &playerPropertiesChanged}) {
        event->Clear();
    }
    playerConnected.Clear();
    playerDisconnected.Clear();
    _active = {};
    _views.Clear();
    _dataReceivers.Clear();
    _warned.Clear();
}

void RealtimeEvents::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RealtimeEvents>(module, "Corvel.Brolt.RealtimeEvents")
        .Base<Engine::Behaviour>()
        .Field("log", &RealtimeEvents::log)
        .Event("connectedToRealtime", &RealtimeEvents::connectedToRealtime)
        .Event("connectedToMaster", &RealtimeEvents::connectedToMaster)
        .Event("failedToConnectToRealtime", &RealtimeEvents::failedToConnectToRealtime)
        .Event("disconnectedRealtime", &RealtimeEvents::disconnectedRealtime)
        .Event("joinedLobby", &RealtimeEvents::joinedLobby)
        .Event("leftLobby", &RealtimeEvents::leftLobby)
        .Event("createRoom", &RealtimeEvents::createRoom)
        .Event("createRoomFailed", &RealtimeEvents::createRoomFailed)
        .Event("joinedRoom", &RealtimeEvents::joinedRoom)
        .Event("joinRoomFailed", &RealtimeEvents::joinRoomFailed)
        .Event("leftRoom", &RealtimeEvents::leftRoom)
        .Event("masterClientSwitched", &RealtimeEvents::masterClientSwitched)
        .Event("roomPropertiesChanged", &RealtimeEvents::roomPropertiesChanged)
        .Event("playerConnected", &RealtimeEvents::playerConnected)
        .Event("playerDisconnected", &RealtimeEvents::playerDisconnected)
        .Event("playerPropertiesChanged", &RealtimeEvents::playerPropertiesChanged);
}

// --- RealtimeView ---

void RealtimeView::set_viewId(int32_t value) {
    if (value == viewId_) return;
    const bool registered = isActiveAndEnabled();
    // RemoveView looks the entry up by the current id, so it must run before the assignment. Going
    // from 3 to 8 removes entry 3, then adds entry 8; a disabled view just stores the number and
    // registers in OnEnable.
    if (registered) RealtimeEvents::RemoveView(*this);
    viewId_ = value;
    if (registered) RealtimeEvents::AddView(*this);
}

void RealtimeView::SetMethod(const std::string& name, Method method) { methods_.Set(name, std::move(method)); }

void RealtimeView::RemoveMethod(const std::string& name) { methods_.Remove(name); }

// An unknown name yields an empty Method, which OnRemoteCall tests for before calling.
RealtimeView::Method RealtimeView::FindMethod(const std::string& name) const {
    Method method;
    methods_.TryGetValue(name, method);
    return method;
}

void RealtimeView::OnEnable() { RealtimeEvents::AddView(*this); }

// From here on, remote calls to this view are dropped, though its methods stay set for the next
// enable.
void RealtimeView::OnDisable() { RealtimeEvents::RemoveView(*this); }

void RealtimeView::DescribeType(Engine::Reflect::Module& module) {
    // The viewId field is bound directly, so a write through reflection skips the re-registration
    // in set_viewId; OnEnable registers whatever value is stored by then.
    Engine::ComponentClass<RealtimeView>(module, "Corvel.Brolt.RealtimeView")
        .Base<Engine::Behaviour>()
        .Field("viewId", &RealtimeView::viewId_);
}

}  // namespace Corvel::Brolt
