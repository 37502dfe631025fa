/*
 * Evaluates unlock conditions and announces items that become completed. ProfileLockers makes a
 * ProfileLocker for the locker items at Awake and looks them up whenever a condition is tested;
 * LocakableUtils reaches that module for callers that hold no pointer to it. ProfileCompletedItems
 * works apart from this: Awake gathers the completable items, a Reload with reset lists those
 * still open, and later reloads announce the ones completed since. Awake must run first in both
 * modules, because the lookups read what it gathers.
 */
#include "server/profile_lockers.h"

#include <sstream>

#include "app/app_modules.h"
#include "app/db/db_resources.h"
#include "app/db/json_db_item_utils.h"
#include "core/json/json_list.h"
#include "core/json/json_values_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "engine/resources/data_asset.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

void ItemLockData::Decode(Json::JsonView jsonObject) {
    if (!jsonObject) return;  // a list entry that is no object is a condition on nothing
    lockerInfo = DB::JsonDBItemUtils::GetDBItem<ProfileLockerInfo>(jsonObject, "lock");
    item = DB::JsonDBItemUtils::GetDBItem<DB::DBItem>(jsonObject, "item");
    count = Json::JsonValuesUtils::GetInt32(jsonObject, "count", 0);
}

void LockData::Decode(Json::JsonView jsonObject) {
    // Cleared before any early return, so a missing or malformed list leaves no conditions from an
    // earlier decode. An empty list counts as unlocked in IsItemUnlocked.
    _lockItems.clear();
    if (!jsonObject) return;
    const Engine::Any* list = jsonObject->Get("lockItems");
    Json::JsonListView view;
    if (list == nullptr || !Json::JsonListView::TryFrom(*list, view)) return;
    for (int32_t i = 0; i < view.Count(); ++i) {
        const Engine::Any entry = view.Get(i);
        ItemLockData data;
        data.Decode(Json::AsJsonObject(entry));
        // Entries that are no objects are added too, with no locker set. In a list of three where
        // the second is a plain number, that second condition does not hold and keeps the whole
        // thing locked.
        _lockItems.push_back(std::move(data));
    }
}

void ProfileLockers::Awake() {
    for (const Engine::Ref<ProfileLockerInfo>& info : DB::DBList::GetItems<ProfileLockerInfo>()) {
        if (!info) continue;
        Engine::Ref<ProfileLocker> locker = DB::DBUtils::InstantiateTemplate<ProfileLocker>(info.get(), &transform());
        // The key is the address of the locker item, so lookups go by identity and not by name. An
        // item whose template gives no locker gets no entry, and GetLocker returns null for it.
        if (locker) _lockers[info.get()] = locker;
    }
    _items.clear();
    for (const Engine::Ref<DB::IDBItem>& item : DB::DBList::GetItems()) {
        // The cast picks out database items that also implement ILockable, whatever their concrete
        // class.
        if (dynamic_cast<const ILockable*>(item.get()) != nullptr) _items.push_back(item);
    }
}

ProfileLocker* ProfileLockers::GetLocker(const ProfileLockerInfo* info) const {
    auto it = _lockers.find(info);
    return it == _lockers.end() ? nullptr : it->second.get();
}

int32_t ProfileLockers::GetCurrentProgress(const ProfileLockerInfo* lockerInfo, const DB::DBItem* item) {
    ProfileLocker* locker = GetLocker(lockerInfo);
    // A kind without a locker reads as no progress, here without a log entry.
    return locker ? locker->GetCurrentProgress(item) : 0;
}

bool ProfileLockers::IsLockItemCompleted(const ItemLockData& data) {
    const ProfileLockerInfo* info = data.lockerInfo.get();
    ProfileLocker* locker = GetLocker(info);
    if (locker == nullptr) {
        // insert().second is true only the first time a pointer is added. Null is a valid member
        // of the set, so locks that name no locker share a single report.
        if (_reportedMissing.insert(info).second) {
            Engine::Log::Error(info ? "No profile locker for " + info->name()
                                    : std::string("A lock names no locker item"));
        }
        return false;
    }
    const bool reached = locker->GetCurrentProgress(data.item.get()) >= data.count;
    // The comparison acts as an exclusive or. With count 5, progress 5 holds for a plain locker
    // and fails for an inverse one; progress 4 gives the opposite. info cannot be null here, since
    // Awake stores no null keys.
    return reached != info->inverse;
}

