#include "online/base_ride_network.h"

#include <cmath>
#include <utility>

#include "app/scenes/scene_info.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/wait_instruction.h"
#include "engine/core/yield.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "forms/gui_extra_utils.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_frame.h"
#include "online/game_network_helper.h"
#include "online/i_game_network.h"
#include "online/realtime_events.h"
#include "online/ride_network_service.h"
#include "online/room_data.h"
#include "race/ride_custom_params.h"
#include "race/ride_player_data.h"
#include "race/ride_player_utils.h"
#include "screens/flow/tutorial/tutorial.h"
#include "social/users/local_player_data.h"

namespace Corvel::Brolt {

// ---- slots

std::string RideNetworkPlayerSlot::playerId() const { return playerData_ ? playerData_->id() : std::string(); }

bool RideNetworkPlayerSlot::isLocal() const {
    if (_isMe) return true;
    const bool owner = BaseRideNetwork::isMaster();
    return _isBot ? owner : owner && !connected;
}

RidePlayerType RideNetworkPlayerSlot::playerType() const {
    if (_isMe) return RidePlayerType::LocalPlayer;
    return _isBot ? RidePlayerType::Bot : RidePlayerType::OtherPlayer;
}

// ---- network state

IGameNetwork* BaseRideNetwork::gameNetwork() { return GameNetworkHelper::gameNetwork(); }

bool BaseRideNetwork::inRoom() {
    IGameNetwork* network = gameNetwork();
    return network != nullptr && network->IsInRoom();
}

bool BaseRideNetwork::isMaster() {
    IGameNetwork* network = gameNetwork();
    return network != nullptr && network->IsInRoom() ? network->IsRoomMaster() : true;
}

bool BaseRideNetwork::IsDrivenBy(const RideNetworkPlayerSlot& slot, const std::string& userId) {
    const std::string localId = GameNetworkHelper::GetUserName();
    IGameNetwork* network = gameNetwork();
    if (network == nullptr || !network->IsInRoom()) return userId == localId;
    if (slot.isMe()) return userId == localId;
    if (!slot.isBot() && slot.connected) return userId == slot.playerId();
    const std::shared_ptr<IRoomPlayer> master = network->GetRoomMasterPlayer();
    return master != nullptr && userId == master->userId();
}

void BaseRideNetwork::WarnIgnored(const NetworkEventData& data) const {
    // Peer text: bounded before it reaches the log.
    Engine::Log::Warning(Engine::Format("Event {0} about racer {1} from {2} ignored", data.name.substr(0, 64),
                                        data.senderId, data.senderUserId.substr(0, 64)));
}

// ---- players

Ride::PlayerList BaseRideNetwork::GetAllPlayers() { return PlayerList(_allPlayers.begin(), _allPlayers.end()); }

float BaseRideNetwork::GetBotDifficult(const PlayerPtr& player) {
    if (_roomData == nullptr) {
        Engine::Log::Warning("No room data", Engine::Ref<Engine::Object>(this));
        return 0.0f;
    }
    if (player == nullptr || player->playerType() != RidePlayerType::Bot) return 0.0f;
    const std::string id = player->playerId();
    for (size_t i = 0; i < _roomData->bots.size(); ++i) {
        const std::shared_ptr<RidePlayerData>& bot = _roomData->bots[i];
        if (bot == nullptr || bot->id() != id) continue;
        return i < _roomData->botDifficults.size() ? _roomData->botDifficults[i] : 0.0f;
    }
    return 0.0f;
}

BaseRideNetwork::SlotPtr BaseRideNetwork::FindPlayer(const std::string& id) const {
    for (const SlotPtr& slot : _allPlayers) {
        if (slot->playerId() == id) return slot;
    }
    Engine::Log::Warning("Unknown player id: " + id);
    return nullptr;
}

BaseRideNetwork::SlotPtr BaseRideNetwork::FindPlayer(int32_t ridePlayerId) const {
    for (const SlotPtr& slot : _allPlayers) {
        if (slot->stateData().playerRideId == ridePlayerId) return slot;
    }
    Engine::Log::Warning(Engine::Format("Unknown ride player id: {0}", ridePlayerId));
    return nullptr;
}

void BaseRideNetwork::BuildSlots() {
    _allPlayers.clear();
    if (_roomData == nullptr) return;
    const std::string localId = LocalPlayerData().id();
    for (const std::shared_ptr<RidePlayerData>& user : _roomData->users) {
        if (user == nullptr) continue;
        _allPlayers.push_back(std::make_shared<RideNetworkPlayerSlot>(user, user->id() == localId, false));
    }
    for (const std::shared_ptr<RidePlayerData>& bot : _roomData->bots) {
        if (bot == nullptr) continue;
        _allPlayers.push_back(std::make_shared<RideNetworkPlayerSlot>(bot, false, true));
    }
}

void BaseRideNetwork::RefreshNetworkPlayers() {
    std::vector<std::shared_ptr<IRoomPlayer>> roomPlayers;
    if (IGameNetwork* network = gameNetwork(); network != nullptr && network->IsInRoom()) {
        roomPlayers = network->GetRoomPlayers();
    }
    for (const SlotPtr& slot : _allPlayers) {
        if (slot->playerType() != RidePlayerType::OtherPlayer) continue;
        const std::string id = slot->playerId();
        slot->connected = false;
        for (const std::shared_ptr<IRoomPlayer>& roomPlayer : roomPlayers) {
            if (roomPlayer != nullptr && roomPlayer->userId() == id) {
                slot->connected = true;
                break;
            }
        }
        // An absent player is never waited for.
        if (!slot->connected) EditStateData(*slot).ready = true;
    }
    PlayersChanged();
}

// ---- set-up

void BaseRideNetwork::Initialize() {
    ClearRideState();
    StartRoutine(C_Initialize());
}

Engine::Routine BaseRideNetwork::C_Initialize() {
    const Engine::Ref<BaseRideNetwork> self(this);
    if (std::shared_ptr<Engine::WaitInstruction> modules = InitModules(false)) co_yield modules;
    _networkService = Engine::Ref<RideNetworkService>(GetModule<RideNetworkService>());
    while (matchmakingRequest == nullptr) co_yield nullptr;

    _roomData = matchmakingRequest->roomData;
    _levelInfo = matchmakingRequest->target;
    if (_roomData != nullptr) SetCustomParams(_roomData->customParams);
    if (!self) co_return;
    BuildSlots();
    bool hasLocal = false;
    for (const SlotPtr& slot : _allPlayers) hasLocal = hasLocal || slot->isMe();
    if (!hasLocal) {
        // Nobody here to send the ready, and nobody the others would wait for: leave.
        Engine::Log::Error("Local player is not in the room", Engine::Ref<Engine::Object>(this));
        Exit();
        co_return;
    }
    for (const SlotPtr& slot : _allPlayers) {
        if (slot->isBot()) EditStateData(*slot).ready = true;
    }
    CreateUnits();
    if (!self) co_return;

    Engine::Log::Info(Engine::Format("Force disconnect from {0}", RideNetworkService::networkName()));
    if (RideNetworkService* service = _networkService.get()) {
        if (std::shared_ptr<Engine::WaitInstruction> wait = service->DisconnectFromNetwork()) co_yield wait;
    }
    Engine::Log::Info(Engine::Format("Join room in {0}", RideNetworkService::networkName()));
    if (RideNetworkService* service = _networkService.get()) {
        if (std::shared_ptr<Engine::WaitInstruction> wait = service->JoinRoom(_roomData)) co_yield wait;
    }
    wasConnected_ = inRoom();
    Engine::Log::Info(Engine::Format("Joined to room: {0}", wasConnected_));
    InitUnits();
    if (!self) co_return;
    RefreshNetworkPlayers();
    if (!self) co_return;
    if (std::shared_ptr<Engine::WaitInstruction> track = CreateTrack(_roomData->trackString, false)) co_yield track;

    OnTrackCreated();
    if (!self) co_return;
    if (std::shared_ptr<Engine::WaitInstruction> cache = PrepareCache()) co_yield cache;

    // A copy: a spawn's handlers may change the participants.
    const PlayerList racers = players();
    for (const PlayerPtr& racer : racers) {
        ResetPlayer(*racer);
        SpawnPlayer(racer);
        if (!self) co_return;
    }
    UpdatePlayersResultPosition();

    SendEvent(&BaseRideNetwork::OnPlayerReadyEvent, localPlayer());
    if (!self) co_return;
    StartRoutine(C_WaitForPlayers());
}

void BaseRideNetwork::SendEvent(void (BaseRideNetwork::*handler)(const NetworkEventData&), const PlayerPtr& player) {
    RideNetworkService* service = _networkService.get();
    if (service == nullptr) {
        Engine::Log::Error("No ride network service", Engine::Ref<Engine::Object>(this));
        return;
    }
    service->SendCustomEvent(RideNetworkService::Receiver(*this, handler),
                             player != nullptr ? RidePlayerUtils::GetPlayerRideId(*player) : 0);
}

// ---- ready and start

void BaseRideNetwork::OnPlayerReadyEvent(const NetworkEventData& data) {
    const SlotPtr slot = FindPlayer(data.senderId);
    if (slot == nullptr) return;
    if (slot->isBot() || data.senderUserId != slot->playerId()) {
        WarnIgnored(data);
        return;
    }
    EditStateData(*slot).ready = true;
    slot->readyAt = data.sendedAt;
    CheckStart();
}

void BaseRideNetwork::CheckStart() {
    if (isRideStarted() || !isMaster() || localPlayer() == nullptr) return;
    for (const SlotPtr& slot : _allPlayers) {
        const bool waitedFor = slot->isMe() || (slot->playerType() == RidePlayerType::OtherPlayer && slot->connected);
        if (waitedFor && !slot->stateData().ready) return;
    }
    SendEvent(&BaseRideNetwork::OnStartRideEvent, localPlayer());
}

void BaseRideNetwork::OnStartRideEvent(const NetworkEventData& data) {
    if (FindPlayer(data.senderId) == nullptr) return;
    IGameNetwork* network = gameNetwork();
    std::string master = GameNetworkHelper::GetUserName();
    if (network != nullptr && network->IsInRoom()) {
        const std::shared_ptr<IRoomPlayer> roomMaster = network->GetRoomMasterPlayer();
        master = roomMaster != nullptr ? roomMaster->userId() : std::string();
    }
    if (data.senderUserId != master) {
        WarnIgnored(data);
        return;
    }
    if (_waitForStart || isRideStarted()) return;
    _waitForStart = true;
    double startTime = data.sendedAt + preStartDelay;
    const double now = timer();
    if (std::fabs(static_cast<float>(now - startTime)) > 2.0f * preStartDelay) {
        Engine::Log::Warning(Engine::Format("Detect network timer error: {0}/{1}", startTime, now),
                             Engine::Ref<Engine::Object>(this));
        if (inRoom() && _networkService) _networkService->DisconnectFromNetwork();
        startTime = now + preStartDelay;
    }
    StartRoutine(C_WaitStart(startTime));
}

// The first test runs inside the start event: a start time already reached starts there.
Engine::Routine BaseRideNetwork::C_WaitStart(double startTime) {
    while (!Engine::Time::Reached(timer(), startTime)) co_yield nullptr;
    if (isRideStarted()) co_return;
    const Engine::Ref<BaseRideNetwork> self(this);
    OnRideReady();
    if (self) StartRide(startTime);
}

Engine::Routine BaseRideNetwork::C_WaitForPlayers() {
    while (localPlayer() != nullptr && !localPlayer()->stateData().ready) co_yield nullptr;
    const double startWaitAt = timer();
    const Engine::Ref<BaseRideNetwork> self(this);
    for (;;) {
        if (Engine::Time::Reached(timer(), startWaitAt + maxTimeToWaitPlayersReady)) {
            ForceStart(timer());
            break;
        }
        if (isRideStarted()) break;
        co_yield nullptr;
    }
    if (!self) co_return;
    OnRideReady();
    Engine::Log::Info(Engine::Format("Detect \"{0}\" at {1} frame {2} seconds", "Ride ready",
                                     Engine::Time::frameCount(), Engine::Time::realtimeSinceStartupAsDouble()));
}

void BaseRideNetwork::ForceStart(double time) {
    Engine::Log::Info(Engine::Format("Force start at: {0}", time));
    IGameNetwork* network = gameNetwork();
    if (network == nullptr || !network->IsInRoom()) {
        Engine::Log::Info("Wait for players timeout in disconnected state");
        CheckStart();
        return;
    }
    if (network->IsRoomMaster()) {
        // Copies: a kick may change the room and, through its notices, the slots' flags.
        const std::vector<std::shared_ptr<IRoomPlayer>> roomPlayers = network->GetRoomPlayers();
        const std::vector<SlotPtr> slots = _allPlayers;
        const Engine::Ref<BaseRideNetwork> self(this);
        for (const SlotPtr& slot : slots) {
            if (!slot->connected || slot->stateData().ready) continue;
            for (const std::shared_ptr<IRoomPlayer>& roomPlayer : roomPlayers) {
                if (roomPlayer == nullptr || roomPlayer->userId() != slot->playerId()) continue;
                Engine::Log::Info("Kick player with lags: " + slot->playerId());
                if (IGameNetwork* live = gameNetwork()) live->KickPlayer(roomPlayer);
                if (!self) return;
                break;
            }
        }
        return;
    }
    const std::shared_ptr<IRoomPlayer> master = network->GetRoomMasterPlayer();
    const SlotPtr masterSlot = master != nullptr ? FindPlayer(master->userId()) : nullptr;
    if (masterSlot == nullptr || !masterSlot->stateData().ready) {
        Engine::Log::Warning("Master client lags: leave the realtime network", Engine::Ref<Engine::Object>(this));
        if (_networkService) _networkService->DisconnectFromNetwork();
    }
}

void BaseRideNetwork::OnRoomChanged() {
    const Engine::Ref<BaseRideNetwork> self(this);
    RefreshNetworkPlayers();
    if (self) CheckStart();
}

void BaseRideNetwork::OnRoomPlayerChanged(const std::shared_ptr<IRoomPlayer>&) { OnRoomChanged(); }

// ---- crash and finish

void BaseRideNetwork::LocalPlayerDie(const PlayerPtr& player) {
    if (player == nullptr || RidePlayerUtils::IsGhost(*player)) return;
    SendEvent(&BaseRideNetwork::OnPlayerDieEvent, player);
}

void BaseRideNetwork::OnPlayerDieEvent(const NetworkEventData& data) {
    // The send time, so that the respawn wait runs from one moment on every client.
    const SlotPtr slot = FindPlayer(data.senderId);
    if (slot == nullptr) return;
    if (!IsDrivenBy(*slot, data.senderUserId)) {
        WarnIgnored(data);
        return;
    }
    CrashPlayer(slot, data.sendedAt);
}

bool BaseRideNetwork::RidePlayerFinished(const PlayerPtr& player) {
    if (const SlotPtr slot = std::dynamic_pointer_cast<RideNetworkPlayerSlot>(player);
        slot != nullptr && !slot->localFinished) {
        slot->localFinished = true;
        slot->localRideTime = rideTime();
        Reconcile(slot);
    }
    return Ride::RidePlayerFinished(player);
}

void BaseRideNetwork::LocalPlayerFinished(const PlayerPtr& player) {
    SendEvent(&BaseRideNetwork::OnPlayerFinishedEvent, player);
}

void BaseRideNetwork::OnPlayerFinishedEvent(const NetworkEventData& data) {
    const SlotPtr slot = FindPlayer(data.senderId);
    if (slot == nullptr) return;
    if (!IsDrivenBy(*slot, data.senderUserId)) {
        WarnIgnored(data);
        return;
    }
    const Engine::Ref<BaseRideNetwork> self(this);
    PlayerFinished(slot, data.sendedAt);
    if (self) Reconcile(slot);
}

void BaseRideNetwork::Reconcile(const SlotPtr& slot) {
    if (!slot->localFinished || !slot->stateData().finished) return;
    // A reported time close to what was seen here is the network's delay: take ours.
    if (std::fabs(slot->stateData().rideTime() - slot->localRideTime) < maxRideResultDelay) {
        EditStateData(*slot).set_rideTime(slot->localRideTime);
        UpdatePlayersResultPosition();
    }
}

// ---- leaving and scene hooks

void BaseRideNetwork::OnExit() {
    if (Tutorial* tutorial = Tutorial::instance(); tutorial != nullptr && tutorial->currentTutorialLevel() != nullptr) {
        // The race has quit by now: a start that is refused (another command still under way,
        // the server's no) would leave the player on its finish screen for good.
        const Engine::Ref<BaseRideNetwork> self(this);
        tutorial->StartNextTutorialLevel([self](bool started) {
            if (BaseRideNetwork* live = self.get(); live != nullptr && !started) live->LoadPrevScene();
        });
        return;
    }
    LoadPrevScene();
}

namespace {

// Static on purpose, as the base's: the scene loader runs these while the race scene
// (and its controller and service) may go.
Engine::Routine ScenePreHide(Engine::Ref<SceneInfo> sceneInfo, Engine::Ref<RideNetworkService> service) {
    co_yield Ride::ShowLoadingScreen(std::move(sceneInfo));
    if (RideNetworkService* live = service.get()) {
        if (std::shared_ptr<Engine::WaitInstruction> wait = live->DisconnectFromNetwork()) co_yield wait;
    }
}

}  // namespace

Engine::Routine BaseRideNetwork::C_ScenePreHide(Engine::Ref<SceneInfo> sceneInfo) {
    return ScenePreHide(std::move(sceneInfo), _networkService);
}

// This hook runs before the scene after the race shows, where the race's frame has no place:
// it only hides the loading screen. The frame opens when the race's own scene is ready.
Engine::Routine BaseRideNetwork::C_ScenePreReady(Engine::Ref<SceneInfo> sceneInfo) {
    return Ride::HideLoadingScreen(std::move(sceneInfo));
}

void BaseRideNetwork::Start() {
    // Without a layer for it (headless) the open does nothing.
    if (playMenuInfo) Forms::GUIFormManagerUtils::SimpleOpen(Engine::Ref<Forms::IGUIFormInfo>(playMenuInfo), false);
}

// ---- receivers

void BaseRideNetwork::OnEnable() {
    RideNetworkService::AddEventReceiver(RideNetworkService::Receiver(*this, &BaseRideNetwork::OnPlayerReadyEvent));
    RideNetworkService::AddEventReceiver(RideNetworkService::Receiver(*this, &BaseRideNetwork::OnStartRideEvent));
    RideNetworkService::AddEventReceiver(RideNetworkService::Receiver(*this, &BaseRideNetwork::OnPlayerDieEvent));
    RideNetworkService::AddEventReceiver(RideNetworkService::Receiver(*this, &BaseRideNetwork::OnPlayerFinishedEvent));
    RealtimeEvents::masterClientSwitched.Add(this, &BaseRideNetwork::OnRoomChanged);
    RealtimeEvents::leftRoom.Add(this, &BaseRideNetwork::OnRoomChanged);
    RealtimeEvents::playerConnected.Add(this, &BaseRideNetwork::OnRoomPlayerChanged);
    RealtimeEvents::playerDisconnected.Add(this, &BaseRideNetwork::OnRoomPlayerChanged);
}

void BaseRideNetwork::OnDisable() {
    RideNetworkService::RemoveEventReceiver(RideNetworkService::Receiver(*this, &BaseRideNetwork::OnPlayerReadyEvent));
    RideNetworkService::RemoveEventReceiver(RideNetworkService::Receiver(*this, &BaseRideNetwork::OnStartRideEvent));
    RideNetworkService::RemoveEventReceiver(RideNetworkService::Receiver(*this, &BaseRideNetwork::OnPlayerDieEvent));
    RideNetworkService::RemoveEventReceiver(
        RideNetworkService::Receiver(*this, &BaseRideNetwork::OnPlayerFinishedEvent));
    RealtimeEvents::masterClientSwitched.Remove(this, &BaseRideNetwork::OnRoomChanged);
    RealtimeEvents::leftRoom.Remove(this, &BaseRideNetwork::OnRoomChanged);
    RealtimeEvents::playerConnected.Remove(this, &BaseRideNetwork::OnRoomPlayerChanged);
    RealtimeEvents::playerDisconnected.Remove(this, &BaseRideNetwork::OnRoomPlayerChanged);
}

void BaseRideNetwork::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<BaseRideNetwork>(module, "Corvel.Brolt.BaseRideNetwork")
        .Base<Ride>()
        .Field("maxRideResultDelay", &BaseRideNetwork::maxRideResultDelay)
        .Field("maxTimeToWaitPlayersReady", &BaseRideNetwork::maxTimeToWaitPlayersReady)
        .Field("preStartDelay", &BaseRideNetwork::preStartDelay)
        .Field("playMenuInfo", &BaseRideNetwork::playMenuInfo)
        .Method("OnPlayerReadyEvent", &BaseRideNetwork::OnPlayerReadyEvent)
        .Method("OnStartRideEvent", &BaseRideNetwork::OnStartRideEvent)
        .Method("OnPlayerDieEvent", &BaseRideNetwork::OnPlayerDieEvent)
        .Method("OnPlayerFinishedEvent", &BaseRideNetwork::OnPlayerFinishedEvent);
}

}  // namespace Corvel::Brolt
