#include "server/middlewares/middleware_check_payment.h"

#include <memory>

#include "app/db/db_item.h"
#include "economy/economy_services.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "forms/gui_form_arg_array.h"
#include "screens/gui_view_game_resource_point.h"

namespace Corvel::Brolt {

bool MiddlewareCheckPayment::PreProcessImmediate(Corvel::Server::ServerCommand& command) {
    (void)command;
    _snapshot.Take(DB::DBList::GetItems<GameCurrencyInfo>());
    return true;
}

bool MiddlewareCheckPayment::PostProcessImmediate(Corvel::Server::ServerCommand& command) {
    (void)command;
    // The effect module may run anything: walk a copy of the handles.
    const std::vector<Engine::Ref<GameCurrencyInfo>> items = DB::DBList::GetItems<GameCurrencyInfo>();
    for (const Engine::Ref<GameCurrencyInfo>& currency : items) {
        if (!currency) continue;
        const int32_t before = _snapshot.Before(currency.get());
        const int32_t now = GameCountersUtils::GetCount(currency.get());
        if (now >= before || !GUIViewGameResourcePoint::HasPoint(currency.get())) continue;
        auto args = std::make_shared<Forms::GUIFormArgArray>();
        args->Add("price", Engine::Any(PaymentData{before - now, currency}));
        Engine::Ref<GUIIndependentEffects>(GUIIndependentEffects::instance())
            ->Show(effectInfo, Forms::ShowOptions::None, args);
    }
    return true;
}

void MiddlewareCheckPayment::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<MiddlewareCheckPayment>(module, "Corvel.Brolt.MiddlewareCheckPayment")
        .Base<Corvel::Server::ServerMiddleware>()
        .Field("effectInfo", &MiddlewareCheckPayment::effectInfo);
}

}  // namespace Corvel::Brolt
