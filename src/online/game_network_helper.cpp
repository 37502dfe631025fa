#include "online/game_network_helper.h"

#include "app/app_modules.h"
#include "core/debuggable_utils.h"
#include "core/extra/game_extra_utils.h"
#include "core/jobs/async_job_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "online/i_game_network.h"
#include "online/network_interfaces.h"
#include "server/profile.h"
#include "server/server_profile.h"

namespace Corvel::Brolt {

INetworkRegions* GameNetworkHelper::networkRegions() {
    GameNetworkHelper* helper = instance();
    if (helper == nullptr || !helper->_regionsComponent) return nullptr;
    return dynamic_cast<INetworkRegions*>(helper->_regionsComponent.get());
}

IGameNetwork* GameNetworkHelper::gameNetwork() {
    GameNetworkHelper* helper = instance();
    if (helper == nullptr) return nullptr;
    for (Engine::Component* component : helper->sceneNode().GetComponents<Engine::Component>()) {
        if (auto* network = dynamic_cast<IGameNetwork*>(component)) return network;
    }
    return nullptr;
}

INetworkConnector* GameNetworkHelper::networkConnector() {
    GameNetworkHelper* helper = instance();
    if (helper == nullptr || !helper->_connectorComponent) return nullptr;
    return dynamic_cast<INetworkConnector*>(helper->_connectorComponent.get());
}

void GameNetworkHelper::Awake() {
    if (!GameExtraUtils::CheckGlobalInstance(this, _instance)) return;
    for (Engine::Component* component : sceneNode().GetComponents<Engine::Component>()) {
        if (!_regionsComponent && dynamic_cast<INetworkRegions*>(component) != nullptr) {
            _regionsComponent = Engine::Ref<Engine::Component>(component);
        }
        if (!_connectorComponent && dynamic_cast<INetworkConnector*>(component) != nullptr) {
            _connectorComponent = Engine::Ref<Engine::Component>(component);
        }
    }
}

void GameNetworkHelper::Start() {
    _hasBestRegion = false;
    CheckBestRegion();
}

void GameNetworkHelper::OnDestroy() {
    if (_instance.get() == this) _instance = {};
}

std::shared_ptr<Engine::WaitInstruction> GameNetworkHelper::CheckBestRegion() {
    if (_hasBestRegion || networkRegions() == nullptr || _instance.get() != this) return nullptr;
    if (!_checkBestRegion->inProcess()) _checkBestRegion->Start(*this, C_CheckBestRegion());
    return _checkBestRegion;
}

Engine::Routine GameNetworkHelper::C_CheckBestRegion() {
    Engine::Log::Info("Start check best region");
    const double started = Engine::Time::realtimeSinceStartupAsDouble();
    if (INetworkRegions* regions = networkRegions()) regions->CheckRegions();
    while (INetworkRegions* regions = networkRegions()) {
        if (!regions->IsChecking()) break;
        co_yield nullptr;
    }
    Engine::Log::Info(Engine::Format("Check time: {0}", Engine::Time::realtimeSinceStartupAsDouble() - started));
    INetworkRegions* regions = networkRegions();
    _hasBestRegion = regions != nullptr && regions->HasBestRegion();
    bestRegionChecked.Invoke();
}

void GameNetworkHelper::ResetBestRegion() {
    _hasBestRegion = false;
    CheckBestRegion();
}

std::string GameNetworkHelper::GetUserName() {
    const ServerProfile* profile = AppModules::GetInstance<ServerProfile>();
    return profile != nullptr ? profile->profileData().id() : std::string();
}

bool GameNetworkHelper::ConnectorBusy() {
    INetworkConnector* connector = networkConnector();
    return _disconnecting || (connector != nullptr && (connector->IsConnecting() || connector->IsDisconnecting()));
}

std::shared_ptr<Engine::WaitInstruction> GameNetworkHelper::ConnectToRoom(const std::string& roomName,
                                                                          int32_t playerCount,
                                                                          const std::string& ticket) {
    Engine::RoutineHandle handle = StartRoutine(C_ConnectToRoom(roomName, playerCount, ticket));
    return std::make_shared<Jobs::AsyncJobUtils::WhileInstruction>([handle] { return handle.isRunning(); });
}

Engine::Routine GameNetworkHelper::C_ConnectToRoom(std::string roomName, int32_t playerCount, std::string ticket) {
    // A connect asked during a disconnect starts after it.
    while (ConnectorBusy()) co_yield nullptr;
    INetworkConnector* connector = networkConnector();
    if (connector == nullptr) co_return;
    NetworkConnectData data;
    data.userName = GetUserName();
    const Profile* profile = AppModules::GetInstance<Profile>();
    if (profile != nullptr && profile->regionCode()) data.regionCode = *profile->regionCode();
    data.roomData = std::make_shared<RoomConnectData>();
    data.roomData->roomName = std::move(roomName);
    data.roomData->maxPlayers = playerCount;
    data.roomData->ticket = std::move(ticket);
    connector->Connect(data);
    while (ConnectorBusy()) co_yield nullptr;
}

std::shared_ptr<Engine::WaitInstruction> GameNetworkHelper::CheckDisconnection() {
    IGameNetwork* network = gameNetwork();
    if (network == nullptr || !network->IsNetworkConnected()) return nullptr;
    const auto wait = std::make_shared<Jobs::AsyncJobUtils::WhileInstruction>(
        [self = Engine::Ref<GameNetworkHelper>(this)] { return self && self->_disconnecting; });
    if (!_disconnecting) StartRoutine(C_Disconnect());
    return wait;
}

Engine::Routine GameNetworkHelper::C_Disconnect() {
    _disconnecting = true;
    IGameNetwork* network = gameNetwork();
    const std::string name = network != nullptr ? network->networkName() : std::string();
    DebuggableUtils::LogFormat(*this, "Start disconnecting from {0}", name);
    co_yield C_NetworkDisconnect();
    DebuggableUtils::Log(*this, std::string("Finish disconnecting"));
    _disconnecting = false;
}

Engine::Routine GameNetworkHelper::C_NetworkDisconnect() {
    const auto busy = [] {
        INetworkConnector* connector = networkConnector();
        return connector != nullptr && (connector->IsConnecting() || connector->IsDisconnecting());
    };
    while (busy()) co_yield nullptr;
    IGameNetwork* network = gameNetwork();
    INetworkConnector* connector = networkConnector();
    if (network == nullptr || connector == nullptr || !network->IsNetworkConnected()) co_return;
    const std::string name = network->networkName();
    connector->Disconnect();
    while (INetworkConnector* current = networkConnector()) {
        if (!current->IsDisconnecting()) break;
        co_yield nullptr;
    }
    DebuggableUtils::LogFormat(*this, "Disconnected from {0}", name);
}

void GameNetworkHelper::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GameNetworkHelper>(module, "Corvel.Brolt.GameNetworkHelper")
        .Base<Engine::Behaviour>()
        .Interface<IDebuggable>()
        .Field("debugSettings", &GameNetworkHelper::debugSettings_)
        .Event("bestRegionChecked", &GameNetworkHelper::bestRegionChecked);
}

}  // namespace Corvel::Brolt
