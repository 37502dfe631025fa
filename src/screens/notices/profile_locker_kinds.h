#pragma once

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/db/db_item.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "server/profile_lockers.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel {
class GUITextureInfo;
}

namespace Corvel::Brolt {

// 1 once the item's completion entry is completed.
class ProfileLockerCompleted : public ProfileLocker {
public:
    int32_t GetCurrentProgress(const DB::DBItem* item) override;
    const std::type_info& GetTargetType() const override;
    static void DescribeType(Engine::Reflect::Module& module);
};

// The count of the counter the item is.
class ProfileLockerGameCounter : public ProfileLocker {
public:
    int32_t GetCurrentProgress(const DB::DBItem* item) override;
    const std::type_info& GetTargetType() const override;
    static void DescribeType(Engine::Reflect::Module& module);
};

// 1 once the item's reward was collected: a completable item must be completed first, and
// an item that is no rewardable target never reaches 1.
class ProfileLockerRewarded : public ProfileLocker {
public:
    int32_t GetCurrentProgress(const DB::DBItem* item) override;
    const std::type_info& GetTargetType() const override;
    static void DescribeType(Engine::Reflect::Module& module);
};

// The text and icon a lock row shows for a condition of the locker beside it. Computed on
// every read.
class ProfileLockerViewFormat : public Engine::Behaviour {
public:
    // Taken from the node's data-item link when the component is created.
    Engine::Ref<ProfileLockerInfo> info;
    std::string iconKey = "Icon";
    bool hasTitle = false;
    bool iconFromItem = false;

    // The locker's "Lock" text with {0} the target's title and {1} the count; empty
    // without hasTitle.
    std::string GetTitle(const ItemLockData& data) const;
    // The `iconKey` sub-asset of the target (iconFromItem) or of the locker item.
    Engine::Ref<GUITextureInfo> GetIcon(const ItemLockData& data) const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
};

// A set of unlock conditions written in the scene, for scene data and flow guards.
class CheckLockItems : public Engine::Behaviour, public ILockable {
public:
    std::vector<ItemLockData> _lockItems;

    const std::vector<ItemLockData>& lockItems() const override { return _lockItems; }
    bool locked() const { return LocakableUtils::IsLocked(this); }
    bool unlocked() const { return LocakableUtils::IsUnlocked(this); }

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
