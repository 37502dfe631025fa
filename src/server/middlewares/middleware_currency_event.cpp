/*
 * Turns the currency changes in a successful reply into events, then lets the command go on. The
 * configured list decides which currencies are looked up, so a change for a currency outside it
 * raises nothing.
 */
#include "server/middlewares/middleware_currency_event.h"

#include "core/json/hash.h"
#include "core/json/json_values_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "server/server_command_utils.h"

namespace Corvel::Brolt::Server {

void MiddlewareCurrencyEvent::PostProcess(const Corvel::Server::ServerCommandPtr& command, Callback callback) {
    const Engine::Ref<GameServerCommandInfo> item = ServerCommandUtils::GetServerCommandInfo(*command);
    // A true result flag means there is a reply.
    if (!ServerCommandUtils::GetResultFlag(*command) || !item) {
        callback(true);
        return;
    }
    // A reply without this section yields an empty object, so each lookup below gives 0.
    const Json::HashPtr changes =
        Json::JsonValuesUtils::GetChildOrCreate<Json::Hash>(Json::JsonRef(command->result), "currenciesChanges");
    // Handlers may change the configuration: walk a copy.
    const std::vector<Engine::Ref<GameCurrencyInfo>> list = currencies;
    for (const Engine::Ref<GameCurrencyInfo>& currency : list) {
        if (!currency) continue;
        // With {"gold": -30}, the item named gold gets -30 and any other item 0. An item listed
        // twice raises its event twice.
        const int32_t count = Json::JsonValuesUtils::GetInt32(*changes, currency->name(), 0);
        // The data is a temporary passed by reference; a handler that needs it later must copy it.
        if (count != 0) currencyChanged.Invoke(ResourceChangeData{command, item, currency, count});
    }
    callback(true);
}

void MiddlewareCurrencyEvent::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<MiddlewareCurrencyEvent>(module, "Corvel.Brolt.Server.MiddlewareCurrencyEvent")
        .Base<Corvel::Server::ServerMiddleware>()
        .Field("currencies", &MiddlewareCurrencyEvent::currencies);
}

}  // namespace Corvel::Brolt::Server
