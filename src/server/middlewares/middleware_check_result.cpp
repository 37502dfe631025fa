/*
 * Settles the final "result" of a "checkResult" command in its reply, creating the reply when
 * there is none.
 */
#include "server/middlewares/middleware_check_result.h"

#include "server/server_command_utils.h"

namespace Corvel::Brolt {

bool MiddlewareCheckResult::PostProcessImmediate(Corvel::Server::ServerCommand& command) {
    if (!ServerCommandUtils::GetCheckResultFlag(command)) return true;
    if (command.result == nullptr) command.result = std::make_shared<Json::Hash>();
    // Read before the value is overwritten below; a reply with a true result on a timed-out
    // command ends as false.
    const bool flag = !command.hasError && !command.timeout && ServerCommandUtils::GetResultFlag(command);
    command.result->SetValue("result", Engine::Any(flag));
    return true;
}

}  // namespace Corvel::Brolt
