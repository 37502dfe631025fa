/*
 * Answers whether something has notices and how many, for targets that name a notice info.
 * GameNotices creates one notice object per info asset when it wakes and files it under that info.
 * A game notice covers a set, either database items of one type or the owned bike parts, and
 * passes each element to an item notice that it looked up in Init. GameNoticeableUtils leads from
 * a target to its game notice and turns every gap on the way into false or zero.
 */
#include "screens/notices/game_notices.h"

#include <memory>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_resources.h"
#include "bike/bike_part_data.h"
#include "bike/profile_bike.h"
#include "binding/delegates/member_target.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "engine/reflect/type.h"
#include "engine/resources/data_asset.h"
#include "utility/reflection/reflection_utils.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

// False until Init has found an item notice, and again if that notice is destroyed.
bool DBItemsNotice::updateByTime() const { return _notice && _notice->updateByTime(); }

// Stops at the first item with a notice, so it can be cheaper than asking for the count.
bool DBItemsNotice::HasNotices() {
    if (!_notice) return false;
    // Copied: a count may reach anything, the registry included.
    const std::vector<Engine::Ref<DB::IDBItem>> items = _items;
    // A local handle, since a call may replace the member or destroy the notice. It is tested
    // before each item for the second case.
    const Engine::Ref<ItemNotice> notice = _notice;
    for (const Engine::Ref<DB::IDBItem>& item : items) {
        if (!notice) return false;
        if (notice->HasNotices(Engine::Any(item))) return true;
    }
    return false;
}

// Adds up the counts of all items: 1, 0 and 2 give 3. If the notice disappears during the loop,
// the sum so far is returned, here 1 after two items.
int32_t DBItemsNotice::GetNoticesCount() {
    if (!_notice) return 0;
    const std::vector<Engine::Ref<DB::IDBItem>> items = _items;
    const Engine::Ref<ItemNotice> notice = _notice;
    int32_t count = 0;
    for (const Engine::Ref<DB::IDBItem>& item : items) {
        if (!notice) return count;
        count += notice->GetNoticesCount(Engine::Any(item));
    }
    return count;
}

// Rebuilds the item list from the database, so it can run again without doubling entries. The list
// is a snapshot: items that join the database later are not counted until the next Init.
void DBItemsNotice::Init(GameNotices& notices) {
    _items.clear();
    _notice = Engine::Ref<ItemNotice>(notices.GetItemNotice(_itemNoticeInfo.get()));
    const Reflect::Type* type = Reflection::ReflectionUtils::LoadType(_itemTypeName);
    // With an unknown type the list stays empty, so the notice reports nothing even though its
    // item notice was found.
    if (type == nullptr) {
        Engine::Log::Warning(Engine::Format("Unknown notice item type {0}", _itemTypeName),
                             Engine::Ref<Engine::Object>(this));
        return;
    }
    for (const Engine::Ref<DB::IDBItem>& item : DB::DBList::GetItems()) {
        if (!item) continue;
        // Compares the runtime type of the object behind the interface handle, so items of classes
        // derived from the named type are taken too.
        const Reflect::Type* itemType = Delegates::MemberTarget::RuntimeTypeOf(Engine::Any(item));
        if (itemType != nullptr && type->IsAssignableFrom(itemType)) _items.push_back(item);
    }
}

bool ProfileBikePartsNotice::updateByTime() const { return _notice && _notice->updateByTime(); }

namespace {

// The owned parts as they are now; none without the bike profile.
std::vector<std::shared_ptr<BikePartData>> OwnedParts() {
    const ProfileBike* bike = AppModules::GetInstance<ProfileBike>();
    return bike != nullptr ? bike->bikeParts() : std::vector<std::shared_ptr<BikePartData>>{};
}

}  // namespace

