/*
 * Turns rewards into merged, read-only summaries and describes the reward data types to
 * reflection. The functions that create or join a summary each feed a fresh
 * RewardDescriptionBuilder, whose Add puts an item in the bike-part rarity list or the general
 * list and merges it with an equal line already there. To choose the list, Add looks through
 * nested reward groups with a depth-first walk over their leaves. A summary can change while its
 * builder fills it, and Take then hands it out as const.
 */
#include "economy/rewards/reward_data.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

#include "app/db/json_db_item_utils.h"
#include "core/extra/small_behaviours.h"
#include "core/json/json_values_utils.h"
#include "economy/cases/game_cases.h"
#include "economy/rewards/reward_items.h"
#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "engine/resources/data_asset.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

// An empty slot counts as opened, so a null entry cannot keep the whole reward closed.
bool RewardData::opened() const {
    return std::all_of(items.begin(), items.end(),
                       [](const std::shared_ptr<RewardItemData>& item) { return !item || item->opened; });
}

BikePartRarityDescription::BikePartRarityDescription(Engine::Ref<BikePartRewardInfo> info, int32_t count)
    : info_(std::move(info)), count_(count) {}

// Defined here because the header only forward-declares BikePartRewardInfo, and converting its Ref
// to the base item type needs the full class.
Engine::Ref<DB::IDBItem> BikePartRarityDescription::rewardItem() const { return info_; }

void CustomRewardData::Decode(Json::JsonView json) {
    // A record without "count" decodes to 0, so an earlier count does not survive a second Decode.
    item_ = DB::JsonDBItemUtils::GetDBItem(json, "item");
    count_ = Json::JsonValuesUtils::GetInt32(json, "count", 0);
}

void CustomRewardData::Encode(Json::JsonRef json) const {
    DB::JsonDBItemUtils::Set(json, "item", item_.get());
    json->SetValue("count", Engine::Any(static_cast<int64_t>(count_)));
}

bool RewardableTargetUtils::HasRewarded(const IRewardableTarget& target) {
    // The entry is fetched once, so the null test and hasReward see the same object.
    const std::shared_ptr<IRewardableTargetEntry> entry = target.GetEntry();
    return entry != nullptr && entry->hasReward();
}

namespace {

// Walks the leaves of an item depth first; a group already on the walk is skipped with one
// error, so that a cycle in the data ends.
void WalkLeaves(const Engine::Ref<DB::IDBItem>& item, std::vector<const DB::IDBItem*>& path,
                const std::function<bool(const DB::IDBItem&)>& visit, bool& stop) {
    // The stop flag is shared by the whole recursion: once a visit returns true, no further leaf
    // is visited at any depth.
    if (stop || !item) return;
    const auto* group = dynamic_cast<const RewardGroupInfo*>(item.get());
    if (group == nullptr) {
        stop = visit(*item);
        return;
    }
    // The path holds the groups between the root and this item, not every group seen so far. With
    // A holding B and C, and both holding D, the leaves of D are visited twice; with A holding B
    // and B holding A, the second A is caught here.
    if (std::find(path.begin(), path.end(), item.get()) != path.end()) {
        Engine::Log::Error(Engine::Format("Reward group \"{0}\" contains itself", group->name()));
        return;
    }
    path.push_back(item.get());
    // A copy of the handles: a walk never holds a reference into the data's vector.
    const std::vector<RewardGroupItemData> members = group->items;
    for (const RewardGroupItemData& member : members) {
        WalkLeaves(Engine::Ref<DB::IDBItem>(member.item), path, visit, stop);
        if (stop) break;
    }
    // Reached after an early break too, so the path always leaves as it came in. Without the pop,
    // a group shared by two siblings would be taken for a cycle.
    path.pop_back();
}

}  // namespace

bool RewardDescriptionUtils::AnyLeaf(const Engine::Ref<DB::IDBItem>& item, bool (*test)(const DB::IDBItem&)) {
    // The walk passes just non-group items to the test, so the outermost item is tried first; that
    // lets a group itself match when the test asks for a group type.
    if (item && test(*item)) return true;
    std::vector<const DB::IDBItem*> path;
    bool stop = false;
    WalkLeaves(
        item, path, [test](const DB::IDBItem& leaf) { return test(leaf); }, stop);
    return stop;
}

