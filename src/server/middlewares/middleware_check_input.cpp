/*
 * Stops a command in the pre step when its data lacks a required key, and logs that key.
 */
#include "server/middlewares/middleware_check_input.h"

#include "engine/core/log.h"
#include "server/server_command_utils.h"

namespace Corvel::Brolt {

bool MiddlewareCheckInput::PreProcessImmediate(Corvel::Server::ServerCommand& command) {
    std::string missing;
    // True from the search means a key is missing and its name is in `missing`, hence the negation
    // for the good case.
    if (!ServerCommandUtils::FindMissingKey(command, "input", command.data.get(), missing)) return true;
    Engine::Log::Warning("No input arg: " + missing);
    ServerCommandUtils::SetErrorCode(command, 2);
    return false;
}

}  // namespace Corvel::Brolt
