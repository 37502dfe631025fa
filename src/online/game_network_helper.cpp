/*
 * Keeps one live helper per game and lets its callers share a single best-region check. Awake
 * claims the instance and picks the region handler from the node's components, Start launches the
 * first check, and the static lookups return null while no instance is live.
 */
#include "online/game_network_helper.h"

#include "core/extra/game_extra_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "online/i_game_network.h"

namespace Corvel::Brolt {

INetworkRegions* GameNetworkHelper::networkRegions() {
    GameNetworkHelper* helper = instance();
    if (helper == nullptr || !helper->_regionsComponent) return nullptr;
    return dynamic_cast<INetworkRegions*>(helper->_regionsComponent.get());
}

// Searches the node on every call instead of caching, so a network component added after Awake is
// found too.
IGameNetwork* GameNetworkHelper::gameNetwork() {
    GameNetworkHelper* helper = instance();
    if (helper == nullptr) return nullptr;
    for (Engine::Component* component : helper->sceneNode().GetComponents<Engine::Component>()) {
        if (auto* network = dynamic_cast<IGameNetwork*>(component)) return network;
    }
    return nullptr;
}

void GameNetworkHelper::Awake() {
    // An instance refused here never gets a region handler.
    if (!GameExtraUtils::CheckGlobalInstance(this, _instance)) return;
    for (Engine::Component* component : sceneNode().GetComponents<Engine::Component>()) {
        if (dynamic_cast<INetworkRegions*>(component) != nullptr) {
            _regionsComponent = Engine::Ref<Engine::Component>(component);
            break;
        }
    }
}

void GameNetworkHelper::Start() {
    _hasBestRegion = false;
    CheckBestRegion();
}

void GameNetworkHelper::OnDestroy() {
    // A refused duplicate being destroyed must not clear the reference to the live helper.
    if (_instance.get() == this) _instance = {};
}

std::shared_ptr<Engine::WaitInstruction> GameNetworkHelper::CheckBestRegion() {
    if (_hasBestRegion || networkRegions() == nullptr || _instance.get() != this) return nullptr;
    // Callers that arrive during a check get the same wait; no second routine starts.
    if (!_checkBestRegion->inProcess()) _checkBestRegion->Start(*this, C_CheckBestRegion());
    return _checkBestRegion;
}

std::shared_ptr<Engine::WaitInstruction> GameNetworkHelper::CheckDisconnection() { return nullptr; }

Engine::Routine GameNetworkHelper::C_CheckBestRegion() {
    Engine::Log::Info("Start check best region");
    const double started = Engine::Time::realtimeSinceStartupAsDouble();
    if (INetworkRegions* regions = networkRegions()) regions->CheckRegions();
    // The handler is looked up afresh after each yield, because the helper or its component may be
    // gone by then; that ends the loop too.
    while (INetworkRegions* regions = networkRegions()) {
        if (!regions->IsChecking()) break;
        co_yield nullptr;
    }
    Engine::Log::Info(Engine::Format("Check time: {0}", Engine::Time::realtimeSinceStartupAsDouble() - started));
    INetworkRegions* regions = networkRegions();
    _hasBestRegion = regions != nullptr && regions->HasBestRegion();
    // Raised whether or not a region was found; a failed check leaves the flag false, so
    // CheckBestRegion can start another.
    bestRegionChecked.Invoke();
}

void GameNetworkHelper::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GameNetworkHelper>(module, "Corvel.Brolt.GameNetworkHelper")
        .Base<Engine::Behaviour>()
        .Event("bestRegionChecked", &GameNetworkHelper::bestRegionChecked);
}

}  // namespace Corvel::Brolt
