#pragma once

#include "engine/core/ref.h"
#include "server/middlewares/counter_snapshot.h"
#include "server/server_middleware.h"
#include "widgets/effects/gui_independent_effects.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Shows the "price" fly effect for every currency a command spent, as far as the counts
// have changed by the post step (after the reply's profile changes were applied), for
// currencies whose counter is on screen.
class MiddlewareCheckPayment : public Corvel::Server::ServerMiddleware {
public:
    Engine::Ref<GUIIndependentEffectInfo> effectInfo;

    bool PreProcessImmediate(Corvel::Server::ServerCommand& command) override;
    bool PostProcessImmediate(Corvel::Server::ServerCommand& command) override;

    static void DescribeType(Engine::Reflect::Module& module);

private:
    CounterSnapshot _snapshot;
};

}  // namespace Corvel::Brolt
