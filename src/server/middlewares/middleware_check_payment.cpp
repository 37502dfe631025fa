#include "server/middlewares/middleware_check_payment.h"

#include <memory>
#include <vector>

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
    // Decided first, then shown: the effect module may run anything, this component's
    // destruction included.
    std::vector<PaymentData> effects;
    for (const Engine::Ref<GameCurrencyInfo>& currency : DB::DBList::GetItems<GameCurrencyInfo>()) {
        if (!currency) continue;
        const int32_t before = _snapshot.Before(currency.get());
        const int32_t now = GameCountersUtils::GetCount(currency.get());
        if (now < before && GUIViewGameResourcePoint::HasPoint(currency.get()))
            effects.push_back({before - now, currency});
    }
    const Engine::Ref<GUIIndependentEffectInfo> effect = effectInfo;
    for (PaymentData& data : effects) {
        auto args = std::make_shared<Forms::GUIFormArgArray>();
        args->Add("price", Engine::Any(std::move(data)));
        Engine::Ref<GUIIndependentEffects>(GUIIndependentEffects::instance())
            ->Show(effect, Forms::ShowOptions::None, args);
    }
    return true;
}

void MiddlewareCheckPayment::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<MiddlewareCheckPayment>(module, "Corvel.Brolt.MiddlewareCheckPayment")
        .Base<Corvel::Server::ServerMiddleware>()
        .Field("effectInfo", &MiddlewareCheckPayment::effectInfo);
}

}  // namespace Corvel::Brolt
