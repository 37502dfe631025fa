#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"
#include "online/network_interfaces.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class RealtimeView;

// Race events as the remote call "OnCustomEvent" (one text argument) to the RealtimeView on
// this node, which every client gives the id `realtimeViewId`.
class RealtimeNetworkEventMessenger : public Engine::Behaviour, public INetworkEventMessenger {
public:
    // The room server refuses frames over 4 KiB; race events are a few hundred bytes.
    static constexpr size_t MaxEventBytes = 3 * 1024;
    static constexpr const char* kMethod = "OnCustomEvent";

    int32_t realtimeViewId = 600;
    Engine::Ref<RealtimeView> realtimeView;

    Engine::Event<const std::string&, const std::string&>& eventReceived() override { return eventReceived_; }
    // To the other players of the room; refused (warning) over MaxEventBytes or outside a room.
    void SendEvent(const std::string& json) override;
    // The remote call's target: raises eventReceived(json, senderUserId).
    void OnCustomEvent(const std::string& json, const std::string& senderUserId);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;

private:
    Engine::Event<const std::string&, const std::string&> eventReceived_;
};

}  // namespace Corvel::Brolt
