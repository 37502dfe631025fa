/*
 * Fails a command in the post step when its reply lacks a required key, and logs that key.
 */
#include "server/middlewares/middleware_check_output.h"

#include "engine/core/log.h"
#include "server/server_command_utils.h"

namespace Corvel::Brolt {

bool MiddlewareCheckOutput::PostProcessImmediate(Corvel::Server::ServerCommand& command) {
    std::string missing;
    // A true return reports a missing key and fills in `missing`; false lets the command go on
    // with its code untouched.
    if (!ServerCommandUtils::FindMissingKey(command, "output", command.result.get(), missing)) return true;
    Engine::Log::Warning("No output arg: " + missing);
    ServerCommandUtils::SetErrorCode(command, 3);
    return false;
}

}  // namespace Corvel::Brolt
