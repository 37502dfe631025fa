/*
 * Each call is a thin pass-through that looks its target up afresh, so nothing is cached between
 * calls. Clock, send rate, outgoing data and custom events go to the service on this node, while
 * room membership comes from the global game network. Incoming state records arrive only between
 * OnEnable and OnDisable and leave through `dataReceived_`.
 */
#include "online/ride_state_channel.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "online/base_ride_network.h"
#include "online/game_network_helper.h"
#include "online/i_game_network.h"
#include "online/ride_network_service.h"
#include "race/ride.h"

namespace Corvel::Brolt {

RideNetworkService* RideStateChannel::Service() const { return GetComponent<RideNetworkService>(); }

double RideStateChannel::networkTime() {
    const RideNetworkService* service = Service();
    // Without a service the clock reads 0.0, which a caller can't tell from a real time of zero.
    return service != nullptr ? service->networkTime() : 0.0;
}

bool RideStateChannel::IsInRoom() {
    IGameNetwork* network = GameNetworkHelper::gameNetwork();
    return network != nullptr && network->IsInRoom();
}

int32_t RideStateChannel::dataSendRate() {
    const RideNetworkService* service = Service();
    return service != nullptr ? service->dataSendRate() : 0;
}

void RideStateChannel::SendData(uint8_t code, std::span<const uint8_t> data) {
    // With no service the record is dropped silently and the caller gets no sign of it.
    if (RideNetworkService* service = Service()) service->SendData(code, data);
}

bool RideStateChannel::IsDrivenBy(const IRidePlayer& player, const std::string& userId) {
    // A player that is no network slot has no driver to compare, so the answer is false for every
    // user id.
    const auto* slot = dynamic_cast<const RideNetworkPlayerSlot*>(&player);
    return slot != nullptr && BaseRideNetwork::IsDrivenBy(*slot, userId);
}

std::string RideStateChannel::EventSender(const NetworkEventData& data) { return data.senderUserId; }

void RideStateChannel::SendCustomEvent(const NetworkEventReceiver& handler, int32_t senderId,
                                       std::shared_ptr<Json::JsonObject> data) {
    if (RideNetworkService* service = Service()) service->SendCustomEvent(handler, senderId, std::move(data));
}

void RideStateChannel::OnEnable() {
    RideNetworkService::AddDataReceiver(NetworkRideUnit::SyncUnitDataCode,
                                        RideNetworkService::DataReceiver<&RideStateChannel::OnStateRecord>(*this));
}

// Removal goes by code and object, so the code must be the one OnEnable registered.
void RideStateChannel::OnDisable() { RideNetworkService::RemoveDataReceiver(NetworkRideUnit::SyncUnitDataCode, this); }

void RideStateChannel::OnStateRecord(std::span<const uint8_t> data, const std::string& senderUserId) {
    dataReceived_.Invoke(NetworkRideUnit::SyncUnitDataCode, data, senderUserId);
}

void RideStateChannel::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideStateChannel>(module, "Corvel.Brolt.RideStateChannel").Base<Engine::Behaviour>();
}

}  // namespace Corvel::Brolt
