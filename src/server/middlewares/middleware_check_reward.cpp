/*
 * Counterpart for gains: compares the score counters from before a command with those after it and
 * turns each rise into a fly effect. The post step relies on the snapshot of the pre step and
 * works in two passes, first gathering the rewards in a local list, then showing them.
 */
#include "server/middlewares/middleware_check_reward.h"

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

bool MiddlewareCheckReward::PreProcessImmediate(Corvel::Server::ServerCommand& command) {
    (void)command;
    // Taken over the same item list that the post step walks, so that each counter has its earlier
    // count to compare with.
    _snapshot.Take(DB::DBList::GetItems<ScoreCounterInfo>());
    return true;
}

bool MiddlewareCheckReward::PostProcessImmediate(Corvel::Server::ServerCommand& command) {
    (void)command;
    // Decided first, then shown: the effect module may run anything, this component's
    // destruction included.
    std::vector<CurrencyRewardData> effects;
    for (const Engine::Ref<ScoreCounterInfo>& counter : DB::DBList::GetItems<ScoreCounterInfo>()) {
        // A counter item without its counter (the counters module not running) has no count.
        if (!counter || !GameCountersUtils::GetCounter(counter.get())) continue;
        const int32_t before = _snapshot.Before(counter.get());
        const int32_t now = GameCountersUtils::GetCount(counter.get());
        // The counts are the server's: their difference may not fit the effect's count.
        const int64_t gained = int64_t{now} - int64_t{before};
        // A rise from 20 to 50 gives 30; an unchanged or lowered counter gives 0 or less and shows
        // nothing.
        if (gained <= 0 || !GUIViewGameResourcePoint::HasPoint(counter.get())) continue;
        // From -1000000000 to 2000000000 is 3000000000, which an int32_t cannot hold. The counter
        // gets a warning instead of an effect, and the rest are still handled.
        if (gained > std::numeric_limits<int32_t>::max()) {
            Engine::Log::Warning(
                Engine::Format("Reward of {0} out of range: {1} to {2}", counter->name(), before, now));
            continue;
        }
        // The range checks above make this cast exact. The entry also holds the counter item, so
        // the second pass needs no lookup.
        effects.push_back({static_cast<int32_t>(gained), counter});
    }
    // From here on only locals are used, because the component may be gone after the first effect.
    const Engine::Ref<GUIIndependentEffectInfo> effect = effectInfo;
    for (CurrencyRewardData& data : effects) {
        auto args = std::make_shared<Forms::GUIFormArgArray>();
        // The entry is moved out of the list, which is not read again afterwards.
        args->Add("reward", Engine::Any(std::move(data)));
        Engine::Ref<GUIIndependentEffects>(GUIIndependentEffects::instance())
            ->Show(effect, Forms::ShowOptions::None, args);
    }
    return true;
}

void MiddlewareCheckReward::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<MiddlewareCheckReward>(module, "Corvel.Brolt.MiddlewareCheckReward")
        .Base<Corvel::Server::ServerMiddleware>()
        .Field("effectInfo", &MiddlewareCheckReward::effectInfo);
}

}  // namespace Corvel::Brolt
