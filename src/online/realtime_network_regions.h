#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/jobs/routine_singleton.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "online/game_network_helper.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class RealtimeGameNetwork;
class RealtimeNetworkConnector;

// The room service's transports, as the region check tries them. The room client offers
// WebSocket only; the others fail at once.
enum class RealtimeProtocol : uint8_t { Udp, Tcp, WebSocket, WebSocketSecure };

// The best-region check: for each protocol in order until one reaches the service, connect
// with no user, region or room (the client checks its regions by ping), then disconnect. The
// best region is the client's current region; it leaves the client disconnected.
class RealtimeNetworkRegions : public Engine::Behaviour, public INetworkRegions {
public:
    // Editor data.
    std::vector<RealtimeProtocol> protocols{RealtimeProtocol::WebSocket};

    bool HasBestRegion() override;
    bool IsChecking() override { return _checking->inProcess(); }
    void CheckRegions() override;
    std::string GetBestRegion() override;
    std::vector<std::pair<std::string, int32_t>> GetRegionPings() override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;

private:
    Engine::Routine C_CheckRegions();
    Engine::Routine C_CheckProtocol();

    Engine::Ref<RealtimeGameNetwork> _gameNetwork;
    Engine::Ref<RealtimeNetworkConnector> _connector;
    bool _wasConnectSuccessfull = false;
    std::shared_ptr<Utils::RoutineSingleton> _checking = std::make_shared<Utils::RoutineSingleton>();
};

}  // namespace Corvel::Brolt
