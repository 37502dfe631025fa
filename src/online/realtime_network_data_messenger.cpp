/*
 * Sends byte arrays as room events through the shared client, and registers with RealtimeEvents
 * while enabled to receive those of the others.
 */
#include "online/realtime_network_data_messenger.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "online/realtime_events.h"
#include "online/realtime_game_network.h"
#include "online/realtime_network_connector.h"

namespace Corvel::Brolt {

namespace Net = Engine::Net;

void RealtimeNetworkDataMessenger::OnEnable() { RealtimeEvents::AddDataReceiver(*this); }

void RealtimeNetworkDataMessenger::OnDisable() { RealtimeEvents::RemoveDataReceiver(*this); }

int32_t RealtimeNetworkDataMessenger::GetSendRate() {
    Net::RoomClient* client = RealtimeGameNetwork::client();
    // Without a client this is the connector's constant 20, not the `sendRate` set on a connector.
    return client != nullptr ? client->sendRate() : RealtimeNetworkConnector::kDefaultSendRate;
}

void RealtimeNetworkDataMessenger::SendData(uint8_t code, std::span<const uint8_t> data) {
    Net::RoomClient* client = RealtimeGameNetwork::client();
    // Senders check the room themselves; a word here would come every frame.
    if (client == nullptr || !client->inRoom()) return;
    Net::RoomBytes bytes;
    // The span is only borrowed from the caller, so the bytes are copied into a value the event
    // can own. An empty span still sends an event.
    bytes.data.assign(data.begin(), data.end());
    // Others() leaves out the sender, so its own dataReceived is not raised by this.
    client->SendEvent(code, Net::RoomValue(std::move(bytes)), Net::RoomTargets::Others(), sendReliable);
}

void RealtimeNetworkDataMessenger::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RealtimeNetworkDataMessenger>(module, "Corvel.Brolt.RealtimeNetworkDataMessenger")
        .Base<Engine::Behaviour>()
        .Field("sendReliable", &RealtimeNetworkDataMessenger::sendReliable);
}

}  // namespace Corvel::Brolt
