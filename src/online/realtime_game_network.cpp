/*
 * Owns the game's one room client and answers the network questions from it. Awake turns the
 * region data into the client's options and builds it, the static client() is the way in for the
 * other realtime classes, and OnDestroy gives it up. Each query fetches the client afresh and
 * falls back to a "not connected" value (false, zero, null or an empty list) without one. The
 * region reached is saved to the preferences and handed to the client made by a later Awake.
 */
#include "online/realtime_game_network.h"

#include <charconv>

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/player_context.h"
#include "engine/device/device.h"
#include "engine/reflect/module.h"
#include "online/realtime_events.h"

namespace Corvel::Brolt {

namespace Net = Engine::Net;

namespace {

// "host:port" with a port from 1 to 65535; none otherwise.
std::optional<Net::RoomRegion> ParseRegion(const RealtimeRegionData& data) {
    // The last colon splits host from port, so a host with colons of its own stays whole:
    // "[::1]:5055" gives "[::1]" and 5055.
    const size_t colon = data.address.rfind(':');
    if (data.code.empty() || colon == std::string::npos || colon == 0) return std::nullopt;
    const char* first = data.address.data() + colon + 1;
    const char* last = data.address.data() + data.address.size();
    uint32_t port = 0;
    const auto [end, error] = std::from_chars(first, last, port);
    // The error covers an empty port, a non-digit start and 32-bit overflow; `end != last` refuses
    // trailing text such as "5055x". The range is checked before the cast below, which would turn
    // 70000 into 4464.
    if (error != std::errc() || end != last || port == 0 || port > 65535) return std::nullopt;
    return Net::RoomRegion{data.code, data.address.substr(0, colon), static_cast<uint16_t>(port)};
}

}  // namespace

// Compares player numbers with the client's current master, so a wrapper made before a master
// switch still answers for now, although its `realtimePlayer` is a copy. False without a client or
// a master.
bool RealtimeRoomPlayer::isRoomMaster() const {
    Net::RoomClient* client = RealtimeGameNetwork::client();
    const Net::RoomPlayer* master = client != nullptr ? client->master() : nullptr;
    return master != nullptr && master->number == realtimePlayer.number;
}

// Leaves `_instance` alone: a live network keeps its client and the regions it was made with.
void RealtimeGameNetwork::ResetStatics() {
    _regionsOverride.reset();
    _warnedNoClient = false;
}

Net::RoomClient* RealtimeGameNetwork::client(bool warn) {
    RealtimeGameNetwork* network = instance();
    if (network != nullptr && network->client_) return network->client_.get();
    // A call with `warn` false leaves the flag clear, so it does not use up the one warning.
    if (warn && !_warnedNoClient) {
        _warnedNoClient = true;
        Engine::Log::Warning("No realtime room client: the room network reads as not connected");
    }
    return nullptr;
}

void RealtimeGameNetwork::Awake() {
    // A second instance returns before making a client. Its `client_` stays null, which the later
    // methods rely on to tell it from the live one.
    if (_instance) {
        Engine::Log::Warning("A second RealtimeGameNetwork makes no room client");
        return;
    }
    _instance = Engine::Ref<RealtimeGameNetwork>(this);
    _warnedNoClient = false;
    Net::RoomClientOptions options;
    // An override that is set but empty still wins over the data, and the client then gets no
    // regions.
    for (const RealtimeRegionData& data : _regionsOverride ? *_regionsOverride : regions) {
        if (std::optional<Net::RoomRegion> region = ParseRegion(data)) {
            options.regions.push_back(std::move(*region));
        } else {
            Engine::Log::Warning("Realtime region \"" + data.code + "\" skipped: its address is not host:port");
        }
    }
    // Copied before the options are moved into the client, since `options.regions` cannot be
    // relied on afterwards.
    clientRegions_ = options.regions;
    client_ = std::make_unique<Net::RoomClient>(std::move(options));
    client_->SetStoredBestRegion(Engine::Preferences::GetString(kBestRegionKey));
    client_->SetListener(RealtimeEvents::listener());
    client_->AttachTo(Engine::PlayerContext::Require());
}

void RealtimeGameNetwork::OnEnable() {
    // Tied to enabling: while this component is disabled, a region reached is not saved.
    RealtimeEvents::connectedToMaster.Add(this, &RealtimeGameNetwork::OnConnectedToMaster);
}

void RealtimeGameNetwork::OnDisable() {
    RealtimeEvents::connectedToMaster.Remove(this, &RealtimeGameNetwork::OnConnectedToMaster);
}

void RealtimeGameNetwork::OnDestroy() {
    // A second instance must not clear the live one when it is destroyed.
    if (_instance.get() != this) return;
    // Cleared first, so client() already returns none while the client is being destroyed.
    _instance = {};
    client_.reset();
}

void RealtimeGameNetwork::OnConnectedToMaster() {
    // The event is static and also reaches an enabled second instance, which has no client. An
    // empty region keeps the last stored choice.
    if (!client_ || client_->currentRegion().empty()) return;
    Engine::Preferences::SetString(kBestRegionKey, client_->currentRegion());
    // The preference serves later runs; the client is told as well because it read the stored
    // value only once, in Awake.
    client_->SetStoredBestRegion(client_->currentRegion());
}

double RealtimeGameNetwork::GetNetworkTime() {
    Net::RoomClient* room = client();
    return room != nullptr ? room->serverTime() : 0.0;
}

// A timestamp of 3000000000 is returned as -1294967296, and a cast back to uint32_t restores it.
// Compare such values as unsigned.
int32_t RealtimeGameNetwork::GetNetworkTimeMilliseconds() {
    Net::RoomClient* room = client();
    // The same 32 bits, read back as unsigned by the users.
    return room != nullptr ? static_cast<int32_t>(room->serverTimestamp()) : 0;
}

bool RealtimeGameNetwork::IsNetworkConnected() {
    Net::RoomClient* room = client();
    return room != nullptr && room->isConnected();
}

// Stricter than IsNetworkConnected: the client may be connected and not yet ready to take
// requests.
bool RealtimeGameNetwork::IsNetworkReady() {
    Net::RoomClient* room = client();
    return room != nullptr && room->isConnected() && room->isReady();
}

bool RealtimeGameNetwork::IsInRoom() {
    Net::RoomClient* room = client();
    return room != nullptr && room->inRoom();
}

bool RealtimeGameNetwork::IsRoomMaster() {
    Net::RoomClient* room = client();
    return room != nullptr && room->inRoom() && room->isMaster();
}

// Reads the client's state, not the connector's `connecting` flag. It is false in
// ConnectedToRegion, between reaching the region and asking for the room, and again once in the
// room, while the connector may still wait for the clock.
bool RealtimeGameNetwork::IsConnecting() {
    Net::RoomClient* room = client();
    if (room == nullptr) return false;
    const Net::RoomClientState state = room->state();
    return state == Net::RoomClientState::CheckingRegions || state == Net::RoomClientState::ConnectingToRegion ||
           state == Net::RoomClientState::JoiningRoom;
}

bool RealtimeGameNetwork::IsDisconnecting() {
    Net::RoomClient* room = client();
    return room != nullptr && room->state() == Net::RoomClientState::Disconnecting;
}

int32_t RealtimeGameNetwork::GetRoomPlayerCount() {
    Net::RoomClient* room = client();
    return room != nullptr ? static_cast<int32_t>(room->players().size()) : 0;
}

void RealtimeGameNetwork::CloseRoom() {
    Net::RoomClient* room = client();
    if (room != nullptr && room->inRoom()) room->CloseRoom();
}

// Wraps the master anew on each call, so compare user ids rather than pointers.
std::shared_ptr<IRoomPlayer> RealtimeGameNetwork::GetRoomMasterPlayer() {
    Net::RoomClient* room = client();
    const Net::RoomPlayer* master = room != nullptr ? room->master() : nullptr;
    return master != nullptr ? CreatePlayer(*master) : nullptr;
}

std::vector<std::shared_ptr<IRoomPlayer>> RealtimeGameNetwork::GetRoomPlayers() {
    std::vector<std::shared_ptr<IRoomPlayer>> players;
    Net::RoomClient* room = client();
    if (room == nullptr) return players;
    // The client keeps the local player first, then the others in number order.
    players.reserve(room->players().size());
    for (const Net::RoomPlayer& player : room->players()) players.push_back(CreatePlayer(player));
    return players;
}

void RealtimeGameNetwork::KickPlayer(const std::shared_ptr<IRoomPlayer>& player) {
    Net::RoomClient* room = client();
    if (player == nullptr || room == nullptr || !room->inRoom()) return;
    if (!room->isMaster()) {
        Engine::Log::Warning("Only the room master may kick");
        return;
    }
    // The wrapper may be older than the current player list, so its user id is looked up there: a
    // player who has left, or the local player, leads to no request.
    const std::string userId = player->userId();
    for (const Net::RoomPlayer& other : room->players()) {
        if (!other.isLocal && other.userId == userId) {
            room->Kick(userId);
            // Leaves the loop at once, so the client's list is not walked further after the call.
            return;
        }
    }
}

// Virtual, so a subclass can supply its own player type; the master and the player list both go
// through here.
std::shared_ptr<IRoomPlayer> RealtimeGameNetwork::CreatePlayer(const Net::RoomPlayer& player) {
    return std::make_shared<RealtimeRoomPlayer>(player);
}

void RealtimeRegionData::DescribeType(Engine::Reflect::Module& module) {
    module.Struct<RealtimeRegionData>("Corvel.Brolt.RealtimeRegionData")
        .Field("code", &RealtimeRegionData::code)
        .Field("address", &RealtimeRegionData::address);
}

// Only `regions` is described as data; the client and the statics exist at run time only.
void RealtimeGameNetwork::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RealtimeGameNetwork>(module, "Corvel.Brolt.RealtimeGameNetwork")
        .Base<Engine::Behaviour>()
        .Field("regions", &RealtimeGameNetwork::regions);
}

}  // namespace Corvel::Brolt
