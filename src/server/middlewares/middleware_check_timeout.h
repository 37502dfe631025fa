#pragma once

#include <cstdint>

#include "server/server_middleware.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt::Server {

// Closes the connection after `maxTimeouts` time-outs of synchronous foreground commands
// (code 4). The count starts again whenever the server's state changes while it is not
// connected; successful commands do not reset it.
class MiddlewareCheckTimeout : public Corvel::Server::ServerMiddleware {
public:
    int32_t maxTimeouts = 1;

    bool PostProcessImmediate(Corvel::Server::ServerCommand& command) override;

    int32_t currentTimeouts() const { return _currentTimeouts; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnServerStateChanged();

    int32_t _currentTimeouts = 0;
};

}  // namespace Corvel::Brolt::Server
