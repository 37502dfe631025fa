#pragma once

#include "engine/core/ref.h"
#include "server/middlewares/counter_snapshot.h"
#include "server/server_middleware.h"
#include "widgets/effects/gui_independent_effects.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Shows the "reward" fly effect for every score counter a command raised (currencies
// included), read in the post step after the reply's profile changes, for counters that
// are on screen.
class MiddlewareCheckReward : public Corvel::Server::ServerMiddleware {
public:
    Engine::Ref<GUIIndependentEffectInfo> effectInfo;

    bool PreProcessImmediate(Corvel::Server::ServerCommand& command) override;
    bool PostProcessImmediate(Corvel::Server::ServerCommand& command) override;

    static void DescribeType(Engine::Reflect::Module& module);

private:
    CounterSnapshot _snapshot;
};

}  // namespace Corvel::Brolt
