#pragma once

#include "server/server_middleware.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// For a command with "checkResult": after this step it has a reply whose "result" is a
// flag, false on error or time-out, else the reply's own (false when absent).
class MiddlewareCheckResult : public Corvel::Server::ServerMiddleware {
public:
    bool PostProcessImmediate(Corvel::Server::ServerCommand& command) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
