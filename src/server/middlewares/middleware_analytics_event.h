#pragma once

#include "server/server_middleware.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Hands every object of a reply's "analyticEvents" array, in order, to the server
// analytics.
class MiddlewareAnalyticsEvent : public Corvel::Server::ServerMiddleware {
public:
    bool PostProcessImmediate(Corvel::Server::ServerCommand& command) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