bool ProfileLockers::IsItemUnlocked(const std::vector<ItemLockData>& conditions) {
    // Stops at the first condition that fails; an empty list passes.
    for (const ItemLockData& condition : conditions) {
        if (!IsLockItemCompleted(condition)) return false;
    }
    return true;
}

bool LocakableUtils::IsUnlocked(const ILockable* lockable) {
    // A null lockable is locked, unlike one with an empty condition list.
    if (lockable == nullptr) return false;
    return IsUnlocked(lockable->lockItems());
}

bool LocakableUtils::IsUnlocked(const std::vector<ItemLockData>& conditions) {
    ProfileLockers* lockers = AppModules::GetInstance<ProfileLockers>();
    // Without the module even an empty condition list reads as locked.
    return lockers != nullptr && lockers->IsItemUnlocked(conditions);
}

void ProfileCompletedItems::Awake() {
    _completableItems.clear();
    _items.clear();
    std::ostringstream listed;
    for (const Engine::Ref<DB::IDBItem>& item : DB::DBList::GetItems()) {
        const auto* completable = dynamic_cast<const ICompletable*>(item.get());
        if (completable == nullptr) continue;
        _held.push_back(item);
        // The entry is fetched once and shared from then on, so Reload sees later progress through
        // the same object. It may be null, which Reload checks before listing it.
        _completableItems.emplace_back(completable, completable->GetEntry());
        _items.push_back(completable);
        listed << "\n" << completable->name();
    }
    Engine::Log::Info(Engine::Format("Completable items: {0}", listed.str()));
}

std::shared_ptr<ICompletableEntry> ProfileCompletedItems::GetEntry(const ICompletable* item) const {
    for (const auto& [info, entry] : _completableItems) {
        if (info == item) return entry;
    }
    return nullptr;
}

void ProfileCompletedItems::Reload(bool reset, const ServerProfileData&) {
    if (reset) {
        _uncompletedCache.clear();
        for (const auto& [info, entry] : _completableItems) {
            // Only entries open at the reset are listed, which is why older completions stay
            // silent.
            if (entry && !entry->completed()) _uncompletedCache.push_back(entry);
        }
    }
    // Handlers may reload anything: announce from a copy, then drop what is completed.
    const std::vector<std::shared_ptr<ICompletableEntry>> cache = _uncompletedCache;
    for (const auto& entry : cache) {
        if (!entry->completed()) continue;
        const ICompletable* item = entry->info();
        Engine::Log::Info(Engine::Format("Item completed: {0}", item ? item->name() : std::string("null")));
        itemCompleted.Invoke(item);
    }
    // Dropping completed entries is what makes an announcement happen once; if they stayed, each
    // later reload would invoke the event for them again.
    std::erase_if(_uncompletedCache,
                  [](const std::shared_ptr<ICompletableEntry>& entry) { return entry->completed(); });
}

void ItemLockData::DescribeType(Reflect::Module& module) {
    module.Struct<ItemLockData>("Corvel.Brolt.ItemLockData")
        .Field("item", &ItemLockData::item)
        .Field("lockerInfo", &ItemLockData::lockerInfo)
        .Field("count", &ItemLockData::count);
}

void GameLockerInfo::DescribeType(Reflect::Module& module) {
    // The field is registered as "lockItems", the same name that LockData::Decode reads from JSON.
    Engine::AssetClass<GameLockerInfo>(module, "Corvel.Brolt.GameLockerInfo")
        .Base<DB::DBItem>()
        .Field("lockItems", &GameLockerInfo::_lockItems);
}

void ProfileLockerInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<ProfileLockerInfo>(module, "Corvel.Brolt.ProfileLockerInfo")
        .Base<DB::DBItem>()
        .Field("inverse", &ProfileLockerInfo::inverse);
}

void ProfileLocker::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<ProfileLocker>(module, "Corvel.Brolt.ProfileLocker").Base<Engine::Behaviour>();
}

void ProfileLockers::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<ProfileLockers>(module, "Corvel.Brolt.ProfileLockers").Base<Engine::Behaviour>();
}

void ProfileCompletedItems::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<ProfileCompletedItems>(module, "Corvel.Brolt.ProfileCompletedItems")
        .Base<Engine::Behaviour>();
}

}  // namespace Corvel::Brolt
