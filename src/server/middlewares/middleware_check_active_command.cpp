/*
 * Holds one count that the pre step raises and the post step lowers; the mark in a command's
 * options ties the two steps together. A newly counted command goes on only when it brings the
 * count to 1.
 */
#include "server/middlewares/middleware_check_active_command.h"

#include "core/json/json_values_utils.h"
#include "server/server_command_utils.h"

namespace Corvel::Brolt::Server {

namespace {

// Read back in the post step, so both steps must use this same key.
constexpr const char* kCounted = "activeCounted";

bool IsCounted(const Corvel::Server::ServerCommand& command) {
    return ServerCommandUtils::GetSyncFlag(command) && !ServerCommandUtils::GetBackgroundFlag(command);
}

}  // namespace

bool MiddlewareCheckActiveCommand::PreProcessImmediate(Corvel::Server::ServerCommand& command) {
    if (!IsCounted(command) || command.hasError) return true;
    // A refused command is counted and marked as well: with one running it makes 2, and its own
    // uncount gives 1 again, not 0.
    _count = _count < 0 ? 1 : _count + 1;
    command.options->SetValue(kCounted, Engine::Any(true));
    if (_count <= 1) return true;
    ServerCommandUtils::SetErrorCode(command, 1);
    return false;
}

bool MiddlewareCheckActiveCommand::PostProcessImmediate(Corvel::Server::ServerCommand& command) {
    if (IsCounted(command) && Json::JsonValuesUtils::GetBool(command.options, kCounted)) {
        _count = _count < 2 ? 0 : _count - 1;
    }
    return true;
}

}  // namespace Corvel::Brolt::Server
