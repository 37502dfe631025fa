#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/lang/dictionary.h"
#include "services/analytics/analytics_platform.h"

namespace Engine::Reflect {
class Module;
}
namespace Corvel::Brolt {
class GameServerCommandInfo;
}

namespace Corvel::Brolt::Analytics::Vantry {

// The in-house sink: reports the game's own events to the game server as a command. It
// reports none of the routed kinds, so server events routed to it are dropped.
class VantryAnalyticsPlatform : public AnalyticsPlatform {
public:
    // One in-house event: a name, summed amounts per resource and tags in the order added.
    struct VantryEvent {
        std::string name;
        Engine::Dictionary<std::string, int32_t> resources;
        std::vector<std::string> tags;

        void AddTag(std::string tag) { tags.push_back(std::move(tag)); }
        // Adds to the resource's sum (from 0), held within the int32 range.
        void AddResource(const std::string& resource, int64_t amount);
    };

    // The command that carries the events.
    Engine::Ref<GameServerCommandInfo> _commandInfo;

    // Starts the command without waiting for it; nothing without the player's consent.
    void SendEvent(const VantryEvent& vantryEvent);
    using AnalyticsPlatform::SendEvent;
    // "ButtonClick" with the tags "UI", "Button", the button's name, and "UIClick" 1.
    void SendUIClick(const std::string& buttonName);

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt::Analytics::Vantry