// Reads the owned parts afresh on each call, so a part gained later counts without another Init.
// The copied shared pointers also keep the parts alive while the notice looks at them.
bool ProfileBikePartsNotice::HasNotices() {
    // Copied: a count may reach anything, the inventory included.
    const std::vector<std::shared_ptr<BikePartData>> parts = OwnedParts();
    const Engine::Ref<ItemNotice> notice = _notice;
    for (const std::shared_ptr<BikePartData>& part : parts) {
        if (!notice) return false;
        if (part != nullptr && notice->HasNotices(Engine::Any(part))) return true;
    }
    return false;
}

int32_t ProfileBikePartsNotice::GetNoticesCount() {
    const std::vector<std::shared_ptr<BikePartData>> parts = OwnedParts();
    const Engine::Ref<ItemNotice> notice = _notice;
    int32_t count = 0;
    for (const std::shared_ptr<BikePartData>& part : parts) {
        if (!notice) return count;
        // Empty entries in the inventory are skipped and add nothing.
        if (part != nullptr) count += notice->GetNoticesCount(Engine::Any(part));
    }
    return count;
}

// Stores only the item notice. An info without a registered notice leaves the handle empty, and
// the counts are then zero.
void ProfileBikePartsNotice::Init(GameNotices& notices) {
    _notice = Engine::Ref<ItemNotice>(notices.GetItemNotice(_itemNoticeInfo.get()));
}

const std::type_info& IsNewBikePartNotice::GetItemType() const { return typeid(BikePartData); }

// Accepts only a value that holds a non-null shared pointer to a bike part, the form in which
// ProfileBikePartsNotice passes its elements.
bool IsNewBikePartNotice::IsItemOfType(const Engine::Any& item) const {
    std::shared_ptr<BikePartData> part;
    return !item.IsNull() && item.TryGet(part) && part != nullptr;
}

// Gives 1 for a part the bike profile reports as new, else 0, so summing over five parts with two
// new ones gives 2. A value of another type, a null part or a missing profile also counts as 0.
int32_t IsNewBikePartNotice::GetNoticesCount(const Engine::Any& item) {
    std::shared_ptr<BikePartData> part;
    if (item.IsNull() || !item.TryGet(part) || part == nullptr) return 0;
    const ProfileBike* bike = AppModules::GetInstance<ProfileBike>();
    return bike != nullptr && bike->IsNew(*part) ? 1 : 0;
}

void GameNotices::Awake() {
    // Item notices first, so a game notice may look them up while it initialises.
    for (const Engine::Ref<ItemNoticeInfo>& info : DB::DBList::GetItems<ItemNoticeInfo>()) {
        if (!info) continue;
        Engine::Ref<ItemNotice> notice = DB::DBUtils::InstantiateTemplate<ItemNotice>(info.get(), &transform());
        // Filed under its info, which is the key that game notices use in Init to find it.
        if (notice) _itemNotices.Set(info, notice);
    }
    for (const Engine::Ref<GameNoticeInfo>& info : DB::DBList::GetItems<GameNoticeInfo>()) {
        if (!info) continue;
        Engine::Ref<GameNotice> notice = DB::DBUtils::InstantiateTemplate<GameNotice>(info.get(), &transform());
        if (!notice) continue;
        // Runs before the notice is filed, so during its own Init a notice cannot be found through
        // GetGameNotice.
        notice->Init(*this);
        // Init may run code that destroys the notice, so the handle is tested again before it is
        // stored.
        if (notice) _gameNotices.Set(info, notice);
    }
}

// Returns null for a null or unregistered info, and also when the stored notice has been
// destroyed. The caller does not own the result. The const_cast only serves to build the map key;
// the info is not changed.
GameNotice* GameNotices::GetGameNotice(const GameNoticeInfo* info) const {
    Engine::Ref<GameNotice> notice;
    if (info == nullptr ||
        !_gameNotices.TryGetValue(Engine::Ref<GameNoticeInfo>(const_cast<GameNoticeInfo*>(info)), notice))
        return nullptr;
    return notice.get();
}

