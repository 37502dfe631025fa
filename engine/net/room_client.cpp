/*
 * Keeps the main thread's picture of a room connection and turns public calls into requests for a
 * Core object, which answers with notices. A request checks state_, moves it to a state in
 * progress and goes to core_. Dispatch later takes the queued notices, and for each one Apply
 * updates the state, players and room before Call tells the listener. operations_ and joins_ count
 * the requests made here, so a notice stamped with an older count cannot overwrite a newer state
 * or clock. The listener is called from Dispatch, so that has to run regularly, which AttachTo
 * arranges once per frame.
 */
#include "engine/net/room_client.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/player_context.h"
#include "engine/net/room_protocol.h"
#include "engine/net/room_session.h"

namespace Engine::Net {

namespace Protocol = RoomProtocol;

namespace {

const char* StateName(RoomClientState state) {
    switch (state) {
        case RoomClientState::Disconnected:
            return "Disconnected";
        case RoomClientState::CheckingRegions:
            return "CheckingRegions";
        case RoomClientState::ConnectingToRegion:
            return "ConnectingToRegion";
        case RoomClientState::ConnectedToRegion:
            return "ConnectedToRegion";
        case RoomClientState::JoiningLobby:
            return "JoiningLobby";
        case RoomClientState::InLobby:
            return "InLobby";
        case RoomClientState::JoiningRoom:
            return "JoiningRoom";
        case RoomClientState::InRoom:
            return "InRoom";
        case RoomClientState::LeavingRoom:
            return "LeavingRoom";
        case RoomClientState::Disconnecting:
            return "Disconnecting";
    }
    return "?";
}

Protocol::Targets ToProtocol(const RoomTargets& targets) {
    switch (targets.kind) {
        case RoomTargets::Kind::Others:
            return Protocol::Targets::Others();
        case RoomTargets::Kind::All:
            return Protocol::Targets::All();
        case RoomTargets::Kind::Master:
            return Protocol::Targets::Master();
        case RoomTargets::Kind::Players:
            return Protocol::Targets::List(targets.players);
    }
    // A kind the switch does not list is sent to the others.
    return Protocol::Targets::Others();
}

std::vector<std::string> Keys(const RoomProperties& properties) {
    std::vector<std::string> keys;
    keys.reserve(properties.size());
    for (const auto& entry : properties) keys.push_back(entry.first);
    return keys;
}

// What a dispatched notice may keep of its value buffers, and how many notices are kept, for
// the next ones to refill.
constexpr size_t kMaxKeptNoticeBytes = 4096;
constexpr size_t kMaxKeptNotices = 1024;

// Declared ahead because the two overloads call each other for nested arrays.
size_t HeldBytes(const RoomValue::Array& values);
// Counts capacity and not size, since a string that was shortened still holds its old buffer.
// Kinds other than strings, bytes and arrays count as zero.
size_t HeldBytes(const RoomValue& value) {
    if (value.isString()) return value.asString().capacity();
    if (value.isBytes()) return value.asBytes().data.capacity();
    if (value.isArray()) return HeldBytes(value.asArray());
    return 0;
}
// Adds the array's own slots to what its elements hold, at any depth. Spare slots count too: an
// array of 3 values with room for 8 is charged for 8 slots.
size_t HeldBytes(const RoomValue::Array& values) {
    size_t bytes = values.capacity() * sizeof(RoomValue);
    for (const RoomValue& value : values) bytes += HeldBytes(value);
    return bytes;
}

// Merges a change set: nil removes a key, other values add or replace, and keys not named stay.
// With {a: 1, b: 2}, the changes {a: nil, c: 3} leave {b: 2, c: 3}.
void ApplyChanges(RoomProperties& properties, const RoomProperties& changes) {
    for (const auto& [key, value] : changes) {
        if (value.isNil()) {
            properties.erase(key);
        } else {
            properties.insert_or_assign(key, value);
        }
    }
}

}  // namespace

std::string_view RoomTransportName(RoomTransport transport) {
    switch (transport) {
        case RoomTransport::Udp:
            return "Udp";
        case RoomTransport::Tcp:
            return "Tcp";
        case RoomTransport::WebSocket:
            return "WebSocket";
        case RoomTransport::WebSocketSecure:
            return "WebSocketSecure";
    }
    return "?";
}

// --- The main thread's side ---

RoomClient::RoomClient(RoomClientOptions options)
    : options_(std::move(options)), alive_(std::make_shared<RoomClient*>(this)) {}

// The pointer behind alive_ is cleared first, so a frame hook that is still registered finds no
// client to call. core_ is shared, so dropping this reference need not end it; Stop is therefore
// called explicitly before the reset.
RoomClient::~RoomClient() {
    assert(!dispatching_ && "a room client must not be destroyed inside its own listener call");
    *alive_ = nullptr;
    if (core_) core_->Stop();
    core_.reset();
}

// The hook holds a weak reference and not `this`, because nothing here unregisters it and the
// context may outlive the client. Once the client is gone the hook does nothing.
void RoomClient::AttachTo(PlayerContext& context) {
    context.AddPhaseHook(FramePhase::EarlyUpdate, [alive = std::weak_ptr<RoomClient*>(alive_)] {
        if (auto client = alive.lock(); client && *client != nullptr) (*client)->Dispatch();
    });
}

// Returns false in every case, so a caller can log and refuse in one return statement. The state
// is left as it was.
bool RoomClient::Refuse(std::string_view operation) const {
    Log::Warning("Room client: " + std::string(operation) + " refused in state " + StateName(state_));
    return false;
}

// True in the settled states from which Join accepts a request; false while a connect, join, leave
// or disconnect is under way.
bool RoomClient::isReady() const {
    return state_ == RoomClientState::ConnectedToRegion || state_ == RoomClientState::InLobby ||
           state_ == RoomClientState::InRoom;
}

// Relies on Apply putting the local player at the front of the list when a room is joined. Null
// when the list is empty.
const RoomPlayer* RoomClient::localPlayer() const {
    return !players_.empty() && players_.front().isLocal ? &players_.front() : nullptr;
}

// Null when no listed player has the master's number, as after leaving, when the list is empty and
// the number is 0.
const RoomPlayer* RoomClient::master() const {
    for (const RoomPlayer& player : players_) {
        if (player.number == masterNumber_) return &player;
    }
    return nullptr;
}

bool RoomClient::isMaster() const {
    const RoomPlayer* local = localPlayer();
    return local != nullptr && local->number == masterNumber_;
}

// True means the attempt has begun, not that it succeeded; the outcome reaches the listener
// through Dispatch.
bool RoomClient::Connect(const RoomConnectRequest& request) {
    if (state_ != RoomClientState::Disconnected) return Refuse("Connect");
    if (transport_ != RoomTransport::WebSocket) {
        // No socket is opened: the refusal comes at the next Dispatch, so a caller trying a
        // list of transports moves on at once.
        pendingTransportRefusal_ = true;
        state_ = RoomClientState::ConnectingToRegion;
        return true;
    }
    std::optional<RoomRegion> region;
    // A region named in the request goes before the stored best one. With regions eu and us and us
    // stored, an empty request picks us. A request for an unlisted code picks none, even though us
    // is stored, and the regions are checked instead. If a code is listed twice, the last entry
    // wins.
    const std::string& wanted = !request.regionCode.empty() ? request.regionCode : storedBestRegion_;
    for (const RoomRegion& candidate : options_.regions) {
        if (!wanted.empty() && candidate.code == wanted) region = candidate;
    }
    if (!request.regionCode.empty() && !region) {
        Log::Warning("Room client: region " + request.regionCode + " is not configured; checking the regions");
    }
    // The core is made at the first real connect and kept through later disconnects, so
    // reconnecting reuses it.
    if (!core_) {
        core_ = std::make_shared<Core>(options_);
        core_->Start();
    }
    // Raised once for each request that changes the connection or room; plain sends do not count.
    // Apply accepts a notice's state only when its count equals this one, so the number must rise
    // before the request goes out.
    ++operations_;
    userId_ = request.userId;
    state_ = region ? RoomClientState::ConnectingToRegion : RoomClientState::CheckingRegions;
    core_->Connect(request.userId, region);
    return true;
}

bool RoomClient::Disconnect() {
    if (state_ == RoomClientState::Disconnected || state_ == RoomClientState::Disconnecting) {
        return Refuse("Disconnect");
    }
    state_ = RoomClientState::Disconnecting;
    // With a transport refusal pending, the core was given no request to cancel. The next Dispatch
    // reports the refusal and sets the state to Disconnected.
    if (pendingTransportRefusal_ || !core_) return true;
    ++operations_;
    core_->Disconnect();
    return true;
}

// Shared by the three ways into a room. `method` indexes both tables below and has to be 0, 1 or
// 2. A join may also start from inside a room, without a LeaveRoom first.
bool RoomClient::Join(int32_t method, const std::string& name, const RoomOptions* options, const std::string& ticket) {
    static constexpr std::array<const char*, 3> kMethods{"joinOrCreate", "join", "create"};
    static constexpr std::array<const char*, 3> kNames{"JoinOrCreateRoom", "JoinRoom", "CreateRoom"};
    if (state_ != RoomClientState::ConnectedToRegion && state_ != RoomClientState::InLobby &&
        state_ != RoomClientState::InRoom) {
        return Refuse(kNames[method]);
    }
    Protocol::MatchmakeRequest request;
    request.room = name;
    request.userId = userId_;
    if (options != nullptr) {
        request.maxPlayers = options->maxPlayers;
        request.open = options->open;
        request.visible = options->visible;
        // The request only points at the caller's properties, so it has to be encoded before this
        // call returns.
        if (!options->playerProperties.empty()) request.playerProperties = &options->playerProperties;
    }
    // Encoding comes before the counters and state change, so a refused property leaves the client
    // where it was.
    auto body = Protocol::EncodeMatchmakeBody(request);
    if (!body) {
        Log::Warning(std::string("Room client: ") + kNames[method] + " refused: a player property has no JSON form");
        return false;
    }
    ++operations_;
    // Marks clock notices from the room before as outdated; Apply compares their count with this
    // one.
    ++joins_;
    state_ = RoomClientState::JoiningRoom;
    // Both clock values are cleared together, which makes serverTime return 0 until the new room's
    // clock arrives. Clearing lastServerTime_ also lets the new room's time start below the old
    // one's.
    clockKnown_ = false;
    lastServerTime_ = 0;
    core_->Join(kMethods[method], name, std::move(*body), ticket, method == 2);
    return true;
}

bool RoomClient::JoinOrCreateRoom(const std::string& name, const RoomOptions& options, const std::string& ticket) {
    return Join(0, name, &options, ticket);
}

// Without options the request keeps its own defaults for size, openness, visibility and player
// properties.
bool RoomClient::JoinRoom(const std::string& name, const std::string& ticket) { return Join(1, name, nullptr, ticket); }

bool RoomClient::CreateRoom(const std::string& name, const RoomOptions& options, const std::string& ticket) {
    return Join(2, name, &options, ticket);
}

// From here the LeavingRoom state makes Call hold back events and remote calls still in the queue.
// joins_ is not raised, so the clock estimate carries on.
bool RoomClient::LeaveRoom() {
    if (state_ != RoomClientState::InRoom) return Refuse("LeaveRoom");
    ++operations_;
    state_ = RoomClientState::LeavingRoom;
    core_->Leave();
    return true;
}

// Allowed from a region or straight from a room. Raising joins_ shuts out late clock notices of
// the room being left, but the estimate already made is not cleared.
bool RoomClient::JoinLobby() {
    if (state_ != RoomClientState::ConnectedToRegion && state_ != RoomClientState::InRoom) {
        return Refuse("JoinLobby");
    }
    ++operations_;
    ++joins_;
    state_ = RoomClientState::JoiningLobby;
    core_->JoinLobby();
    return true;
}

// A lobby is left by the same core request and through the same LeavingRoom state as a room.
bool RoomClient::LeaveLobby() {
    if (state_ != RoomClientState::InLobby) return Refuse("LeaveLobby");
    ++operations_;
    state_ = RoomClientState::LeavingRoom;
    core_->Leave();
    return true;
}

// Last step for every outgoing frame. It takes the buffer over, and a refused frame goes back to
// the core for reuse. True means the frame was handed to the core, not that it has reached the
// server.
bool RoomClient::SendFrame(std::string frame, std::string_view operation) {
    if (frame.size() > Protocol::kMaxOutgoingBytes) {
        Log::Warning("Room client: " + std::string(operation) + " refused: " + std::to_string(frame.size()) +
                     " bytes encoded, over the room's limit");
        core_->Recycle(std::move(frame));
        return false;
    }
    // Only the bytes already waiting are compared, not this frame. With a limit of 1000 and
    // exactly 1000 waiting, the frame is still accepted, so the total can pass the limit by one
    // frame.
    if (core_->pendingSendBytes() > options_.maxPendingSendBytes) {
        Log::Warning("Room client: " + std::string(operation) + " refused: too much output waiting");
        core_->Recycle(std::move(frame));
        return false;
    }
    core_->Send(std::move(frame));
    return true;
}

bool RoomClient::SendEvent(int32_t code, const RoomValue& data, const RoomTargets& targets, bool /*reliable*/) {
    if (state_ != RoomClientState::InRoom) return Refuse("SendEvent");
    std::string frame = core_->TakeBuffer();
    // The range test comes first, so the encoder sees only codes from 0 to 255. The buffer taken
    // above leaves on each path, either through Recycle or through SendFrame.
    if (code < 0 || code > 255 || !Protocol::EncodeEvent(code, data, ToProtocol(targets), frame)) {
        core_->Recycle(std::move(frame));
        Log::Warning("Room client: SendEvent refused: the code, the data or the targets cannot be sent");
        return false;
    }
    return SendFrame(std::move(frame), "SendEvent");
}

bool RoomClient::SendRemoteCall(int32_t viewId, const std::string& method, const RoomValue::Array& args,
                                const RoomTargets& targets) {
    if (state_ != RoomClientState::InRoom) return Refuse("SendRemoteCall");
    std::string frame = core_->TakeBuffer();
    // View ids start at 1. As in SendEvent, a failed encoding returns the buffer before the
    // warning.
    if (viewId < 1 || !Protocol::EncodeRemoteCall(viewId, method, args, ToProtocol(targets), frame)) {
        core_->Recycle(std::move(frame));
        Log::Warning(
            "Room client: SendRemoteCall refused: the view, the method, the arguments or the targets "
            "cannot be sent");
        return false;
    }
    return SendFrame(std::move(frame), "SendRemoteCall");
}

// Only sends the changes. room_ is not touched here; it follows when a RoomChanged notice is
// applied, so a read right after this call still shows the old values.
bool RoomClient::SetRoomProperties(const RoomProperties& changes) {
    if (state_ != RoomClientState::InRoom) return Refuse("SetRoomProperties");
    std::string frame;
    if (!Protocol::EncodeRoomProperties(std::nullopt, std::nullopt, std::nullopt, &changes, frame)) {
        Log::Warning("Room client: SetRoomProperties refused: a value cannot be sent");
        return false;
    }
    return SendFrame(std::move(frame), "SetRoomProperties");
}

// The local player's record likewise changes only when a PlayerChanged notice is applied, not at
// once.
bool RoomClient::SetPlayerProperties(const RoomProperties& changes) {
    if (state_ != RoomClientState::InRoom) return Refuse("SetPlayerProperties");
    std::string frame;
    if (!Protocol::EncodePlayerProperties(changes, frame)) {
        Log::Warning("Room client: SetPlayerProperties refused: a value cannot be sent");
        return false;
    }
    return SendFrame(std::move(frame), "SetPlayerProperties");
}

bool RoomClient::CloseRoom() {
    if (state_ != RoomClientState::InRoom) return Refuse("CloseRoom");
    std::string frame;
    // Just the first field is set; the other fields and the properties are left out, so the
    // message asks for no further change.
    Protocol::EncodeRoomProperties(false, std::nullopt, std::nullopt, nullptr, frame);
    return SendFrame(std::move(frame), "CloseRoom");
}

bool RoomClient::Kick(const std::string& userId) {
    if (state_ != RoomClientState::InRoom) return Refuse("Kick");
    // The id is checked before encoding, so a malformed one is refused here and never sent.
    if (!Protocol::IsId(userId)) {
        Log::Warning("Room client: Kick refused: not a user id");
        return false;
    }
    std::string frame;
    Protocol::EncodeKick(userId, frame);
    return SendFrame(std::move(frame), "Kick");
}

void RoomClient::QueueEventsForBenchmark(int32_t count, int32_t code, const RoomValue& data) {
    // Outside a room this does nothing and logs nothing.
    if (state_ == RoomClientState::InRoom) core_->QueueEvents(count, code, data);
}

// Limited to the disconnected state because Connect reads the transport to choose its path, and a
// pending refusal names it later in Dispatch.
bool RoomClient::SetTransport(RoomTransport transport) {
    if (state_ != RoomClientState::Disconnected) return Refuse("SetTransport");
    transport_ = transport;
    return true;
}

// A rate below 1 is refused and the previous one stays in force.
bool RoomClient::SetSendRate(int32_t messagesPerSecond) {
    if (messagesPerSecond < 1) {
        Log::Warning("Room client: SetSendRate refused: the rate must be positive");
        return false;
    }
    sendRate_ = messagesPerSecond;
    return true;
}

// Connect falls back on this code when the request names no region. An empty code clears the
// choice, and one that matches no configured region leads to a check of the regions.
bool RoomClient::SetStoredBestRegion(const std::string& code) {
    storedBestRegion_ = code;
    return true;
}

uint32_t RoomClient::serverTimestamp() {
    const double seconds = serverTime();
    if (seconds <= 0) return 0;
    // Milliseconds modulo 2^32, so the value wraps after about 49.7 days: 4294968 seconds give
    // 4294968000 ms, which becomes 704. The step through 64 bits is needed because converting a
    // double too large for 32 bits directly is undefined.
    return static_cast<uint32_t>(static_cast<uint64_t>(seconds * 1000.0) & 0xFFFFFFFFULL);
}

double RoomClient::serverTime() {
    // A join clears both until its room answers; after a leave the last estimate runs on.
    if (!clockKnown_ && lastServerTime_ == 0) return 0;
    // The offset turns the local steady clock into server time. Taking the larger value keeps time
    // from running backwards when a new offset is lower: after 12.5, an estimate of 12.3 still
    // returns 12.5 until the estimate catches up.
    const double estimate = (SteadyMilliseconds() + clockOffsetMs_) / 1000.0;
    lastServerTime_ = std::max(lastServerTime_, estimate);
    return lastServerTime_;
}

void RoomClient::Dispatch() {
    // A listener that calls Dispatch again would replace the batch while the loop below is walking
    // through it, so the inner call returns at once.
    if (dispatching_) return;
    if (pendingTransportRefusal_) {
        // The flag and the state are settled before the listener is called, so it may call Connect
        // from inside the call. If that attempt is refused too, its report waits for the next
        // Dispatch.
        pendingTransportRefusal_ = false;
        const std::string message = "transport not offered: " + std::string(RoomTransportName(transport_));
        Log::Warning("Room client: " + message);
        state_ = RoomClientState::Disconnected;
        dispatching_ = true;
        if (listener_ != nullptr) listener_->OnConnectFailed(message);
        if (listener_ != nullptr) {
            listener_->OnDisconnected({RoomDisconnectCause::Kind::ConnectFailed, kRoomRefusedLocally, message});
        }
        dispatching_ = false;
    }
    if (!core_) return;
    size_t dropped = 0;
    // batch_ may hold more slots than were filled, since old ones are kept for reuse. Only the
    // first batchCount_ entries are this round's notices.
    core_->Take(batch_, batchCount_, dropped);
    if (dropped > 0) {
        Log::Warning("Room client: " + std::to_string(dropped) + " events and calls dropped: the queue was full");
    }
    // Set around the listener calls; the destructor's assertion relies on it as well.
    dispatching_ = true;
    // The listener cannot re-enter Dispatch, so the batch stays put during its calls.
    for (size_t i = 0; i < batchCount_; ++i) {
        // Each notice is applied and reported before the next one is touched, so the listener sees
        // the room as it stood at that notice and not at the end of the batch.
        Apply(batch_[i]);
        Call(batch_[i]);
    }
    dispatching_ = false;
    // The slots go back to the socket thread with the next take, to be refilled: an event or
    // call keeps its buffers when they are small, anything else and the slots past a
    // frame's worth are let go.
    for (size_t i = 0; i < batchCount_; ++i) {
        Notice& notice = batch_[i];
        const bool message = notice.kind == Notice::Kind::Event || notice.kind == Notice::Kind::Call;
        // For example, an event carrying a 200-byte string keeps its buffer, while one with 5000
        // bytes is replaced by an empty notice. One that carries details is reset whatever its
        // size.
        if (!message || notice.details ||
            HeldBytes(notice.data) + HeldBytes(notice.args) + notice.text.capacity() > kMaxKeptNoticeBytes) {
            notice = Notice{};
        }
    }
    // A burst of 1500 notices leaves 1024 slots behind.
    if (batch_.size() > kMaxKeptNotices) batch_.resize(kMaxKeptNotices);
    batchCount_ = 0;
}

// Updates the client's records without calling the listener, so they are current when Call runs.
void RoomClient::Apply(Notice& notice) {
    // If LeaveRoom raised the count to 5, a notice stamped 4 that says InRoom cannot undo
    // LeavingRoom. Only its state is skipped; the rest of the notice is still applied below.
    if (notice.operations == operations_) state_ = notice.state;
    switch (notice.kind) {
        case Notice::Kind::Pings:
            regionPings_ = notice.More().pings;
            break;
        case Notice::Kind::Connected:
            connected_ = true;
            break;
        case Notice::Kind::ConnectedToRegion:
            connected_ = true;
            currentRegion_ = notice.text;
            break;
        case Notice::Kind::Disconnected:
            connected_ = false;
            players_.clear();
            masterNumber_ = 0;
            break;
        case Notice::Kind::JoinedRoom: {
            const Protocol::Welcome& welcome = notice.More().welcome;
            room_ = {welcome.room.name, welcome.room.open, welcome.room.visible, welcome.room.maxPlayers,
                     welcome.room.properties};
            // Rebuilds the list from the welcome, with the local player first and the others by
            // rising number. A local player 5 with others 7 and 2 gives 5, 2, 7. localPlayer and
            // the insertion for PlayerEntered depend on this order.
            players_.clear();
            std::vector<RoomPlayer> others;
            for (const auto& player : welcome.players) {
                RoomPlayer entry{player.number, player.userId, player.properties, player.number == welcome.number};
                if (entry.isLocal) {
                    players_.push_back(std::move(entry));
                } else {
                    others.push_back(std::move(entry));
                }
            }
            std::sort(others.begin(), others.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
            for (auto& other : others) players_.push_back(std::move(other));
            masterNumber_ = welcome.master;
            break;
        }
        case Notice::Kind::LeftRoom:
            players_.clear();
            masterNumber_ = 0;
            room_ = {};
            break;
        case Notice::Kind::PlayerEntered: {
            RoomPlayer entry{notice.More().player.number, notice.More().player.userId, notice.More().player.properties,
                             false};
            // The search starts after the local player, whose place at the front ignores the
            // numbering. Adding 4 to 5 (local), 2, 7 gives 5, 2, 4, 7.
            auto at = std::find_if(players_.begin() + (localPlayer() != nullptr ? 1 : 0), players_.end(),
                                   [&](const RoomPlayer& p) { return p.number > entry.number; });
            players_.insert(at, std::move(entry));
            break;
        }
        case Notice::Kind::MasterSwitched:
            // The number is stored even if no such player is listed; master() then returns null.
            masterNumber_ = notice.number;
            break;
        case Notice::Kind::RoomChanged: {
            const auto& change = notice.More().roomChange;
            // Fields the change does not carry keep their values.
            if (change.open) room_.open = *change.open;
            if (change.visible) room_.visible = *change.visible;
            if (change.maxPlayers) room_.maxPlayers = *change.maxPlayers;
            if (change.properties) ApplyChanges(room_.properties, *change.properties);
            break;
        }
        case Notice::Kind::PlayerChanged:
            for (RoomPlayer& player : players_) {
                if (player.number == notice.number) ApplyChanges(player.properties, notice.More().properties);
            }
            break;
        case Notice::Kind::Clock:
            // An offset measured for an earlier join would give the new room the wrong time, so it
            // is ignored.
            if (notice.joins == joins_) {
                clockOffsetMs_ = notice.clockOffset;
                clockKnown_ = true;
            }
            break;
        // The remaining kinds change no more than the state here. PlayerLeft is among them: its
        // record is removed in Call, which still needs it.
        default:
            break;
    }
}

// Reports one notice that Apply has already worked in. Without a listener the calls are skipped,
// but log lines are still written and a departed player is still removed.
void RoomClient::Call(Notice& notice) {
    // Returns null for a number that is not listed. The pointer goes into players_, so it holds
    // only until that list changes.
    const auto find = [this](int32_t number) -> const RoomPlayer* {
        for (const RoomPlayer& player : players_) {
            if (player.number == number) return &player;
        }
        return nullptr;
    };
    // The listener may be changed from inside a call: read it afresh for each.
    switch (notice.kind) {
        case Notice::Kind::Log:
            if (notice.flag) {
                Log::Warning(notice.text);
            } else {
                Log::Info(notice.text);
            }
            break;
        case Notice::Kind::Connected:
            if (listener_ != nullptr) listener_->OnConnected();
            break;
        case Notice::Kind::ConnectedToRegion:
            if (listener_ != nullptr) listener_->OnConnectedToRegion();
            break;
        case Notice::Kind::ConnectFailed:
            if (listener_ != nullptr) listener_->OnConnectFailed(notice.text);
            break;
        case Notice::Kind::Disconnected:
            if (listener_ != nullptr) listener_->OnDisconnected(notice.More().cause);
            break;
        case Notice::Kind::JoinedLobby:
            if (listener_ != nullptr) listener_->OnJoinedLobby();
            break;
        case Notice::Kind::LeftLobby:
            if (listener_ != nullptr) listener_->OnLeftLobby();
            break;
        case Notice::Kind::LobbyRooms:
            if (listener_ != nullptr) listener_->OnLobbyRooms(notice.More().rooms);
            break;
        case Notice::Kind::JoinedRoom:
            // The flag marks a room that this join created; creation is reported before the join
            // itself.
            if (notice.flag && listener_ != nullptr) listener_->OnRoomCreated();
            if (listener_ != nullptr) listener_->OnJoinedRoom();
            break;
        case Notice::Kind::JoinFailed:
            if (listener_ == nullptr) break;
            // Here the flag tells a failed create from a failed join.
            if (notice.flag) {
                listener_->OnCreateRoomFailed(notice.code, notice.text);
            } else {
                listener_->OnJoinRoomFailed(notice.code, notice.text);
            }
            break;
        case Notice::Kind::LeftRoom:
            if (listener_ != nullptr) listener_->OnLeftRoom(notice.leaveCause);
            break;
        case Notice::Kind::PlayerEntered:
            if (const RoomPlayer* player = find(notice.More().player.number);
                player != nullptr && listener_ != nullptr) {
                const RoomPlayer copy = *player;
                listener_->OnPlayerEntered(copy);
            }
            break;
        case Notice::Kind::PlayerLeft: {
            // The record stays readable until here; a copy outlives its removal.
            auto found = std::find_if(players_.begin(), players_.end(),
                                      [&](const RoomPlayer& p) { return p.number == notice.number; });
            if (found == players_.end()) break;
            const RoomPlayer copy = *found;
            // Removed before the call, so the player is already missing from the list while
            // OnPlayerLeft runs.
            players_.erase(found);
            if (listener_ != nullptr) listener_->OnPlayerLeft(copy);
            break;
        }
        case Notice::Kind::MasterSwitched:
            // A master who is not listed changes the stored number but brings no call.
            if (const RoomPlayer* player = find(notice.number); player != nullptr && listener_ != nullptr) {
                const RoomPlayer copy = *player;
                listener_->OnMasterSwitched(copy);
            }
            break;
        case Notice::Kind::RoomChanged:
            // A change of only openness, visibility or size is applied without a call. The
            // reported keys include removed properties, since those are present in the change as
            // nil.
            if (notice.More().roomChange.properties && listener_ != nullptr) {
                listener_->OnRoomPropertiesChanged(Keys(*notice.More().roomChange.properties));
            }
            break;
        case Notice::Kind::PlayerChanged:
            if (const RoomPlayer* player = find(notice.number); player != nullptr && listener_ != nullptr) {
                const RoomPlayer copy = *player;
                listener_->OnPlayerPropertiesChanged(copy, Keys(notice.More().properties));
            }
            break;
        case Notice::Kind::Event:
        case Notice::Kind::Call: {
            // Messages that arrived before the caller left or disconnected are not delivered.
            if (state_ == RoomClientState::LeavingRoom || state_ == RoomClientState::Disconnecting ||
                state_ == RoomClientState::Disconnected) {
                // The client's own state decides, not the one in the notice. If a listener calls
                // LeaveRoom during one event, the later events of the same batch are dropped.
                break;
            }
            // The player list changes only here in Dispatch, which a listener cannot re-enter,
            // so the record stays put during the call.
            const RoomPlayer* sender = find(notice.number);
            // A message whose sender is no longer listed is dropped, since the listener is always
            // given a player record.
            if (sender == nullptr || listener_ == nullptr) break;
            if (notice.kind == Notice::Kind::Event) {
                // The data and the arguments live in the batch slot, which is reset or refilled
                // after this round. A listener that needs them later has to copy them.
                listener_->OnEvent(notice.code, notice.data, *sender);
            } else {
                listener_->OnRemoteCall(notice.code, notice.text, notice.args, *sender);
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace Engine::Net
