#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/jobs/routine_singleton.h"
#include "engine/core/behaviour.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/wait_instruction.h"
#include "engine/lang/event.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class IGameNetwork;

// The realtime service's region choice.
class INetworkRegions {
public:
    virtual ~INetworkRegions() = default;
    virtual bool HasBestRegion() = 0;
    virtual bool IsChecking() = 0;
    // Starts the region check; ignored while one runs.
    virtual void CheckRegions() = 0;
    // The best region's code, or "none".
    virtual std::string GetBestRegion() = 0;
    // One (region code, ping in ms) pair per region the service offers.
    virtual std::vector<std::pair<std::string, int32_t>> GetRegionPings() = 0;
};

// The realtime network's module: here only the best-region check. The region handler is a
// component on the helper's own node; without one there is nothing to check.
class GameNetworkHelper : public Engine::Behaviour {
public:
    static inline Engine::Event<> bestRegionChecked;

    static GameNetworkHelper* instance() { return _instance.get(); }
    // The live instance's region handler, or none.
    static INetworkRegions* networkRegions();
    // The component of the live instance's node that implements the room network, or none.
    static IGameNetwork* gameNetwork();

    // Starts the check unless a best region is known and returns a wait that lasts while a
    // check runs; none (nothing to wait for) without a handler or with a known region.
    std::shared_ptr<Engine::WaitInstruction> CheckBestRegion();

    // Starts leaving the room network; none (nothing to wait for) while no game network is
    // connected. The networked race gives it its routine.
    static std::shared_ptr<Engine::WaitInstruction> CheckDisconnection();

    // Forgets the live instance (tests).
    static void Reset() { _instance = {}; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Routine C_CheckBestRegion();

    static inline Engine::Ref<GameNetworkHelper> _instance;
    Engine::Ref<Engine::Component> _regionsComponent;
    bool _hasBestRegion = false;
    std::shared_ptr<Utils::RoutineSingleton> _checkBestRegion = std::make_shared<Utils::RoutineSingleton>();
};

}  // namespace Corvel::Brolt
