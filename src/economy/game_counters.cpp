/*
 * Keeps the player's counters in step with the server profile and answers how much of an item the
 * player has. GameCounters ties each counter component to its item, then loads and reloads reach
 * Refresh, which reads the value under the item's own key. GameCountersUtils goes the other way,
 * from an item to its counter and its count.
 */
#include "economy/game_counters.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"

namespace Corvel::Brolt {

// For an item named "coins" and the key "count" this gives "coins@count". Without an item the name
// part is empty.
std::string GameCounter::GetItemKey(std::string_view key) const {
    return ServerProfileData::GetKey(info ? info->name() : std::string(), key);
}

// A load and a reload do the same here: the stored value replaces the old one, so a key absent
// from the profile sets the count to 0 instead of keeping the last one.
void ScoreCounter::Refresh(bool reset, const ServerProfileData& data) {
    (void)reset;
    count_ = data.GetInt32(GetItemKey("count"), 0);
}

void GameCounters::InitComponent(GameCounterInfo* item, GameCounter* component) {
    // The item is set before Init runs, so an override of Init can already use `info` and
    // GetItemKey.
    component->info = Engine::Ref<GameCounterInfo>(item);
    component->Init();
}

Engine::Ref<GameCounter> GameCountersUtils::GetCounter(const GameCounterInfo* info) {
    if (info == nullptr) return {};
    return Engine::Ref<GameCounter>(DBItemsManager<GameCounterInfo, GameCounter>::GetComponent(info));
}

// A null item ends like a missing counter, since GetCounter returns an empty reference for both.
int32_t GameCountersUtils::GetCount(const GameCounterInfo* info) { return GetCounter(info)->count(); }

void GameCounter::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GameCounter>(module, "Corvel.Brolt.GameCounter").Base<SyncComponent>();
}

void ScoreCounter::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ScoreCounter>(module, "Corvel.Brolt.ScoreCounter").Base<GameCounter>();
}

void GameCounters::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GameCounters>(module, "Corvel.Brolt.GameCounters").Base<Engine::Behaviour>();
}

void RegisterGameCounterTypes() {
    RegisterEconomyServiceTypes();
    Engine::Reflect::Registry::RegisterLibrary("Corvel.GameCounters", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        GameCounter::DescribeType(brolt);
        ScoreCounter::DescribeType(brolt);
        GameCounters::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
