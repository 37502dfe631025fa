/*
 * Packs in-house events into a game server command and starts it. An event gathers a name,
 * resource sums and tags; SendEvent copies these into the command's data, and SendUIClick is a
 * ready-made event that goes down the same path. An event that can't be sent is logged and
 * dropped, with no queue or retry.
 */
#include "services/analytics/vantry/vantry_analytics_platform.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "core/debuggable_utils.h"
#include "core/json/hash.h"
#include "core/json/json_list.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/server_command.h"
#include "services/analytics/data_consent_utils.h"

namespace Corvel::Brolt::Analytics::Vantry {

void VantryAnalyticsPlatform::VantryEvent::AddResource(const std::string& resource, int64_t amount) {
    // The addition is done in 64 bits so that a sum beyond int32 can be clamped instead of
    // wrapping: 2147483647 plus 1 stays 2147483647.
    int32_t sum = 0;
    resources.TryGetValue(resource, sum);
    const int64_t total = std::clamp<int64_t>(int64_t{sum} + amount, std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max());
    resources.Set(resource, static_cast<int32_t>(total));
}

void VantryAnalyticsPlatform::SendEvent(const VantryEvent& vantryEvent) {
    // Consent is checked first, before a command is created, so without it nothing about the event
    // leaves this method except the log line.
    if (!DataConsentUtils::granted()) {
        DebuggableUtils::LogFormat(*this, "No data consent: {0} dropped", vantryEvent.name);
        return;
    }
    GameServer* server = GameServer::instance();
    if (server == nullptr || !_commandInfo) {
        DebuggableUtils::LogWarning(*this, "No game server or command for the in-house analytics");
        return;
    }
    const Server::ServerCommandPtr command = server->CreateCommand(*_commandInfo);
    command->data->SetValue("eventName", Engine::Any(vantryEvent.name));
    auto resources = std::make_shared<Json::Hash>();
    for (const auto& [name, amount] : vantryEvent.resources) resources->SetValue(name, Engine::Any(amount));
    // The cast makes the value given to Any a JsonObject pointer instead of a Hash pointer, since
    // the static type is what Any is built from.
    command->data->SetValue("resources", Engine::Any(std::static_pointer_cast<Json::JsonObject>(resources)));
    // The list keeps the order in which the tags were added, and repeated tags stay in it.
    auto tags = std::make_shared<Json::JsonList>();
    for (const std::string& tag : vantryEvent.tags) tags->push_back(Engine::Any(tag));
    command->data->SetValue("tags", Engine::Any(tags));
    // Nobody waits: its reply goes through the pipeline, and a refusal stays there.
    command->start();
}

void VantryAnalyticsPlatform::SendUIClick(const std::string& buttonName) {
    VantryEvent event;
    event.name = "ButtonClick";
    event.AddTag("UI");
    event.AddTag("Button");
    // The button's name is the third tag, after the two fixed ones; the resource counts one click
    // per event.
    event.AddTag(buttonName);
    event.AddResource("UIClick", 1);
    SendEvent(event);
}

void VantryAnalyticsPlatform::DescribeType(Engine::Reflect::Module& module) {
    // The command reference is a stored field, and SendEvent gives up with a warning while it is
    // unset.
    Engine::ComponentClass<VantryAnalyticsPlatform>(module, "Corvel.Brolt.Analytics.Vantry.VantryAnalyticsPlatform")
        .Base<AnalyticsPlatform>()
        .Field("_commandInfo", &VantryAnalyticsPlatform::_commandInfo,
               Engine::Reflect::Private | Engine::Reflect::Stored);
}

}  // namespace Corvel::Brolt::Analytics::Vantry
