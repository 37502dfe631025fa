/*
 * Keeps the game's counters in step with the player's profile and works out the current count of
 * each. Init has to run before the first Refresh, because it builds the keys that Refresh reads
 * by; after that, Load and Reload both end in Refresh. Time-based counts are worked out at the
 * moment of the call from stored dates and the server clock, so they can change between two
 * reloads. GetCount leads from an item to its counter, and a refreshable counter uses it in turn
 * when its maximum is the count of another item. The currency arithmetic near the end needs no
 * profile, just the ratios of the items.
 */
#include "economy/counters/game_counters.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/security/sync_time.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"

namespace Corvel::Brolt {

namespace {

// Seconds from a stored date to the server clock's now. The default date lies far in the
// past, which reads as "long ago".
float ElapsedSince(const Engine::DateTime& time) { return SyncTime::GetElapsedSeconds(time); }

}  // namespace

// Without an item the name part is empty, so a key built before `info` is set belongs to no
// counter.
std::string GameCounter::GetItemKey(std::string_view key) const {
    return ServerProfileData::GetKey(info ? info->name() : std::string(), key);
}

void ScoreCounter::Init() { countKey_ = GetItemKey("count"); }

// Load and reload read the same value, so `reset` makes no difference. A count missing from the
// profile goes back to 0 and does not keep its old value.
void ScoreCounter::Refresh(bool reset, const ServerProfileData& data) {
    (void)reset;
    count_ = data.GetInt32(countKey_, 0);
}

// Null when there is no item or it is of another class; each caller has its own answer for that.
const RefreshableGameCounterInfo* RefreshableGameCounter::refreshableInfo() const {
    return dynamic_cast<const RefreshableGameCounterInfo*>(info.get());
}

void RefreshableGameCounter::Init() {
    lastUsageKey_ = GetItemKey("lastUsage");
    countKey_ = GetItemKey("count");
    refreshTimeKey_ = GetItemKey("refreshTime");
}

void RefreshableGameCounter::Refresh(bool reset, const ServerProfileData& data) {
    (void)reset;
    // With no stored dates both waits count as long over, so a counter the profile knows nothing
    // about starts full, not at its stored 0.
    lastUsage_ = data.GetDateTime(lastUsageKey_, Engine::DateTime::MinValue);
    count_ = data.GetInt32(countKey_, 0);
    refreshTime_ = data.GetDateTime(refreshTimeKey_, Engine::DateTime::MinValue);
}

// The item's own `max`, or the count of `customMax` when that is set. If A takes its maximum from
// B and B from A, with both due for a refill, A asks B, B asks A again, and the second call on A
// finds `inMax_` set and answers with A's plain `max`.
int32_t RefreshableGameCounter::max() const {
    const RefreshableGameCounterInfo* item = refreshableInfo();
    if (item == nullptr) return 0;
    if (!item->customMax) return item->max;
    if (inMax_) {
        // Returns before the guard below exists, so the inner call leaves the flag for the outer
        // call to clear.
        Engine::Log::Error("The maximum of counter " + item->name() + " depends on itself");
        return item->max;
    }
    inMax_ = true;
    // Clears the flag on every way out, an exception included; a flag left set would make each
    // later call report a loop.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{inMax_};
    return GameCountersUtils::GetCount(item->customMax.get());
}

float RefreshableGameCounter::lastRefreshElapsedSeconds() const { return ElapsedSince(refreshTime_); }

float RefreshableGameCounter::lastUsageElapsedSeconds() const { return ElapsedSince(lastUsage_); }

// The comparison includes the limit: with a cooldown of 3600, exactly 3600 seconds counts as
// refreshed. Without an item the cooldown is 0.
bool RefreshableGameCounter::refreshed() const {
    const RefreshableGameCounterInfo* item = refreshableInfo();
    return lastRefreshElapsedSeconds() >= (item ? item->refreshCooldown : 0.0F);
}

// A refill is derived here and not written to `count_`. With a maximum of 5, a stored 1 and a
// cooldown of 3600, this gives 1 at 3599 seconds and 5 from 3600 on, without a reload.
int32_t RefreshableGameCounter::count() const { return refreshed() ? max() : count_; }

float RefreshableGameCounter::secondsToNextAttempt() const {
    const RefreshableGameCounterInfo* item = refreshableInfo();
    if (item == nullptr) return 0;
    // An empty counter waits for the refill, any other for the pause between uses. With cooldowns
    // of 3600 and 30, a refill 600 seconds ago and a use 10 seconds ago, that is 3000 when empty
    // and 20 otherwise.
    const float left = count() <= 0 ? item->refreshCooldown - lastRefreshElapsedSeconds()
                                    : item->usageCooldown - lastUsageElapsedSeconds();
    return std::max(left, 0.0F);
}

void GameTimeLengthCounter::Refresh(bool reset, const ServerProfileData& data) {
    if (!reset) return;
    // Time and count are taken as a pair, since `seconds` adds the time elapsed from this moment
    // to this very count.
    syncTime_ = SyncTime::serverTimer().now();
    syncCount_ = data.GetInt32(key, 0);
}

int32_t GameTimeLengthCounter::seconds() const {
    // Before the first load there is no start to count from, and the time since the default date
    // would swamp the result.
    if (syncTime_ == Engine::DateTime::MinValue) return syncCount_;
    // Worked out wide and kept in int range: a float beyond it has no defined int.
    const double total = static_cast<double>(syncCount_) + std::trunc(static_cast<double>(ElapsedSince(syncTime_)));
    // A double holds both int limits exactly; a float would round the upper one up, out of range.
    // In normal use, 100 stored seconds and 90.7 elapsed give 190.
    const double top = static_cast<double>(std::numeric_limits<int32_t>::max());
    const double bottom = static_cast<double>(std::numeric_limits<int32_t>::min());
    return static_cast<int32_t>(std::clamp(total, bottom, top));
}

int32_t GameCounterConstant::count() const {
    const auto* item = dynamic_cast<const GameCounterConstantInfo*>(info.get());
    return item ? item->count : 0;
}

// Null when no manager is there or it is of another class.
GameCounters* GameCounters::instance() {
    return dynamic_cast<GameCounters*>(DBItemsManager<GameCounterInfo, GameCounter>::manager());
}

void GameCounters::Reload(const ServerProfileData& data) {
    // A counter's reload may reach back here (a binding reloading the profile): that walk
    // takes a copy of its own, as the base does.
    if (walking_) {
        // The outer loop is still stepping through `walk_`, so a nested reload must not refill it.
        SyncDBItemsManager<GameCounterInfo, GameCounter>::Reload(data);
        return;
    }
    walking_ = true;
    // Built before the list is filled, so a reload that throws still resets the flag and drops the
    // handles. Its own reference keeps the module alive until then, and clearing the vector keeps
    // its capacity for the next reload.
    struct Done {
        Engine::Ref<GameCounters> self;
        ~Done() {
            if (!self) return;
            self->walking_ = false;
            self->walk_.clear();
        }
    } done{Engine::Ref<GameCounters>(this)};
    // Handles, not references: a counter's reload may destroy another.
    walk_.assign(components().begin(), components().end());
    for (size_t i = 0; i < walk_.size(); ++i) {
        // Tested when its turn comes, since a counter reloaded earlier in the walk may have
        // destroyed this one.
        if (walk_[i]) walk_[i]->Reload(data);
    }
}

// The item goes in first: Init builds the keys from its name.
void GameCounters::InitComponent(GameCounterInfo* item, GameCounter* component) {
    component->info = Engine::Ref<GameCounterInfo>(item);
    component->Init();
}

Engine::Ref<GameCounter> GameCountersUtils::GetCounter(const GameCounterInfo* info) {
    if (info == nullptr) return {};
    return Engine::Ref<GameCounter>(DBItemsManager<GameCounterInfo, GameCounter>::GetComponent(info));
}

int32_t GameCountersUtils::GetCount(const GameCounterInfo* info) {
    const Engine::Ref<GameCounter> counter = GetCounter(info);
    if (counter) return counter->count();
    const std::string name = info ? info->name() : std::string();
    // The insert succeeds just the first time a name is seen, which limits the log to one line per
    // item. A null item is reported under the empty name.
    if (reported_.insert(name).second) Engine::Log::Error("No counter for item " + name);
    return 0;
}

void GameCountersUtils::ResetReported() { reported_.clear(); }

float GameBalance::GetBalance(const GameCurrencyInfo* currency) { return currency ? currency->absoluteRatio : 0.0F; }

namespace {

// Written as "above 0" so that a ratio that is not a number fails too. Unlike a missing counter,
// this is logged at each call.
bool CanDivideBy(const GameCurrencyInfo* currency) {
    if (currency != nullptr && currency->absoluteRatio > 0) return true;
    Engine::Log::Error("No value ratio for currency " + (currency ? currency->name() : std::string("(none)")));
    return false;
}

}  // namespace

// With a ratio of 10, a count of 250 is worth 25.
float GameBalance::GetAbsoluteCount(const GameCurrencyInfo* currency, int32_t count) {
    if (!CanDivideBy(currency)) return 0;
    return static_cast<float>(count) / GetBalance(currency);
}

// Goes through the common scale: 250 at a ratio of 10 is 25, which at a target ratio of 4 makes
// 100. A missing target gives 0 without an error, as its ratio is just multiplied by.
float GameBalance::Convert(int32_t count, const GameCurrencyInfo* from, const GameCurrencyInfo* to) {
    if (!CanDivideBy(from)) return 0;
    return static_cast<float>(count) / GetBalance(from) * GetBalance(to);
}

// `count` is virtual, so this one property reads the override of whichever counter it is used on,
// and derived classes need not describe it again.
void GameCounter::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GameCounter>(module, "Corvel.Brolt.GameCounter")
        .Base<SyncComponent>()
        .Property("count", &GameCounter::count)
        .Method("Changed", &GameCounter::Changed);
}

