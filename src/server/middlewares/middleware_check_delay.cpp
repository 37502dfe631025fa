/*
 * Times a command by writing the start time into its options in the pre step and subtracting it in
 * the post step; the component itself keeps no state.
 */
#include "server/middlewares/middleware_check_delay.h"

#include "core/json/json_values_utils.h"
#include "engine/core/time.h"

namespace Corvel::Brolt {

bool MiddlewareCheckDelay::PreProcessImmediate(Corvel::Server::ServerCommand& command) {
    command.options->SetValue("sendTime", Engine::Any(Engine::Time::realtimeSinceStartup()));
    return true;
}

bool MiddlewareCheckDelay::PostProcessImmediate(Corvel::Server::ServerCommand& command) {
    const float sendTime = Json::JsonValuesUtils::GetSingle(command.options, "sendTime");
    // Stamped at 12.5 and finished at 13.25 gives 0.75.
    command.options->SetValue("queryTime", Engine::Any(Engine::Time::realtimeSinceStartup() - sendTime));
    return true;
}

}  // namespace Corvel::Brolt
