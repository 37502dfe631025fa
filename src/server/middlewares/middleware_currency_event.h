#pragma once

#include <cstdint>
#include <vector>

#include "economy/economy_services.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"
#include "server/game_server_command_info.h"
#include "server/server_middleware.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt::Server {

// Tells other modules of the currency changes a successful reply reports in
// "currenciesChanges" ({currency item name: change}), one event per configured currency
// whose change is not 0, in the order of `currencies`.
class MiddlewareCurrencyEvent : public Corvel::Server::ServerMiddleware {
public:
    struct ResourceChangeData {
        Corvel::Server::ServerCommandPtr command;
        Engine::Ref<GameServerCommandInfo> commandInfo;
        Engine::Ref<GameCurrencyInfo> currency;
        int32_t count = 0;
    };

    static inline Engine::Event<const ResourceChangeData&> currencyChanged;

    std::vector<Engine::Ref<GameCurrencyInfo>> currencies;

    void PostProcess(const Corvel::Server::ServerCommandPtr& command, Callback callback) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt::Server
