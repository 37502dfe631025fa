#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/lang/event.h"
#include "online/network_data_event.h"
#include "race/unit/network_ride_unit.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class RideNetworkService;

// The online racer units' way to the room: the race network service on the same node for the
// clock, the data channel and race events, the networked race for who drives a racer. Records
// on the racer state code are handed on with the sender the room server stamped.
class RideStateChannel : public Engine::Behaviour, public IRideStateChannel {
public:
    double networkTime() override;
    bool IsInRoom() override;
    int32_t dataSendRate() override;
    void SendData(uint8_t code, std::span<const uint8_t> data) override;
    Corvel::Brolt::NetworkDataEvent& dataReceived() override { return dataReceived_; }
    bool IsDrivenBy(const IRidePlayer& player, const std::string& userId) override;
    // The sender the room server stamped (the local profile id for a local delivery).
    std::string EventSender(const NetworkEventData& data) override;
    void SendCustomEvent(const NetworkEventReceiver& handler, int32_t senderId,
                         std::shared_ptr<Json::JsonObject> data) override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    RideNetworkService* Service() const;
    void OnStateRecord(std::span<const uint8_t> data, const std::string& senderUserId);

    Corvel::Brolt::NetworkDataEvent dataReceived_;
};

}  // namespace Corvel::Brolt
