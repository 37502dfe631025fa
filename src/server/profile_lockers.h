#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "app/db/db_item.h"
#include "core/json/json_object.h"
#include "economy/prices/payment_data.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"
#include "server/i_unique.h"
#include "server/profile_data.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class ProfileLockerInfo;

// One unlock condition: the progress of `lockerInfo`'s kind on `item` reaches `count`.
// Stored by value in data items and decoded from server data
// ({"lock": locker item name, "item": item name, "count": n}).
struct ItemLockData {
    Engine::Ref<DB::DBItem> item;
    Engine::Ref<ProfileLockerInfo> lockerInfo;
    int32_t count = 0;

    void Decode(Json::JsonView jsonObject);
    static void DescribeType(Engine::Reflect::Module& module);
};

// A thing that unlocks when all its conditions hold.
class ILockable {
public:
    virtual ~ILockable() = default;
    virtual const std::vector<ItemLockData>& lockItems() const = 0;
};

// Conditions the server sends ({"lockItems": [...]}).
struct LockData : public ILockable {
    std::vector<ItemLockData> _lockItems;

    const std::vector<ItemLockData>& lockItems() const override { return _lockItems; }
    void Decode(Json::JsonView jsonObject);
};

// A named set of conditions screens can test.
class GameLockerInfo : public DB::DBItem, public ILockable {
public:
    std::vector<ItemLockData> _lockItems;
    const std::vector<ItemLockData>& lockItems() const override { return _lockItems; }
    static void DescribeType(Engine::Reflect::Module& module);
};

// A kind of progress; its template carries the ProfileLocker that measures it. With
// `inverse` a condition holds while the progress stays below the count.
class ProfileLockerInfo : public DB::DBItem {
public:
    bool inverse = false;
    static void DescribeType(Engine::Reflect::Module& module);
};

// Measures one kind of progress of the player.
class ProfileLocker : public Engine::Behaviour {
public:
    static void DescribeType(Engine::Reflect::Module& module);
    virtual int32_t GetCurrentProgress(const DB::DBItem* item) = 0;
    virtual const std::type_info& GetTargetType() const { return typeid(DB::DBItem); }
};

// The module that evaluates unlock conditions against the profile.
class ProfileLockers : public Engine::Behaviour {
public:
    static void DescribeType(Engine::Reflect::Module& module);

    const std::vector<Engine::Ref<DB::IDBItem>>& items() const { return _items; }

    ProfileLocker* GetLocker(const ProfileLockerInfo* info) const;
    int32_t GetCurrentProgress(const ProfileLockerInfo* lockerInfo, const DB::DBItem* item);
    // A condition whose kind has no locker (or names none) does not hold, so the thing
    // stays locked; that is logged once per locker item.
    bool IsLockItemCompleted(const ItemLockData& data);
    bool IsLockItemUncompleted(const ItemLockData& data) { return !IsLockItemCompleted(data); }
    bool IsItemUnlocked(const ILockable& lockable) { return IsItemUnlocked(lockable.lockItems()); }
    bool IsItemUnlocked(const std::vector<ItemLockData>& conditions);
    bool IsItemLocked(const ILockable& lockable) { return !IsItemUnlocked(lockable); }

protected:
    void Awake() override;

private:
    std::unordered_map<const ProfileLockerInfo*, Engine::Ref<ProfileLocker>> _lockers;
    std::vector<Engine::Ref<DB::IDBItem>> _items;
    std::set<const ProfileLockerInfo*> _reportedMissing;
};

// The module's answers for anyone; locked for everything when no module is installed.
class LocakableUtils {
public:
    LocakableUtils() = delete;
    static bool IsUnlocked(const ILockable* lockable);
    static bool IsUnlocked(const std::vector<ItemLockData>& conditions);
    static bool IsLocked(const ILockable* lockable) { return !IsUnlocked(lockable); }
};

// Announces an item once, at the first reload after it became completed; items completed
// before a login are not announced.
class ProfileCompletedItems : public Engine::Behaviour, public IProfileLoader {
public:
    static void DescribeType(Engine::Reflect::Module& module);

    static inline Engine::Event<const ICompletable*> itemCompleted;

    const std::vector<const ICompletable*>& items() const { return _items; }
    std::shared_ptr<ICompletableEntry> GetEntry(const ICompletable* item) const;
    void Reload(bool reset, const ServerProfileData& data) override;

protected:
    void Awake() override;

private:
    std::vector<std::pair<const ICompletable*, std::shared_ptr<ICompletableEntry>>> _completableItems;
    std::vector<std::shared_ptr<ICompletableEntry>> _uncompletedCache;
    std::vector<const ICompletable*> _items;
    // The items stay alive while the registry holds them; these keep them for the module.
    std::vector<Engine::Ref<DB::IDBItem>> _held;
};

}  // namespace Corvel::Brolt
