/*
 * Finds the best realtime region by connecting once per listed protocol until a connection
 * succeeds, then disconnecting. CheckRegions starts the outer routine, which sets the client's
 * transport and waits on the inner routine for each try; the inner one reports success through a
 * shared flag. The results are not stored here: the region and ping getters read them from the
 * room client, so they show whatever that client knows at the time of the call.
 */
#include "online/realtime_network_regions.h"

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/device/device.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "online/realtime_game_network.h"
#include "online/realtime_network_connector.h"

namespace Corvel::Brolt {

namespace Net = Engine::Net;

namespace {

Net::RoomTransport ToTransport(RealtimeProtocol protocol) {
    switch (protocol) {
        case RealtimeProtocol::Udp:
            return Net::RoomTransport::Udp;
        case RealtimeProtocol::Tcp:
            return Net::RoomTransport::Tcp;
        case RealtimeProtocol::WebSocket:
            return Net::RoomTransport::WebSocket;
        case RealtimeProtocol::WebSocketSecure:
            return Net::RoomTransport::WebSocketSecure;
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return Net::RoomTransport::WebSocket;
}

}  // namespace

void RealtimeNetworkRegions::Awake() {
    _gameNetwork = Engine::Ref<RealtimeGameNetwork>(sceneNode().GetComponent<RealtimeGameNetwork>());
    _connector = Engine::Ref<RealtimeNetworkConnector>(sceneNode().GetComponent<RealtimeNetworkConnector>());
}

// An empty region code means that none is known yet; GetBestRegion gives "none" in the same case,
// so test here rather than comparing against an empty string.
bool RealtimeNetworkRegions::HasBestRegion() {
    Net::RoomClient* client = RealtimeGameNetwork::client();
    return client != nullptr && !client->currentRegion().empty();
}

std::string RealtimeNetworkRegions::GetBestRegion() {
    Net::RoomClient* client = RealtimeGameNetwork::client();
    return client != nullptr && !client->currentRegion().empty() ? client->currentRegion() : std::string("none");
}

std::vector<std::pair<std::string, int32_t>> RealtimeNetworkRegions::GetRegionPings() {
    std::vector<std::pair<std::string, int32_t>> pings;
    Net::RoomClient* client = RealtimeGameNetwork::client();
    if (client == nullptr || RealtimeGameNetwork::instance()->clientRegions().empty()) {
        Engine::Log::Error("No realtime regions to ping");
        return pings;
    }
    for (const Net::RoomRegionPing& ping : client->regionPings()) pings.emplace_back(ping.code, ping.milliseconds);
    return pings;
}

void RealtimeNetworkRegions::CheckRegions() {
    // One check runs at a time: a call during a running check is ignored, not queued.
    if (_checking->inProcess()) return;
    if (!_gameNetwork || !_connector) {
        Engine::Log::Error("RealtimeNetworkRegions needs the game network and the connector on its node");
        return;
    }
    _checking->Start(*this, C_CheckRegions());
}

Engine::Routine RealtimeNetworkRegions::C_CheckRegions() {
    // Cleared on each start, or a success from an earlier check would end the loop before its
    // first try.
    _wasConnectSuccessfull = false;
    // A copy, because the loop is suspended at each co_yield and a change to the public list in
    // between could invalidate its iterators.
    const std::vector<RealtimeProtocol> order = protocols;
    for (RealtimeProtocol protocol : order) {
        if (_wasConnectSuccessfull) break;
        Net::RoomClient* client = RealtimeGameNetwork::client();
        if (client == nullptr) break;
        const Net::RoomTransport transport = ToTransport(protocol);
        Engine::Log::Info(Engine::Format("Check regions with {0}", std::string(Net::RoomTransportName(transport))));
        client->SetTransport(transport);
        // The transport has to be set before this, as the nested routine connects with whatever
        // the client holds. With {Tcp, WebSocket} and Tcp failing, the flag stays false and the
        // loop goes on to WebSocket; had Tcp connected, WebSocket would not be tried.
        co_yield C_CheckProtocol();
    }
}

Engine::Routine RealtimeNetworkRegions::C_CheckProtocol() {
    // Forget the stored best region, so that the regions are pinged again.
    Engine::Preferences::DeleteKey(RealtimeGameNetwork::kBestRegionKey);
    // Clearing the saved key alone would leave the client's own copy of the region in place, so
    // both are reset before connecting.
    if (Net::RoomClient* client = RealtimeGameNetwork::client()) client->SetStoredBestRegion("");
    _connector->TryConnect(NetworkConnectData{});
    while (_connector && _connector->busy()) co_yield nullptr;
    // Both references are tested again after the waits, since the components may be destroyed
    // while this routine is suspended.
    if (!_gameNetwork || !_gameNetwork->IsNetworkConnected()) {
        const Net::RoomClient* client = RealtimeGameNetwork::client();
        Engine::Log::Warning(Engine::Format(
            "The realtime service cannot be reached with {0}",
            std::string(
                Net::RoomTransportName(client != nullptr ? client->transport() : Net::RoomTransport::WebSocket))));
        co_return;
    }
    if (_connector && !_connector->busy()) _connector->TryDisconnect();
    while (_connector && _connector->busy()) co_yield nullptr;
    // Set only once the disconnect has ended, so the outer loop finishes with the connector idle.
    _wasConnectSuccessfull = true;
}

void RealtimeNetworkRegions::DescribeType(Engine::Reflect::Module& module) {
    module.Enum<RealtimeProtocol>("Corvel.Brolt.RealtimeProtocol")
        .Value("Udp", RealtimeProtocol::Udp)
        .Value("Tcp", RealtimeProtocol::Tcp)
        .Value("WebSocket", RealtimeProtocol::WebSocket)
        .Value("WebSocketSecure", RealtimeProtocol::WebSocketSecure);
    Engine::ComponentClass<RealtimeNetworkRegions>(module, "Corvel.Brolt.RealtimeNetworkRegions")
        .Base<Engine::Behaviour>()
        .Field("protocols", &RealtimeNetworkRegions::protocols);
}

}  // namespace Corvel::Brolt
