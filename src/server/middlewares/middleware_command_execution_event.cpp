/*
 * Raises static events around a command: started in the pre step, finished in the post step,
 * followed for "checkResult" items by either succeeded or failed.
 */
#include "server/middlewares/middleware_command_execution_event.h"

#include "server/server_command_utils.h"

namespace Corvel::Brolt::Server {

bool MiddlewareCommandExecutionEvent::PreProcessImmediate(Corvel::Server::ServerCommand& command) {
    const Engine::Ref<GameServerCommandInfo> item = ServerCommandUtils::GetServerCommandInfo(command);
    if (item) commandStarted.Invoke(item);
    return true;
}

bool MiddlewareCommandExecutionEvent::PostProcessImmediate(Corvel::Server::ServerCommand& command) {
    const Engine::Ref<GameServerCommandInfo> item = ServerCommandUtils::GetServerCommandInfo(command);
    if (!item) return true;
    commandFinished.Invoke(item);
    if (!item->checkResult) return true;
    // The result flag alone decides; an error or time-out matters here only as far as that flag
    // shows it.
    if (ServerCommandUtils::GetResultFlag(command)) {
        commandSucceed.Invoke(item);
    } else {
        commandFailed.Invoke(item);
    }
    return true;
}

}  // namespace Corvel::Brolt::Server
