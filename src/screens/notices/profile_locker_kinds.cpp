/*
 * Measures progress towards unlock conditions and builds the text and icon for them. Each locker
 * kind casts the target item to the type it understands and returns a number, with 0 for a target
 * it cannot read. The view format works apart from that count: it takes its locker item at Awake,
 * then answers from the condition passed in. CheckLockItems adds a list of conditions that can be
 * asked whether it is locked.
 */
#include "screens/notices/profile_locker_kinds.h"

#include <array>
#include <span>

#include "app/db/db_resources.h"
#include "app/db/db_text_utils.h"
#include "economy/counters/game_counter_info.h"
#include "economy/counters/game_counters.h"
#include "economy/prices/payment_data.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/component_factory.h"
#include "engine/lang/any.h"
#include "engine/reflect/module.h"
#include "forms/components/gui_texture_info.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

int32_t ProfileLockerCompleted::GetCurrentProgress(const DB::DBItem* item) {
    const auto* completable = dynamic_cast<const ICompletable*>(item);
    // A null item ends here too, as casting null gives null.
    if (completable == nullptr) return 0;
    const std::shared_ptr<ICompletableEntry> entry = completable->GetEntry();
    return entry != nullptr && entry->completed() ? 1 : 0;
}

// Names the same interface that GetCurrentProgress casts to; change both together.
const std::type_info& ProfileLockerCompleted::GetTargetType() const { return typeid(ICompletable); }

int32_t ProfileLockerGameCounter::GetCurrentProgress(const DB::DBItem* item) {
    const auto* counter = dynamic_cast<const GameCounterInfo*>(item);
    return counter != nullptr ? GameCountersUtils::GetCount(counter) : 0;
}

const std::type_info& ProfileLockerGameCounter::GetTargetType() const { return typeid(GameCounterInfo); }

int32_t ProfileLockerRewarded::GetCurrentProgress(const DB::DBItem* item) {
    const auto* completable = dynamic_cast<const ICompletable*>(item);
    // This comes first because an uncompleted item may have no reward waiting either, which the
    // last line would count as collected. An item that is not completable skips the test.
    if (completable != nullptr && CompletableUtils::IsUncompleted(*completable)) return 0;
    const auto* rewardable = dynamic_cast<const IRewardableTarget*>(item);
    if (rewardable == nullptr) return 0;
    const std::shared_ptr<IRewardableTargetEntry> entry = rewardable->GetEntry();
    // No entry means nothing is known of the reward, so it counts as 0, not as collected.
    return entry != nullptr && !entry->hasReward() ? 1 : 0;
}

const std::type_info& ProfileLockerRewarded::GetTargetType() const { return typeid(IRewardableTarget); }

void ProfileLockerViewFormat::Awake() { info = DB::DBUtils::GetDBItem<ProfileLockerInfo>(this); }

std::string ProfileLockerViewFormat::GetTitle(const ItemLockData& data) const {
    if (!hasTitle) return {};
    // The order fixes the placeholders: with the title "Arena" and a count of 3, a text "{0}: {1}"
    // reads "Arena: 3".
    const std::array<Engine::Any, 2> args{Engine::Any(DB::DBTextUtils::GetText(data.item.get(), "Title")),
                                          Engine::Any(data.count)};
    return DB::DBTextUtils::GetText(info.get(), "Lock", std::span<const Engine::Any>(args));
}

Engine::Ref<GUITextureInfo> ProfileLockerViewFormat::GetIcon(const ItemLockData& data) const {
    const DB::IDBItem* source =
        iconFromItem ? static_cast<const DB::IDBItem*>(data.item.get()) : static_cast<const DB::IDBItem*>(info.get());
    // Either source can be empty, a condition without a target or a format without its locker
    // item, and then there is no icon to load.
    if (source == nullptr) return {};
    return DB::DBUtils::Load<GUITextureInfo>(source, iconKey);
}

void ProfileLockerCompleted::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<ProfileLockerCompleted>(module, "Corvel.Brolt.ProfileLockerCompleted").Base<ProfileLocker>();
}

void ProfileLockerGameCounter::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<ProfileLockerGameCounter>(module, "Corvel.Brolt.ProfileLockerGameCounter")
        .Base<ProfileLocker>();
}

void ProfileLockerRewarded::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<ProfileLockerRewarded>(module, "Corvel.Brolt.ProfileLockerRewarded").Base<ProfileLocker>();
}

void ProfileLockerViewFormat::DescribeType(Reflect::Module& module) {
    using T = ProfileLockerViewFormat;
    // With the defaults left alone, a format gives no title and takes its icon from the locker
    // item.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.ProfileLockerViewFormat")
        .Base<Engine::Behaviour>()
        .Field("info", &T::info)
        .Field("iconKey", &T::iconKey)
        .Field("hasTitle", &T::hasTitle)
        .Field("iconFromItem", &T::iconFromItem)
        .Method("GetTitle", &T::GetTitle)
        .Method("GetIcon", &T::GetIcon);
}

void CheckLockItems::DescribeType(Reflect::Module& module) {
    // The field is registered as lockItems, without the underscore of its C++ name.
    Engine::ComponentClass<CheckLockItems>(module, "Corvel.Brolt.CheckLockItems")
        .Base<Engine::Behaviour>()
        .Field("lockItems", &CheckLockItems::_lockItems)
        .Property("locked", &CheckLockItems::locked)
        .Property("unlocked", &CheckLockItems::unlocked);
}

}  // namespace Corvel::Brolt
