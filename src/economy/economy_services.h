#pragma once

#include <cstdint>

#include "core/json/json_object.h"
#include "economy/counters/game_counter_info.h"
#include "economy/counters/sync_component.h"
#include "economy/prices/payment_data.h"
#include "engine/core/ref.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A currency reward held by the cosmetic items.
struct CurrencyRewardData {
    int32_t count = 0;
    Engine::Ref<ScoreCounterInfo> gameResource;

    // "gameResource" (a counter name) and "count" (0 when missing).
    void Decode(Json::JsonView json);

    static void DescribeType(Engine::Reflect::Module& module);
};

// The registration block of the economy's services (a second call does nothing).
void RegisterEconomyServiceTypes();

}  // namespace Corvel::Brolt