void ScoreCounter::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ScoreCounter>(module, "Corvel.Brolt.ScoreCounter").Base<GameCounter>();
}

void RefreshableGameCounter::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RefreshableGameCounter>(module, "Corvel.Brolt.RefreshableGameCounter")
        .Base<GameCounter>()
        .Property("max", &RefreshableGameCounter::max)
        .Property("lastRefreshElapsedSeconds", &RefreshableGameCounter::lastRefreshElapsedSeconds)
        .Property("lastUsageElapsedSeconds", &RefreshableGameCounter::lastUsageElapsedSeconds)
        .Property("refreshed", &RefreshableGameCounter::refreshed)
        .Property("empty", &RefreshableGameCounter::empty)
        .Property("secondsToNextAttempt", &RefreshableGameCounter::secondsToNextAttempt);
}

void GameTimeLengthCounter::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GameTimeLengthCounter>(module, "Corvel.Brolt.GameTimeLengthCounter")
        .Base<GameCounter>()
        .Field("key", &GameTimeLengthCounter::key)
        .Property("seconds", &GameTimeLengthCounter::seconds)
        .Property("minutes", &GameTimeLengthCounter::minutes)
        .Property("hours", &GameTimeLengthCounter::hours);
}

void GameCounterConstant::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GameCounterConstant>(module, "Corvel.Brolt.GameCounterConstant").Base<GameCounter>();
}

// Described with Behaviour as its base; the manager template in between does not appear in the
// reflected hierarchy.
void GameCounters::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GameCounters>(module, "Corvel.Brolt.GameCounters").Base<Engine::Behaviour>();
}

// Each counter class is described after the base it names, so a new one belongs below its own
// base.
void RegisterGameCounterTypes() {
    RegisterEconomyServiceTypes();
    Engine::Reflect::Registry::RegisterLibrary("Corvel.GameCounters", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        GameCounter::DescribeType(brolt);
        ScoreCounter::DescribeType(brolt);
        RefreshableGameCounter::DescribeType(brolt);
        GameTimeLengthCounter::DescribeType(brolt);
        GameCounterConstant::DescribeType(brolt);
        GameCounters::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
