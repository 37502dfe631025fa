#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "core/json/json_object.h"
#include "engine/core/ref.h"
#include "server/i_unique.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel {
class ItemColorInfo;
}

namespace Corvel::Brolt {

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
class GameCaseInfo : public DB::DBItem {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// Data item of a ranked division; bike parts only refer to it.
class GameDivisionInfo : public DB::DBItem {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

class RewardData;

// One granted thing of a reward. The kinds (currency, blueprints, a bike part) come with
// their serializers.
class RewardItemData {
public:
    virtual ~RewardItemData() = default;

    // The reward that holds the item; it outlives its items.
    std::weak_ptr<RewardData> parent;
    bool opened = false;

    virtual int32_t count() const = 0;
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
struct RewardItemDescription {
    Engine::Ref<DB::IDBItem> rewardItem;
    int32_t minCount = 0;
    int32_t maxCount = 0;
};

// A merged summary of what a source gives, for screens; never sent.
class RewardDescription {
public:
    std::vector<RewardItemDescription> items;
};

class RewardDescriptionUtils {
public:
    RewardDescriptionUtils() = delete;

    // One line per distinct reward info, in first-seen order, each item adding its count
    // to both bounds.
    static std::shared_ptr<RewardDescription> CreateDescription(const RewardData& rewardData);
};

void RegisterRewardTypes(Engine::Reflect::Module& module);

}  // namespace Corvel::Brolt
