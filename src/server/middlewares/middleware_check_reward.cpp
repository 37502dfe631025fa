#include "server/middlewares/middleware_check_reward.h"

#include <memory>

#include "app/db/db_item.h"
#include "economy/economy_services.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "forms/gui_form_arg_array.h"
#include "screens/gui_view_game_resource_point.h"

namespace Corvel::Brolt {

bool MiddlewareCheckReward::PreProcessImmediate(Corvel::Server::ServerCommand& command) {
    (void)command;
    _snapshot.Take(DB::DBList::GetItems<ScoreCounterInfo>());
    return true;
}

bool MiddlewareCheckReward::PostProcessImmediate(Corvel::Server::ServerCommand& command) {
    (void)command;
    // The effect module may run anything: walk a copy of the handles.
    const std::vector<Engine::Ref<ScoreCounterInfo>> items = DB::DBList::GetItems<ScoreCounterInfo>();
    for (const Engine::Ref<ScoreCounterInfo>& counter : items) {
        if (!counter) continue;
        const int32_t before = _snapshot.Before(counter.get());
        const int32_t now = GameCountersUtils::GetCount(counter.get());
        if (now <= before || !GUIViewGameResourcePoint::HasPoint(counter.get())) continue;
        auto args = std::make_shared<Forms::GUIFormArgArray>();
        args->Add("reward", Engine::Any(CurrencyRewardData{now - before, counter}));
        Engine::Ref<GUIIndependentEffects>(GUIIndependentEffects::instance())
            ->Show(effectInfo, Forms::ShowOptions::None, args);
    }
    return true;
}

void MiddlewareCheckReward::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<MiddlewareCheckReward>(module, "Corvel.Brolt.MiddlewareCheckReward")
        .Base<Corvel::Server::ServerMiddleware>()
        .Field("effectInfo", &MiddlewareCheckReward::effectInfo);
}

}  // namespace Corvel::Brolt
