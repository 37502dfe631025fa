#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "core/json/json_coding.h"
#include "core/json/json_object.h"
#include "economy/ranks/game_league_info.h"
#include "engine/core/ref.h"
#include "engine/lang/any.h"
#include "server/i_unique.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel {
class ItemColorInfo;
}

namespace Corvel::Brolt {

class BikePartRewardInfo;
class GameCaseData;

// Data item naming one kind of rewardable thing; its "Title" text is the kind's title.
class RewardItemType : public DB::DBItem {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// A data item a reward can grant.
class IRewardableItem : public virtual IUnique {
public:
    virtual Engine::Ref<RewardItemType> type() const = 0;
    virtual Engine::Ref<ItemColorInfo> itemColorInfo() const = 0;
};

// Data item of a loot case; a reward names the case it came from.
class GameCaseInfo : public DB::DBItem, public virtual IRewardableItem {
public:
    Engine::Ref<RewardItemType> type_;
    Engine::Ref<ItemColorInfo> itemColorInfo_;

    const std::string& name() const override { return DB::DBItem::name(); }
    Engine::Ref<RewardItemType> type() const override { return type_; }
    Engine::Ref<ItemColorInfo> itemColorInfo() const override { return itemColorInfo_; }

    static void DescribeType(Engine::Reflect::Module& module);
};

// {"item", "count"} of a division item's own rewards, carried by value.
struct DivisionSeasonReward {
    Engine::Ref<DB::DBItem> item;
    int32_t count = 0;
};

// Data item of a ranked division: an identity only. Its numbers in a season, its league and
// its rewards come from the season data; the fields here are carried with the data and read by
// no lookup.
class GameDivisionInfo : public DB::DBItem {
public:
    Engine::Ref<GameLeagueInfo> leagueInfo;
    int32_t index = 0;
    int32_t localIndex = 0;
    int32_t rating = 0;
    int32_t dropRating = 0;
    std::vector<DivisionSeasonReward> seasonRewards;
    float minBot = 0;
    float maxBot = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

// One member of a reward group: any data item (another group too) and its draw weight.
struct RewardGroupItemData {
    Engine::Ref<DB::DBItem> item;
    int32_t probability = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

// A reward drawn on the server from its members; the client only describes it.
class RewardGroupInfo : public DB::DBItem, public virtual IRewardableItem {
public:
    std::vector<RewardGroupItemData> items;
    Engine::Ref<RewardItemType> type_;
    Engine::Ref<ItemColorInfo> itemColorInfo_;

    const std::string& name() const override { return DB::DBItem::name(); }
    Engine::Ref<RewardItemType> type() const override { return type_; }
    Engine::Ref<ItemColorInfo> itemColorInfo() const override { return itemColorInfo_; }

    static void DescribeType(Engine::Reflect::Module& module);
};

class RewardData;

// One granted thing of a reward: a currency amount, blueprints or a bike part.
class RewardItemData {
public:
    virtual ~RewardItemData() = default;

    // The reward that holds the item; it outlives its items.
    std::weak_ptr<RewardData> parent;
    bool opened = false;

    virtual int32_t count() const = 0;
    // The granted thing itself (a data item, or the part record).
    virtual Engine::Any rewardItem() const = 0;
    virtual Engine::Ref<ItemColorInfo> itemColorInfo() const = 0;
    // The data item that stands for the thing in descriptions and lists.
    virtual Engine::Ref<DB::IDBItem> rewardInfo() const = 0;
};

// What the server granted: the case that was opened, if any, and the granted items.
class RewardData {
public:
    Engine::Ref<GameCaseInfo> gameCaseInfo;
    std::vector<std::shared_ptr<RewardItemData>> items;