ItemNotice* GameNotices::GetItemNotice(const ItemNoticeInfo* info) const {
    Engine::Ref<ItemNotice> notice;
    if (info == nullptr ||
        !_itemNotices.TryGetValue(Engine::Ref<ItemNoticeInfo>(const_cast<ItemNoticeInfo*>(info)), notice))
        return nullptr;
    return notice.get();
}

// No target or no info is an ordinary case and gives null silently. A missing manager is logged,
// on every call and not just the first.
GameNotice* GameNoticeableUtils::GetNotice(const IGameNoticeable* target) {
    if (target == nullptr) return nullptr;
    const Engine::Ref<GameNoticeInfo> info = target->noticeInfo();
    if (!info) return nullptr;
    GameNotices* notices = AppModules::GetInstance<GameNotices>();
    if (notices == nullptr) {
        Engine::Log::Warning("No notices manager");
        return nullptr;
    }
    return notices->GetGameNotice(info.get());
}

bool GameNoticeableUtils::HasNotices(const IGameNoticeable* target) {
    GameNotice* notice = GetNotice(target);
    return notice != nullptr && notice->HasNotices();
}

int32_t GameNoticeableUtils::GetNoticesCount(const IGameNoticeable* target) {
    GameNotice* notice = GetNotice(target);
    return notice != nullptr ? notice->GetNoticesCount() : 0;
}

void GameNoticeInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<GameNoticeInfo>(module, "Corvel.Brolt.GameNoticeInfo").Base<DB::DBItem>();
}

void ItemNoticeInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<ItemNoticeInfo>(module, "Corvel.Brolt.ItemNoticeInfo").Base<DB::DBItem>();
}

void GameNotice::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GameNotice>(module, "Corvel.Brolt.GameNotice")
        .Base<Engine::Behaviour>()
        .Property("updateByTime", &GameNotice::updateByTime)
        .Method("HasNotices", &GameNotice::HasNotices)
        .Method("GetNoticesCount", &GameNotice::GetNoticesCount);
}

void ItemNotice::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<ItemNotice>(module, "Corvel.Brolt.ItemNotice")
        .Base<Engine::Behaviour>()
        .Property("updateByTime", &ItemNotice::updateByTime)
        .Method("HasNotices", &ItemNotice::HasNotices)
        .Method("GetNoticesCount", &ItemNotice::GetNoticesCount);
}

void EmptyGameNotice::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<EmptyGameNotice>(module, "Corvel.Brolt.EmptyGameNotice").Base<GameNotice>();
}

// The type name and item notice info are stored settings. The item list and the notice handle lack
// the Stored flag, as Init works them out again.
void DBItemsNotice::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<DBItemsNotice>(module, "Corvel.Brolt.DBItemsNotice")
        .Base<GameNotice>()
        .Field("_itemTypeName", &DBItemsNotice::_itemTypeName, Reflect::Private | Reflect::Stored)
        .Field("_itemNoticeInfo", &DBItemsNotice::_itemNoticeInfo, Reflect::Private | Reflect::Stored)
        .Field("_items", &DBItemsNotice::_items, Reflect::Private)
        .Field("_notice", &DBItemsNotice::_notice, Reflect::Private);
}

void ProfileBikePartsNotice::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<ProfileBikePartsNotice>(module, "Corvel.Brolt.ProfileBikePartsNotice")
        .Base<GameNotice>()
        .Field("_itemNoticeInfo", &ProfileBikePartsNotice::_itemNoticeInfo, Reflect::Private | Reflect::Stored)
        .Field("_notice", &ProfileBikePartsNotice::_notice, Reflect::Private);
}

void IsNewBikePartNotice::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<IsNewBikePartNotice>(module, "Corvel.Brolt.IsNewBikePartNotice").Base<ItemNotice>();
}

void GameNotices::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GameNotices>(module, "Corvel.Brolt.GameNotices")
        .Base<Engine::Behaviour>()
        .Field("_itemNotices", &GameNotices::_itemNotices, Reflect::Private)
        .Field("_gameNotices", &GameNotices::_gameNotices, Reflect::Private);
}

}  // namespace Corvel::Brolt
