/*
 * Runs in the post step and lets successful, asynchronous and background commands pass at once.
 * For the others it settles the error code first, then starts a routine that opens the popup and
 * holds the callback until the popup has closed.
 */
#include "server/middlewares/middleware_check_error_message.h"

#include <memory>
#include <string>

#include "core/json/json_values_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/reflect/module.h"
#include "forms/gui_extra_utils.h"
#include "forms/gui_form_arg_array.h"
#include "forms/gui_form_manager_utils.h"
#include "server/game_server_command_info.h"
#include "server/server_command_utils.h"

namespace Corvel::Brolt::Server {

void MiddlewareCheckErrorMessage::PostProcess(const Corvel::Server::ServerCommandPtr& command, Callback callback) {
    Corvel::Server::ServerCommand& current = *command;
    const Engine::Ref<GameServerCommandInfo> item = ServerCommandUtils::GetServerCommandInfo(current);
    // Success needs both a true result flag and code 0, so a true result with a non-zero code
    // still opens the popup.
    if (!item || !item->sync || item->background ||
        (ServerCommandUtils::GetResultFlag(current) && ServerCommandUtils::GetErrorCode(current) == 0)) {
        callback(true);
        return;
    }
    if (current.result != nullptr && current.result->Get("error") != nullptr) {
        // An "error" entry in the reply replaces the code the command had before; without an
        // "errorCode" it becomes 256. This comes before the popup, which is given the command.
        const int32_t code = Json::JsonValuesUtils::GetInt32(*current.result, "errorCode", DefaultServerErrorCode);
        Engine::Log::Info("Server error code: " + std::to_string(code));
        ServerCommandUtils::SetErrorCode(current, code);
    } else {
        Engine::Log::Info("Client error code: " + std::to_string(ServerCommandUtils::GetErrorCode(current)));
    }
    StartRoutine(C_ShowPopup(command, std::move(callback)));
}

// Both parameters are taken by value because the routine goes on after the call that started it
// has returned; references could dangle by then.
Engine::Routine MiddlewareCheckErrorMessage::C_ShowPopup(Corvel::Server::ServerCommandPtr command, Callback callback) {
    // The local copy makes both waits follow the popup that was opened, even if the field changes
    // meanwhile.
    const Engine::Ref<Forms::IGUIFormInfo> popup = popupInfo;
    auto args = std::make_shared<Forms::GUIFormArgArray>();
    args->Add("item", Engine::Any(command));
    Forms::GUIFormManagerUtils::SimpleOpen(popup, false, args);
    // Ready is awaited first, so that a None from before the opening is not taken for the closing.
    co_yield GUIExtraUtils::C_WaitForState(popup, Forms::GUILayerFormState::Ready);
    co_yield GUIExtraUtils::C_WaitForState(popup, Forms::GUILayerFormState::None);
    callback(true);
}

void MiddlewareCheckErrorMessage::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<MiddlewareCheckErrorMessage>(module, "Corvel.Brolt.Server.MiddlewareCheckErrorMessage")
        .Base<Corvel::Server::ServerMiddleware>()
        .Field("popupInfo", &MiddlewareCheckErrorMessage::popupInfo);
}

}  // namespace Corvel::Brolt::Server