// Gathers every matching leaf first and then picks one, which is why the visitor always returns
// false: a later leaf may have a smaller index. With rarity indices 3, 1, 1 the second leaf is
// returned.
Engine::Ref<BikePartRewardInfo> RewardDescriptionUtils::GetBikePartRewardInfo(const Engine::Ref<DB::IDBItem>& item) {
    Engine::Ref<BikePartRewardInfo> best;
    int32_t bestIndex = 0;
    std::vector<const DB::IDBItem*> path;
    bool stop = false;
    std::vector<Engine::Ref<BikePartRewardInfo>> leaves;
    WalkLeaves(
        item, path,
        [&leaves](const DB::IDBItem& leaf) {
            // The visitor sees leaves as const while the handle is built from a non-const pointer,
            // hence the cast; nothing here changes the item.
            if (const auto* info = dynamic_cast<const BikePartRewardInfo*>(&leaf))
                leaves.emplace_back(const_cast<BikePartRewardInfo*>(info));
            return false;
        },
        stop);
    for (const Engine::Ref<BikePartRewardInfo>& leaf : leaves) {
        // A leaf without a rarity ranks as index 0, so it wins over any positive index.
        const int32_t index = leaf->rarityInfo ? leaf->rarityInfo->index : 0;
        // The strict comparison keeps the earlier leaf on a tie. The test of best lets the first
        // leaf in whatever its index, so the starting value of bestIndex has no effect.
        if (!best || index < bestIndex) {
            best = leaf;
            bestIndex = index;
        }
    }
    return best;
}

// Keeps the two ordered lists of a description while items are added.
class RewardDescriptionBuilder {
public:
    void Add(const Engine::Ref<DB::IDBItem>& item, int32_t min, int32_t max) {
        // A group with a rarity reward anywhere inside is listed as that reward, not as the group.
        // An empty handle matches nothing here and goes on to the general list.
        if (RewardDescriptionUtils::IsRewardOfType<BikePartRewardInfo>(item)) {
            const Engine::Ref<BikePartRewardInfo> rarity = RewardDescriptionUtils::GetBikePartRewardInfo(item);
            auto line = std::find_if(result_->bikePartRarities.begin(), result_->bikePartRarities.end(),
                                     [&](const BikePartRarityDescription& entry) { return entry.info_ == rarity; });
            if (line == result_->bikePartRarities.end()) {
                result_->bikePartRarities.emplace_back(rarity, 0);
                // Adding may reallocate the vector, so the iterator has to be taken again. The new
                // line starts at 0, and the addition below then serves new and old lines alike.
                line = result_->bikePartRarities.end() - 1;
            }
            // A rarity line has one number that serves as both bounds, and it grows by min.
            line->count_ += min;
            return;
        }
        // Lines merge by comparing item handles. Adding X with 1 to 3 and then X with 2 to 2
        // leaves one line of 3 to 5, at the place where X first came.
        auto line = std::find_if(result_->items.begin(), result_->items.end(),
                                 [&](const RewardItemDescription& entry) { return entry.item_ == item; });
        if (line == result_->items.end()) {
            result_->items.emplace_back(item, 0, 0);
            line = result_->items.end() - 1;
        }
        line->min_ += min;
        line->max_ += max;
    }
    // Ends the builder's use: result_ is null afterwards, so an Add after Take would dereference
    // null. Moving also leaves no writable handle behind in the builder.
    std::shared_ptr<const RewardDescription> Take() { return std::move(result_); }

private:
    std::shared_ptr<RewardDescription> result_ = std::make_shared<RewardDescription>();
};

std::shared_ptr<const RewardDescription> RewardDescriptionUtils::CreateDescription(const RewardData& rewardData) {
    RewardDescriptionBuilder builder;
    for (const std::shared_ptr<RewardItemData>& item : rewardData.items) {
        // The line is keyed by rewardInfo, not rewardItem, since the latter may be a part record
        // rather than a data item.
        if (item) builder.Add(item->rewardInfo(), item->count(), item->count());
    }
    return builder.Take();
}

std::shared_ptr<const RewardDescription> RewardDescriptionUtils::CreateCaseRewardDescription(
    const GameCaseData& caseData) {
    RewardDescriptionBuilder builder;
    for (const std::shared_ptr<GameCaseRewardData>& reward : caseData.rewards) {
        // An entry with a probability below 1 is not certain and adds nothing, not even a minimum
        // of 0.
        if (reward && reward->probability >= 1) builder.Add(reward->item, reward->minCount, reward->maxCount);
    }
    return builder.Take();
}

