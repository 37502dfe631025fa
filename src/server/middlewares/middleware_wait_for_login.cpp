/*
 * Lets commands that need no login pass at once and parks the others in a routine that polls the
 * profile module until it reports a login or the time runs out. Either way the outcome arrives
 * through the callback: true lets the command go on, false comes after an error code was set on
 * it.
 */
#include "server/middlewares/middleware_wait_for_login.h"

#include <optional>

#include "app/app_modules.h"
#include "engine/core/time.h"
#include "server/game_server_command_info.h"
#include "server/server_command_utils.h"
#include "server/server_profile.h"

namespace Corvel::Brolt {

namespace {

bool LoggedIn() {
    ServerProfile* profile = AppModules::GetInstance<ServerProfile>();
    return profile != nullptr && profile->isLoggedIn();
}

}  // namespace

void MiddlewareWaitForLogin::PreProcess(const Corvel::Server::ServerCommandPtr& command, Callback callback) {
    const Engine::Ref<GameServerCommandInfo> item = ServerCommandUtils::GetServerCommandInfo(*command);
    if (!item || !item->requireLogin) {
        callback(true);
        return;
    }
    StartRoutine(C_WaitLogin(command, std::move(callback)));
}

// Both parameters are taken by value because the routine outlives the PreProcess call that started
// it.
Engine::Routine MiddlewareWaitForLogin::C_WaitLogin(Corvel::Server::ServerCommandPtr command, Callback callback) {
    std::optional<float> deadline;
    if (timeout > 0) deadline = Engine::Time::unscaledTime() + timeout;
    while (!LoggedIn() && (!deadline || Engine::Time::unscaledTime() < *deadline)) co_yield nullptr;
    // Asked again after the loop, which also ends at the deadline: a login seen right then still
    // counts as success.
    const bool loggedIn = LoggedIn();
    if (!loggedIn) ServerCommandUtils::SetErrorCode(*command, 6);
    callback(loggedIn);
}

}  // namespace Corvel::Brolt

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void MiddlewareWaitForLogin::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<MiddlewareWaitForLogin>(module, "Corvel.Brolt.MiddlewareWaitForLogin")
        .Base<Corvel::Server::ServerMiddleware>()
        .Field("timeout", &MiddlewareWaitForLogin::timeout);
}

}  // namespace Corvel::Brolt
