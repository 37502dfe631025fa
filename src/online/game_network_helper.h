#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/i_debuggable.h"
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
class INetworkConnector;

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

// The realtime network's module: the room network interfaces are components on its own node,
// and it owns the routines every caller shares: the best-region check, the room connect and
// the disconnect.
class GameNetworkHelper : public Engine::Behaviour, public IDebuggable {
public:
    static inline Engine::Event<> bestRegionChecked;

    static GameNetworkHelper* instance() { return _instance.get(); }
    // The live instance's region handler, or none.
    static INetworkRegions* networkRegions();
    // The component of the live instance's node that implements the room network, or none.
    static IGameNetwork* gameNetwork();
    // The live instance's connector, or none.
    static INetworkConnector* networkConnector();

    // Editor data; every switch off when not set. The disconnect routine logs through it.
    DebugSettings debugSettings_{};
    DebugSettings debugSettings() const override { return debugSettings_; }

    // Starts the check unless a best region is known and returns a wait that lasts while a
    // check runs; none (nothing to wait for) without a handler or with a known region.
    std::shared_ptr<Engine::WaitInstruction> CheckBestRegion();
    // Forgets the best region and checks again.
    void ResetBestRegion();
    // The local profile id.
    static std::string GetUserName();
    // Runs the room connect routine and returns a wait that lasts while it runs. Whether the
    // room was joined is gameNetwork()->IsInRoom() afterwards.
    std::shared_ptr<Engine::WaitInstruction> ConnectToRoom(const std::string& roomName, int32_t playerCount,
                                                           const std::string& ticket);
    // None while the network is not connected; during a disconnect a wait on it; otherwise
    // starts the disconnect routine (its first step runs now) and returns a wait on it.
    std::shared_ptr<Engine::WaitInstruction> CheckDisconnection();
    bool disconnecting() const { return _disconnecting; }

    // Forgets the live instance (tests).
    static void Reset() { _instance = {}; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Routine C_CheckBestRegion();
    Engine::Routine C_ConnectToRoom(std::string roomName, int32_t playerCount, std::string ticket);
    Engine::Routine C_Disconnect();
    Engine::Routine C_NetworkDisconnect();
    // The connector is connecting or disconnecting, or a disconnect routine runs.
    bool ConnectorBusy();

    static inline Engine::Ref<GameNetworkHelper> _instance;
    Engine::Ref<Engine::Component> _regionsComponent;
    Engine::Ref<Engine::Component> _connectorComponent;
    bool _disconnecting = false;
    bool _hasBestRegion = false;
    std::shared_ptr<Utils::RoutineSingleton> _checkBestRegion = std::make_shared<Utils::RoutineSingleton>();
};

}  // namespace Corvel::Brolt
