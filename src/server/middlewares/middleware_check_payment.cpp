/*
 * Compares the currency counts from before a command with those after it and turns each drop into
 * a fly effect. The pre step fills the snapshot, and the post step reads it, gathers the effects
 * in a local list and only then shows them. The snapshot belongs to the component, not to a single
 * command.
 */
#include "server/middlewares/middleware_check_payment.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "app/db/db_item.h"
#include "economy/economy_services.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "forms/gui_form_arg_array.h"
#include "screens/views/economy/gui_view_game_resource_point.h"

namespace Corvel::Brolt {

bool MiddlewareCheckPayment::PreProcessImmediate(Corvel::Server::ServerCommand& command) {
    (void)command;
    // Must happen before the reply can change the counts, or the post step would find no
    // difference.
    _snapshot.Take(DB::DBList::GetItems<GameCurrencyInfo>());
    return true;
}

bool MiddlewareCheckPayment::PostProcessImmediate(Corvel::Server::ServerCommand& command) {
    (void)command;
    // Decided first, then shown: the effect module may run anything, this component's
    // destruction included.
    std::vector<PaymentData> effects;
    for (const Engine::Ref<GameCurrencyInfo>& currency : DB::DBList::GetItems<GameCurrencyInfo>()) {
        // A counter item without its counter (the counters module not running) has no count.
        if (!currency || !GameCountersUtils::GetCounter(currency.get())) continue;
        const int32_t before = _snapshot.Before(currency.get());
        const int32_t now = GameCountersUtils::GetCount(currency.get());
        // The counts are the server's: their difference may not fit the effect's count.
        const int64_t spent = int64_t{before} - int64_t{now};
        // A fall from 100 to 70 gives 30 and is shown; a rise from 70 to 100 gives -30 and is
        // skipped here.
        if (spent <= 0 || !GUIViewGameResourcePoint::HasPoint(currency.get())) continue;
        // From 2000000000 to -1000000000 is 3000000000, above the limit of 2147483647. Such a
        // currency is logged and left out, and the loop goes on with the others.
        if (spent > std::numeric_limits<int32_t>::max()) {
            Engine::Log::Warning(
                Engine::Format("Payment of {0} out of range: {1} to {2}", currency->name(), before, now));
            continue;
        }
        // The cast loses nothing, since `spent` now lies between 1 and 2147483647.
        effects.push_back({static_cast<int32_t>(spent), currency});
    }
    // Copied to a local so that the loop below reads no member after the first effect has been
    // shown.
    const Engine::Ref<GUIIndependentEffectInfo> effect = effectInfo;
    for (PaymentData& data : effects) {
        auto args = std::make_shared<Forms::GUIFormArgArray>();
        args->Add("price", Engine::Any(std::move(data)));
        // Looked up again for each effect, as showing the one before may have changed the
        // instance.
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
