#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "economy/economy_services.h"
#include "engine/core/ref.h"
#include "server/db_items_manager.h"
#include "server/profile_data.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A counter fed from the profile; one per counter item, made by the counters module.
class GameCounter : public SyncComponent {
public:
    // The item this counter was cloned for.
    Engine::Ref<GameCounterInfo> info;

    void Load(const ServerProfileData& data) override { Refresh(true, data); }
    void Reload(const ServerProfileData& data) override { Refresh(false, data); }
    virtual int32_t count() const = 0;
    virtual void Init() {}
    virtual void Refresh(bool reset, const ServerProfileData& data) = 0;

    // The item's name, "@" and the key: where the counter's values sit in the profile.
    std::string GetItemKey(std::string_view key) const;

    static void DescribeType(Engine::Reflect::Module& module);
};

// One stored integer, the profile's "<item>@count" (default 0) on every load and reload.
class ScoreCounter : public GameCounter {
public:
    int32_t count() const override { return count_; }
    void Refresh(bool reset, const ServerProfileData& data) override;

    static void DescribeType(Engine::Reflect::Module& module);

private:
    int32_t count_ = 0;
};

// The counters module: clones every counter item's template under itself and feeds the
// counters from the profile.
class GameCounters : public SyncDBItemsManager<GameCounterInfo, GameCounter> {
public:
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void InitComponent(GameCounterInfo* item, GameCounter* component) override;
};

class GameCountersUtils {
public:
    GameCountersUtils() = delete;

    // The counter registered for the item, or none.
    static Engine::Ref<GameCounter> GetCounter(const GameCounterInfo* info);
    // The count of the item's counter; every counter item has one by configuration, so a
    // missing counter is the null-reference error.
    static int32_t GetCount(const GameCounterInfo* info);
};

// The registration block of the counters (a second call does nothing).
void RegisterGameCounterTypes();

}  // namespace Corvel::Brolt
