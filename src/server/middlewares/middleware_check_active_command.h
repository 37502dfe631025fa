#pragma once

#include <cstdint>

#include "server/server_middleware.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt::Server {

// At most one synchronous foreground command at a time: a second one fails with code 1
// and is not sent. A counted command carries the mark "activeCounted" in its options, and
// only a marked command uncounts, so a command that failed before this step cannot release
// the slot of the one that is running.
class MiddlewareCheckActiveCommand : public Corvel::Server::ServerMiddleware {
public:
    bool PreProcessImmediate(Corvel::Server::ServerCommand& command) override;
    bool PostProcessImmediate(Corvel::Server::ServerCommand& command) override;

    int32_t runningCount() const { return _count; }

    static void DescribeType(Engine::Reflect::Module& module);

private:
    int32_t _count = 0;
};

}  // namespace Corvel::Brolt::Server
