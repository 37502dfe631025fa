#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "app/stores/db_store.h"
#include "economy/playable_module.h"
#include "economy/prices/payment_data.h"
#include "engine/core/ref.h"
#include "server/profile_data.h"
#include "server/profile_lockers.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class Tutorial;

// One tutorial level: a race whose completion the game server records; its unlock
// conditions gate it.
class TutorialLevelInfo : public DB::DBItem, public ICompletable, public ILockable, public IPlayableInfo {
public:
    std::vector<ItemLockData> _lockItems;

    const std::string& name() const override { return DB::DBItem::name(); }
    const std::vector<ItemLockData>& lockItems() const override { return _lockItems; }
    // The Tutorial module of the module registry, or none.
    IPlayableModuleBase* GetModule() const override;
    // The module's entry for this level; none without the module.
    std::shared_ptr<ICompletableEntry> GetEntry() const override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// A tutorial level's entry: completed as the profile says, playable while unlocked and not
// completed. Its completion is read through `completion()`, since the completable and the
// playable entry both name `info` with their own types.
class TutorialLevelEntry : public DBItemEntry<TutorialLevelInfo>, public IPlayableBaseEntry {
public:
    explicit TutorialLevelEntry(Engine::Ref<TutorialLevelInfo> level)
        : DBItemEntry<TutorialLevelInfo>(std::move(level)), _completion(*this) {}
    TutorialLevelEntry(const TutorialLevelEntry&) = delete;
    TutorialLevelEntry& operator=(const TutorialLevelEntry&) = delete;

    Engine::Ref<TutorialLevelInfo> item() const { return ItemEntry<TutorialLevelInfo>::info; }
    int32_t index() const { return 0; }
    bool completed() const { return _completed; }
    void set_completed(bool value) { _completed = value; }

    const IPlayableInfo* info() const override { return item().get(); }
    bool canPlay() const override;
    int32_t minBikePower() const override { return 0; }
    std::string title() const override;
    const ILockable* lockSource() const override { return item().get(); }

    // The entry as a completable item's entry; lives as long as this entry.
    const ICompletableEntry& completion() const { return _completion; }
    ICompletableEntry& completion() { return _completion; }

    static void DescribeType(Engine::Reflect::Module& module);

private:
    class Completion final : public ICompletableEntry {
    public:
        explicit Completion(const TutorialLevelEntry& owner) : _owner(owner) {}
        const ICompletable* info() const override { return _owner.item().get(); }
        bool completed() const override { return _owner._completed; }

    private:
        const TutorialLevelEntry& _owner;
    };

    bool _completed = false;
    Completion _completion;
};

// A tutorial hint: how often it may be shown. Its count lives in the local store the item
// names.
class TutorialActionInfo : public DB::DBItemWithStorage {
public:
    int32_t maxUsageCount = 1;

    static void DescribeType(Engine::Reflect::Module& module);
};

// How often a hint was shown on this device.
class TutorialActionEntry : public DBItemEntry<TutorialActionInfo> {
public:
    using DBItemEntry<TutorialActionInfo>::DBItemEntry;

    int32_t currentUsageCount = 0;

    Engine::Ref<TutorialActionInfo> item() const { return ItemEntry<TutorialActionInfo>::info; }
    bool canUse() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The tutorial's level state and hint counts. Levels follow the server's profile at every
// reload; hint counts come from the local stores at every reload and settings wipe, and are
// written back at once.
class Tutorial : public PlayableModule<TutorialLevelInfo, TutorialLevelEntry> {
public:
    // The live tutorial module, or none (the race's exit asks without the registry).
    static Tutorial* instance() { return _instance.get(); }

    // The first level, in registry order, that is unlocked and not completed; none when there
    // is no such level. Virtual for the race's tests, which stand in a tutorial of their own.
    virtual const IPlayableInfo* currentTutorialLevel() const { return currentLevelInfo(); }
    const TutorialLevelInfo* currentLevelInfo() const;
    // Every unlocked level is completed (true when there are none).
    bool allLevelsCompleted() const;
    // Starts the race of the current level, forced; nothing without one.
    void StartNextTutorialLevel() { StartNextTutorialLevel({}); }
    // As above; `done` hears whether the race started (false at once without a level).
    virtual void StartNextTutorialLevel(std::function<void(bool)> done);

    std::shared_ptr<TutorialLevelEntry> GetLevelEntry(const TutorialLevelInfo* level) const;
    // None for a hint the module does not know.
    std::shared_ptr<TutorialActionEntry> GetActionEntry(const TutorialActionInfo* info) const;
    // Writes the count of every hint that was shown at all, each store at once.
    void SyncTutorialActions();
    // Writes one hint's count, its store at once.
    static void SaveActionEntry(const TutorialActionEntry& entry);

    void Init() override;
    void Reload(bool reset, const ServerProfileData& data) override;
    // The counts as the local stores hold them now.
    void LoadTutorialActions();

    const std::vector<std::pair<Engine::Ref<TutorialActionInfo>, std::shared_ptr<TutorialActionEntry>>>&
    tutorialActions() const {
        return _tutorialActions;
    }

    // Forgets the live instance (tests).
    static void Reset() { _instance = {}; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnReloadSettings() { LoadTutorialActions(); }

    // In registry order; few hints, so a list.
    std::vector<std::pair<Engine::Ref<TutorialActionInfo>, std::shared_ptr<TutorialActionEntry>>> _tutorialActions;

    static inline Engine::Ref<Tutorial> _instance;
};

}  // namespace Corvel::Brolt
