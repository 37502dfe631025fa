#pragma once

#include "server/server_middleware.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The request data must hold every key of options "input" (code 2).
class MiddlewareCheckInput : public Corvel::Server::ServerMiddleware {
public:
    bool skipOnError() const override { return true; }
    bool skipOnTimeout() const override { return true; }
    bool PreProcessImmediate(Corvel::Server::ServerCommand& command) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