    // Every item is opened (also when there are none).
    bool opened() const;
};

// One line of a reward summary.
class IRewardItemDescription {
public:
    virtual ~IRewardItemDescription() = default;
    virtual Engine::Ref<DB::IDBItem> rewardItem() const = 0;
    virtual int32_t minCount() const = 0;
    virtual int32_t maxCount() const = 0;
};

class RewardItemDescription : public IRewardItemDescription {
public:
    RewardItemDescription(Engine::Ref<DB::IDBItem> item, int32_t min, int32_t max)
        : item_(std::move(item)), min_(min), max_(max) {}
    Engine::Ref<DB::IDBItem> rewardItem() const override { return item_; }
    int32_t minCount() const override { return min_; }
    int32_t maxCount() const override { return max_; }

private:
    friend class RewardDescriptionBuilder;
    Engine::Ref<DB::IDBItem> item_;
    int32_t min_ = 0;
    int32_t max_ = 0;
};

// So many parts of one rarity reward; both bounds are the count.
class BikePartRarityDescription : public IRewardItemDescription {
public:
    BikePartRarityDescription(Engine::Ref<BikePartRewardInfo> info, int32_t count);
    Engine::Ref<BikePartRewardInfo> bikePartRewardInfo() const { return info_; }
    int32_t count() const { return count_; }
    Engine::Ref<DB::IDBItem> rewardItem() const override;
    int32_t minCount() const override { return count_; }
    int32_t maxCount() const override { return count_; }

private:
    friend class RewardDescriptionBuilder;
    Engine::Ref<BikePartRewardInfo> info_;
    int32_t count_ = 0;
};

// A merged summary of what a source gives, for screens; never sent. Handed out shared and
// read-only.
class RewardDescription {
public:
    std::vector<RewardItemDescription> items;
    std::vector<BikePartRarityDescription> bikePartRarities;
};

// So many of one data item; the small records other modules hold.
class ICustomRewardItemData {
public:
    virtual ~ICustomRewardItemData() = default;
    virtual Engine::Ref<DB::IDBItem> item() const = 0;
    virtual int32_t count() const = 0;
};

// {"item": item name, "count"}, read and written.
class CustomRewardData : public ICustomRewardItemData, public Json::IJsonCoding, public Json::IJsonDecoding {
public:
    Engine::Ref<DB::IDBItem> item_;
    int32_t count_ = 0;

    Engine::Ref<DB::IDBItem> item() const override { return item_; }
    int32_t count() const override { return count_; }
    void Decode(Json::JsonView json) override;
    void Encode(Json::JsonRef json) const override;
};

// Sources and targets of rewards, as the item views ask them.
class IRewardableSource : public virtual IUnique {
public:
    virtual std::vector<std::shared_ptr<CustomRewardData>> rewardItems() const = 0;
};

class IRewardableTargetEntry {
public:
    virtual ~IRewardableTargetEntry() = default;
    virtual Engine::Ref<DB::IDBItem> info() const = 0;
    virtual bool hasReward() const = 0;
};

class IRewardableTarget {
public:
    virtual ~IRewardableTarget() = default;
    virtual std::shared_ptr<IRewardableTargetEntry> GetEntry() const = 0;
};

class RewardableTargetUtils {
public:
    RewardableTargetUtils() = delete;
    // The target's entry has a reward; false without an entry.
    static bool HasRewarded(const IRewardableTarget& target);
    static bool NoReward(const IRewardableTarget& target) { return !HasRewarded(target); }
};

class RewardDescriptionUtils {
public:
    RewardDescriptionUtils() = delete;

    // One line per distinct reward info, in first-seen order, each item adding its count to
    // both bounds; bike-part rarity rewards go to their own lines.
    static std::shared_ptr<const RewardDescription> CreateDescription(const RewardData& rewardData);
    static std::shared_ptr<const RewardDescription> CreateDescription(
        const std::vector<std::shared_ptr<CustomRewardData>>& rewards);
    // The case's sure contents: its reward entries of probability 1 or more, in order, each
    // adding its count range.
    static std::shared_ptr<const RewardDescription> CreateCaseRewardDescription(const GameCaseData& caseData);
    // Every line of every description, in order, merged as above.
    static std::shared_ptr<const RewardDescription> JoinDescriptions(
        const std::vector<std::shared_ptr<const RewardDescription>>& descriptions);
    // One shared description without lines.
    static const std::shared_ptr<const RewardDescription>& GetEmptyDescription();

    // The item is a T, or a reward group with a T among its members at any depth. A group
    // already on the walk is not entered again (a cycle logs one error naming it).
    template <typename T>
    static bool IsRewardOfType(const Engine::Ref<DB::IDBItem>& item) {
        return AnyLeaf(item, [](const DB::IDBItem& leaf) { return dynamic_cast<const T*>(&leaf) != nullptr; });
    }
    // The bike-part rarity reward among the item's leaves whose rarity has the smallest index
    // (the first on ties); none when there is none.
    static Engine::Ref<BikePartRewardInfo> GetBikePartRewardInfo(const Engine::Ref<DB::IDBItem>& item);

private:
    static bool AnyLeaf(const Engine::Ref<DB::IDBItem>& item, bool (*test)(const DB::IDBItem&));
};

void RegisterRewardTypes(Engine::Reflect::Module& module);

}  // namespace Corvel::Brolt
