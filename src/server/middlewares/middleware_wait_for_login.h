#pragma once

#include "engine/core/routine.h"
#include "server/server_middleware.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Holds a command whose item requires login until the player is logged in, at most
// `timeout` seconds of unscaled frame time (0: without limit); still logged out then, the
// command fails with code 6.
class MiddlewareWaitForLogin : public Corvel::Server::ServerMiddleware {
public:
    float timeout = 0;

    void PreProcess(const Corvel::Server::ServerCommandPtr& command, Callback callback) override;

    static void DescribeType(Engine::Reflect::Module& module);

private:
    Engine::Routine C_WaitLogin(Corvel::Server::ServerCommandPtr command, Callback callback);
};

}  // namespace Corvel::Brolt
