#include "server/middlewares/middleware_analytics_event.h"

#include <vector>

#include "core/json/hash.h"
#include "core/json/json_values_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "services/analytics/server_analytics_manager.h"

namespace Corvel::Brolt {

bool MiddlewareAnalyticsEvent::PostProcessImmediate(Corvel::Server::ServerCommand& command) {
    // Most replies carry no events: no enumeration for them.
    if (command.result == nullptr || command.result->Get("analyticEvents") == nullptr) return true;
    // Read first: a handler of the sent events may touch the reply.
    std::vector<Json::HashPtr> events;
    for (const Json::HashPtr& event :
         Json::JsonValuesUtils::GetChildren<Json::HashPtr>(*command.result, "analyticEvents")) {
        if (event != nullptr) events.push_back(event);
    }
    for (const Json::HashPtr& event : events) Analytics::ServerAnalyticsManager::ParseAndSendEvent(event);
    return true;
}

void MiddlewareAnalyticsEvent::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<MiddlewareAnalyticsEvent>(module, "Corvel.Brolt.MiddlewareAnalyticsEvent")
        .Base<Corvel::Server::ServerMiddleware>();
}

}  // namespace Corvel::Brolt
