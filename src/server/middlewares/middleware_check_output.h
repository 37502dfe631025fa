#pragma once

#include "server/server_middleware.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The reply must hold every key of options "output" (code 3). Skipped on error and
// time-out, so a reply exists when it runs.
class MiddlewareCheckOutput : public Corvel::Server::ServerMiddleware {
public:
    bool skipOnError() const override { return true; }
    bool skipOnTimeout() const override { return true; }
    bool PostProcessImmediate(Corvel::Server::ServerCommand& command) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