std::shared_ptr<const RewardDescription> RewardDescriptionUtils::CreateDescription(
    const std::vector<std::shared_ptr<CustomRewardData>>& rewards) {
    RewardDescriptionBuilder builder;
    for (const std::shared_ptr<CustomRewardData>& reward : rewards) {
        if (reward) builder.Add(reward->item(), reward->count(), reward->count());
    }
    return builder.Take();
}

std::shared_ptr<const RewardDescription> RewardDescriptionUtils::JoinDescriptions(
    const std::vector<std::shared_ptr<const RewardDescription>>& descriptions) {
    RewardDescriptionBuilder builder;
    for (const std::shared_ptr<const RewardDescription>& description : descriptions) {
        if (!description) continue;
        // The two lists are kept apart in the result, so taking items before rarities does not
        // affect the order within either. A rarity line passes through Add as a plain item and is
        // recognised again there.
        for (const RewardItemDescription& line : description->items)
            builder.Add(line.rewardItem(), line.minCount(), line.maxCount());
        for (const BikePartRarityDescription& line : description->bikePartRarities)
            builder.Add(line.rewardItem(), line.count(), line.count());
    }
    return builder.Take();
}

const std::shared_ptr<const RewardDescription>& RewardDescriptionUtils::GetEmptyDescription() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid between calls.
    static const std::shared_ptr<const RewardDescription> empty = std::make_shared<const RewardDescription>();
    return empty;
}

void RewardItemType::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<RewardItemType>(module, "Corvel.Brolt.RewardItemType").Base<DB::DBItem>();
}

void GameCaseInfo::DescribeType(Reflect::Module& module) {
    // The strings are the names reflection knows; they are separate from the C++ members, which
    // end in an underscore here.
    Engine::AssetClass<GameCaseInfo>(module, "Corvel.Brolt.GameCaseInfo")
        .Base<DB::DBItem>()
        .Interface<IRewardableItem>()
        .Field("type", &GameCaseInfo::type_)
        .Field("itemColorInfo", &GameCaseInfo::itemColorInfo_);
}

void GameDivisionInfo::DescribeType(Reflect::Module& module) {
    // The element type of seasonRewards is described here as well, ahead of the class that holds
    // it.
    module.Struct<DivisionSeasonReward>("Corvel.Brolt.DivisionSeasonReward")
        .Field("item", &DivisionSeasonReward::item)
        .Field("count", &DivisionSeasonReward::count);
    Engine::AssetClass<GameDivisionInfo>(module, "Corvel.Brolt.GameDivisionInfo")
        .Base<DB::DBItem>()
        .Field("leagueInfo", &GameDivisionInfo::leagueInfo)
        .Field("index", &GameDivisionInfo::index)
        .Field("localIndex", &GameDivisionInfo::localIndex)
        .Field("rating", &GameDivisionInfo::rating)
        .Field("dropRating", &GameDivisionInfo::dropRating)
        .Field("seasonRewards", &GameDivisionInfo::seasonRewards)
        .Field("minBot", &GameDivisionInfo::minBot)
        .Field("maxBot", &GameDivisionInfo::maxBot);
}

void RewardGroupItemData::DescribeType(Reflect::Module& module) {
    module.Struct<RewardGroupItemData>("Corvel.Brolt.RewardGroupItemData")
        .Field("item", &RewardGroupItemData::item)
        .Field("probability", &RewardGroupItemData::probability);
}

void RewardGroupInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<RewardGroupInfo>(module, "Corvel.Brolt.RewardGroupInfo")
        .Base<DB::DBItem>()
        .Interface<IRewardableItem>()
        .Field("items", &RewardGroupInfo::items)
        .Field("type", &RewardGroupInfo::type_)
        .Field("itemColorInfo", &RewardGroupInfo::itemColorInfo_);
}

// The interface comes before GameCaseInfo, which names it. The reward group types described above
// are not registered here but in RegisterRewardItemTypes, next to the bike-part rarity reward.
void RegisterRewardTypes(Reflect::Module& module) {
    module.Interface<IRewardableItem>("Corvel.Brolt.IRewardableItem").Interface<IUnique>();
    RewardItemType::DescribeType(module);
    GameCaseInfo::DescribeType(module);
    GameLeagueInfo::DescribeType(module);
    GameDivisionInfo::DescribeType(module);
}

}  // namespace Corvel::Brolt
