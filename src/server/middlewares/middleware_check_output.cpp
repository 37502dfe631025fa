#include "server/middlewares/middleware_check_output.h"

#include "engine/core/log.h"
#include "server/server_command_utils.h"

namespace Corvel::Brolt {

bool MiddlewareCheckOutput::PostProcessImmediate(Corvel::Server::ServerCommand& command) {
    for (const std::string& key : ServerCommandUtils::GetOutputKeys(command)) {
        if (command.result != nullptr && command.result->Get(key) != nullptr) continue;
        Engine::Log::Warning("No output arg: " + key);
        ServerCommandUtils::SetErrorCode(command, 3);
        return false;
    }
    return true;
}

}  // namespace Corvel::Brolt
