#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "economy/economy_services.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/ref.h"
#include "engine/math/animation_curve.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel {
class ItemColorInfo;
}

namespace Corvel::Brolt {

class BikePartStyleInfo;
class BikeBlueprintInfo;

// The authored data items a bike's records refer to. They live in the item registry for
// the whole run and are held by handle; their fields are set from the data by name.

// A part slot; parts of the slot are upgraded with blueprints of `blueprintInfo`.
class BikePartType : public DB::DBItem {
public:
    Engine::Ref<BikePartType> parentType;
    Engine::Ref<BikeBlueprintInfo> blueprintInfo;

    static void DescribeType(Engine::Reflect::Module& module);
};

// A part model; its "Prefab" sub-asset is the part's template.
class BikePartInfo : public DB::DBItem {
public:
    Engine::Ref<BikePartType> partType;
    std::vector<Engine::Ref<BikePartStyleInfo>> styles;

    static void DescribeType(Engine::Reflect::Module& module);
};

// A part style; its "Material" and "Obj" sub-assets dress the part.
class BikePartStyleInfo : public DB::DBItem {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// The default part model and style of one part type.
class DefaultBikePartInfo : public DB::DBItem {
public:
    Engine::Ref<BikePartType> partType;
    Engine::Ref<BikePartInfo> partInfo;
    Engine::Ref<BikePartStyleInfo> styleInfo;

    static void DescribeType(Engine::Reflect::Module& module);
};

// A stat. Server stats carry values on parts; a derived stat names a server stat as
// `parent` and maps its bike total through `progressCurve` into [minValue, maxValue].
class StatInfo : public DB::DBItem {
public:
    Engine::Ref<StatInfo> parent;
    Engine::AnimationCurve progressCurve;
    // The stat's weight in the bike power.
    float bikePower = 1;
    float minValue = 0;
    float maxValue = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

// A stat shown on screens; treated as any stat.
class VisualStatInfo : public StatInfo {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

class PerkInfo : public DB::DBItem {
public:
    float minValue = 0;
    float maxValue = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

class ItemRarityInfo : public DB::DBItem {
public:
    int32_t index = 0;
    Engine::Ref<ItemColorInfo> itemColorInfo;

    static void DescribeType(Engine::Reflect::Module& module);
};

// A blueprint kind: a reward can grant it, and the profile counts it by the item's name.
class BikeBlueprintInfo : public DB::DBItem, public virtual IRewardableItem {
public:
    Engine::Ref<RewardItemType> type_;
    Engine::Ref<ItemColorInfo> itemColorInfo_;

    const std::string& name() const override { return DB::DBItem::name(); }
    Engine::Ref<RewardItemType> type() const override { return type_; }
    Engine::Ref<ItemColorInfo> itemColorInfo() const override { return itemColorInfo_; }

    static void DescribeType(Engine::Reflect::Module& module);
};

class BikePartsSourceInfo : public DB::DBItem {
public:
    std::string prefix;
    std::string texturePrefix;

    static void DescribeType(Engine::Reflect::Module& module);
};

// So many blueprints of one kind.
struct ReceiptBlueprintData {
    Engine::Ref<BikeBlueprintInfo> blueprintInfo;
    int32_t count = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Design records of the authored part recipes; carried so that the data loads.
struct BikePartRarityStyleData {
    Engine::Ref<BikePartStyleInfo> styleInfo;
    Engine::Ref<ItemRarityInfo> rarityInfo;
};

struct BikePartReceiptModelData {
    Engine::Ref<ItemRarityInfo> rarityInfo;
    Engine::Ref<BikePartInfo> partInfo;
    Engine::Ref<BikePartStyleInfo> styleInfo;
};

struct BikePartReceiptStatData {
    Engine::Ref<StatInfo> stat;
    float baseValue = 0;
    float randomValue = 0;
    float upgradeValue = 0;
};

struct BikePartReceiptLevelData {
    int32_t level = 0;
    std::vector<ReceiptBlueprintData> blueprints;
    PaymentData price;
    float statUpgradeProgress = 0;
    float perkUpgradeProgress = 0;
};

struct PerkReceiptItemData {
    Engine::Ref<PerkInfo> perkInfo;
    float probability = 0;
};

struct PerkRarityData {
    Engine::Ref<ItemRarityInfo> rarityInfo;
    float value = 0;
};

void DescribeBikeItemTypes(Engine::Reflect::Module& module);

}  // namespace Corvel::Brolt
