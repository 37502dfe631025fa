#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/lang/event.h"
#include "online/network_data_event.h"
#include "online/network_interfaces.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The data channel: byte arrays raised as room events under their code. While enabled it
// receives every raised event RealtimeEvents takes in (data that is not bytes is dropped
// there).
class RealtimeNetworkDataMessenger : public Engine::Behaviour, public INetworkDataMessenger {
public:
    // The room client offers WebSocket only, so everything is delivered reliably and in
    // order: false sends the same way.
    bool sendReliable = true;

    Corvel::Brolt::NetworkDataEvent& dataReceived() override { return dataReceived_; }
    int32_t GetSendRate() override;
    // To the other players of the room; dropped without a word outside a room.
    void SendData(uint8_t code, std::span<const uint8_t> data) override;

    // From RealtimeEvents: raises dataReceived; `data` is valid during the call.
    void Receive(uint8_t code, std::span<const uint8_t> data, const std::string& senderUserId) {
        dataReceived_.Invoke(code, data, senderUserId);
    }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Corvel::Brolt::NetworkDataEvent dataReceived_;
};

}  // namespace Corvel::Brolt
