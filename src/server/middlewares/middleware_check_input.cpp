#include "server/middlewares/middleware_check_input.h"

#include "engine/core/log.h"
#include "server/server_command_utils.h"

namespace Corvel::Brolt {

bool MiddlewareCheckInput::PreProcessImmediate(Corvel::Server::ServerCommand& command) {
    for (const std::string& key : ServerCommandUtils::GetInputKeys(command)) {
        if (command.data != nullptr && command.data->Get(key) != nullptr) continue;
        Engine::Log::Warning("No input arg: " + key);
        ServerCommandUtils::SetErrorCode(command, 2);
        return false;
    }
    return true;
}

}  // namespace Corvel::Brolt
