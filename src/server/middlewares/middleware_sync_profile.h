#pragma once

#include "server/server_middleware.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Applies the profile changes a `sync` command's reply carries ("changes",
// "customChanges") and reloads the profile unless the item is `customReload`. Logged out,
// a command without an earlier error fails with code 5.
class MiddlewareSyncProfile : public Corvel::Server::ServerMiddleware {
public:
    bool skipOnTimeout() const override { return true; }
    bool PostProcessImmediate(Corvel::Server::ServerCommand& command) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
