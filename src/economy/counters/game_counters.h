#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "economy/counters/game_counter_info.h"
#include "economy/counters/sync_component.h"
#include "engine/core/ref.h"
#include "engine/lang/date_time.h"
#include "engine/lang/errors.h"
#include "engine/lang/event.h"
#include "server/db_items_manager.h"
#include "server/profile_data.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A counter fed from the profile; one per counter item, made by the counters module. It
// never changes by itself: it mirrors the profile and the server-synchronised clock.
class GameCounter : public SyncComponent {
public:
    // The item this counter was cloned for.
    Engine::Ref<GameCounterInfo> info;

    static inline Engine::Event<Engine::Ref<GameCounterInfo>> counterChanged;

    void Load(const ServerProfileData& data) override { Refresh(true, data); }
    void Reload(const ServerProfileData& data) override { Refresh(false, data); }
    virtual int32_t count() const = 0;
    // Builds the counter's profile keys, once, so that reloads build no text.
    virtual void Init() {}
    virtual void Refresh(bool reset, const ServerProfileData& data) = 0;

    // Raises `counterChanged` with `info`; no other operation does.
    void Changed() { counterChanged.Invoke(info); }

    // The item's name, "@" and the key: where the counter's values sit in the profile.
    std::string GetItemKey(std::string_view key) const;

    static void DescribeType(Engine::Reflect::Module& module);
};

// One stored integer, the profile's "<item>@count" (default 0) on every load and reload.
class ScoreCounter : public GameCounter {
public:
    int32_t count() const override { return count_; }
    void Init() override;
    void Refresh(bool reset, const ServerProfileData& data) override;

    static void DescribeType(Engine::Reflect::Module& module);

private:
    int32_t count_ = 0;
    std::string countKey_;
};

// A number of uses that refills to its maximum `refreshCooldown` seconds after the last
// refill, one use at most every `usageCooldown` seconds.
class RefreshableGameCounter : public GameCounter {
public:
    int32_t max() const;
    float lastRefreshElapsedSeconds() const;
    float lastUsageElapsedSeconds() const;
    bool refreshed() const;
    bool empty() const { return count() <= 0; }
    int32_t count() const override;
    float secondsToNextAttempt() const;

    void Init() override;
    void Refresh(bool reset, const ServerProfileData& data) override;

    static void DescribeType(Engine::Reflect::Module& module);

private:
    const RefreshableGameCounterInfo* refreshableInfo() const;

    Engine::DateTime lastUsage_ = Engine::DateTime::MinValue;
    int32_t count_ = 0;
    Engine::DateTime refreshTime_ = Engine::DateTime::MinValue;
    std::string lastUsageKey_;
    std::string countKey_;
    std::string refreshTimeKey_;
    // Set while `max` asks `customMax`, so that a chain that comes back is cut.
    mutable bool inMax_ = false;
};

// Played seconds: the profile's value under `key` at the login, counting on with the
// server clock; later reloads do not resynchronise it.
class GameTimeLengthCounter : public GameCounter {
public:
    // The whole profile key of the value.
    std::string key;

    int32_t seconds() const;
    int32_t minutes() const { return seconds() / 60; }
    int32_t hours() const { return seconds() / 3600; }
    int32_t count() const override { return seconds(); }
    void Refresh(bool reset, const ServerProfileData& data) override;

    static void DescribeType(Engine::Reflect::Module& module);

private:
    int32_t syncCount_ = 0;
    Engine::DateTime syncTime_ = Engine::DateTime::MinValue;
};

// The fixed count of its item.
class GameCounterConstant : public GameCounter {
public:
    int32_t count() const override;
    void Refresh(bool, const ServerProfileData&) override {}

    static void DescribeType(Engine::Reflect::Module& module);
};

// The counters module: clones every counter item's template under itself and feeds the
// counters from the profile.
class GameCounters : public SyncDBItemsManager<GameCounterInfo, GameCounter> {
public:
    using SyncDBItemsManager<GameCounterInfo, GameCounter>::Reload;
    static GameCounters* instance();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void InitComponent(GameCounterInfo* item, GameCounter* component) override;
    // As the base, over a walk list kept between reloads: a reload allocates nothing.
    void Reload(const ServerProfileData& data) override;

private:
    std::vector<Engine::Ref<GameCounter>> walk_;
    bool walking_ = false;
};

class GameCountersUtils {
public:
    GameCountersUtils() = delete;

    // The counter registered for the item, or none.
    static Engine::Ref<GameCounter> GetCounter(const GameCounterInfo* info);
    // The same, typed; a counter of another class is a configuration error
    // (InvalidCastException).
    template <typename T>
    static Engine::Ref<T> GetCounter(const GameCounterInfo* info) {
        Engine::Ref<GameCounter> counter = GetCounter(info);
        if (!counter) return {};
        T* typed = dynamic_cast<T*>(counter.get());
        if (typed == nullptr) throw Engine::InvalidCastException();
        return Engine::Ref<T>(typed);
    }
    // The count of the item's counter; 0, with "No counter for item {0}" logged once per
    // item, when it has none.
    static int32_t GetCount(const GameCounterInfo* info);
    // Forgets which items were reported (tests).
    static void ResetReported();

private:
    static inline std::unordered_set<std::string> reported_;
};

// The common value scale of currencies.
class GameBalance {
public:
    GameBalance() = delete;

    // The currency's `absoluteRatio`; 0 for none.
    static float GetBalance(const GameCurrencyInfo* currency);
    // count / ratio; 0, with an error naming the currency, for none or a ratio of 0 or below
    // (a float beyond int range would make the callers' whole-unit casts undefined).
    static float GetAbsoluteCount(const GameCurrencyInfo* currency, int32_t count);
    // count / from's ratio × to's ratio; 0 and an error when `from` cannot divide.
    static float Convert(int32_t count, const GameCurrencyInfo* from, const GameCurrencyInfo* to);
};

// The registration block of the counters (a second call does nothing).
void RegisterGameCounterTypes();

}  // namespace Corvel::Brolt
