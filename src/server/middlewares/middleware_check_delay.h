#pragma once

#include "server/server_middleware.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Stamps "sendTime" before the send and stores the round trip as "queryTime" (real time
// since start-up, seconds).
class MiddlewareCheckDelay : public Corvel::Server::ServerMiddleware {
public:
    bool PreProcessImmediate(Corvel::Server::ServerCommand& command) override;
    bool PostProcessImmediate(Corvel::Server::ServerCommand& command) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
