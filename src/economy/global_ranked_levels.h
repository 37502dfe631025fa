#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "economy/playable_module.h"
#include "server/profile_data.h"
#include "server/profile_lockers.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class GameLeaderboardInfo;

// One ranked race level; its unlock conditions gate it.
class GlobalRankedLevelInfo : public DB::DBItem, public ILockable, public IPlayableInfo {
public:
    std::vector<ItemLockData> _lockItems;

    const std::string& name() const override { return DB::DBItem::name(); }
    const std::vector<ItemLockData>& lockItems() const override { return _lockItems; }
    // The GlobalRankedLevels module, or none.
    IPlayableModuleBase* GetModule() const override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// A ranked level's entry: playable while its conditions hold, gated by the level itself.
class GlobalRankedLevelEntry : public DBItemEntry<GlobalRankedLevelInfo>, public IPlayableBaseEntry {
public:
    using DBItemEntry<GlobalRankedLevelInfo>::DBItemEntry;

    Engine::Ref<GlobalRankedLevelInfo> item() const { return ItemEntry<GlobalRankedLevelInfo>::info; }
    int32_t index() const { return 0; }

    const IPlayableInfo* info() const override { return item().get(); }
    bool canPlay() const override { return LocakableUtils::IsUnlocked(item().get()); }
    int32_t minBikePower() const override { return 0; }
    std::string title() const override;
    const ILockable* lockSource() const override { return item().get(); }
};

// The module of ranked online races: one entry per ranked level item, in registry order.
class GlobalRankedLevels : public PlayableModule<GlobalRankedLevelInfo, GlobalRankedLevelEntry> {
public:
    // Shown on the global rating screen.
    std::vector<Engine::Ref<GameLeaderboardInfo>> leaderboards;

    void Init() override;
    // Ranked levels keep no state of the player.
    void Reload(bool reset, const ServerProfileData& data) override {
        (void)reset;
        (void)data;
    }

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
