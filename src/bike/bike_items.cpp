/*
 * Registers the bikes' item classes and recipe structs with a reflection module, so that authored
 * data can set their fields by name. Each DescribeType pairs a type name with its base and with
 * field names bound to member pointers. DescribeBikeItemTypes runs them all against one module and
 * then describes the structs that have no DescribeType of their own. The strings are the names the
 * data uses, so a member can be renamed in C++ while its string stays, but a changed string no
 * longer matches data already written.
 */
#include "bike/bike_items.h"

#include "core/extra/small_behaviours.h"
#include "engine/reflect/module.h"
#include "engine/resources/data_asset.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

void BikePartType::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<BikePartType>(module, "Corvel.Brolt.BikePartType")
        .Base<DB::DBItem>()
        .Field("parentType", &BikePartType::parentType)
        .Field("blueprintInfo", &BikePartType::blueprintInfo);
}

// The styles are items in their own right, so the list holds handles to them and not style
// records.
void BikePartInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<BikePartInfo>(module, "Corvel.Brolt.BikePartInfo")
        .Base<DB::DBItem>()
        .Field("partType", &BikePartInfo::partType)
        .Field("styles", &BikePartInfo::styles);
}

// The style has no fields of its own; its material and object are sub-assets, so only the base is
// described.
void BikePartStyleInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<BikePartStyleInfo>(module, "Corvel.Brolt.BikePartStyleInfo").Base<DB::DBItem>();
}

// partType works as the lookup key: BikeUtils::GetDefaultBikePartInfo returns the first item with
// a matching type, so a second default for the same type is not used. The model and style are then
// copied to a part as a pair.
void DefaultBikePartInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<DefaultBikePartInfo>(module, "Corvel.Brolt.DefaultBikePartInfo")
        .Base<DB::DBItem>()
        .Field("partType", &DefaultBikePartInfo::partType)
        .Field("partInfo", &DefaultBikePartInfo::partInfo)
        .Field("styleInfo", &DefaultBikePartInfo::styleInfo);
}

// The range has two uses in BikeUtils::GetStatValue: a parent's minValue and maxValue scale the
// summed part values to 0..1, while the stat's own pair sets the range of the result.
void StatInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<StatInfo>(module, "Corvel.Brolt.StatInfo")
        .Base<DB::DBItem>()
        .Field("parent", &StatInfo::parent)
        .Field("progressCurve", &StatInfo::progressCurve)
        .Field("bikePower", &StatInfo::bikePower)
        .Field("minValue", &StatInfo::minValue)
        .Field("maxValue", &StatInfo::maxValue);
}

// The base is StatInfo and not DB::DBItem, so the parent, curve, weight and range are described
// once, in StatInfo.
void VisualStatInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<VisualStatInfo>(module, "Corvel.Brolt.VisualStatInfo").Base<StatInfo>();
}

void PerkInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<PerkInfo>(module, "Corvel.Brolt.PerkInfo")
        .Base<DB::DBItem>()
        .Field("minValue", &PerkInfo::minValue)
        .Field("maxValue", &PerkInfo::maxValue);
}

void ItemRarityInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<ItemRarityInfo>(module, "Corvel.Brolt.ItemRarityInfo")
        .Base<DB::DBItem>()
        .Field("index", &ItemRarityInfo::index)
        .Field("itemColorInfo", &ItemRarityInfo::itemColorInfo);
}

// The data names have no trailing underscore, unlike the members, because the getters type() and
// itemColorInfo() already take the plain names in the class.
void BikeBlueprintInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<BikeBlueprintInfo>(module, "Corvel.Brolt.BikeBlueprintInfo")
        .Base<DB::DBItem>()
        .Interface<IRewardableItem>()
        .Field("type", &BikeBlueprintInfo::type_)
        .Field("itemColorInfo", &BikeBlueprintInfo::itemColorInfo_);
}

void BikePartsSourceInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<BikePartsSourceInfo>(module, "Corvel.Brolt.BikePartsSourceInfo")
        .Base<DB::DBItem>()
        .Field("prefix", &BikePartsSourceInfo::prefix)
        .Field("texturePrefix", &BikePartsSourceInfo::texturePrefix);
}

// A plain struct without a base item: it is kept by value in lists, such as the blueprints of an
// upgrade, and not held by handle.
void ReceiptBlueprintData::DescribeType(Reflect::Module& module) {
    module.Struct<ReceiptBlueprintData>("Corvel.Brolt.ReceiptBlueprintData")
        .Field("blueprintInfo", &ReceiptBlueprintData::blueprintInfo)
        .Field("count", &ReceiptBlueprintData::count);
}

// Bases and list elements come before the types built on them: StatInfo before VisualStatInfo,
// ReceiptBlueprintData before BikePartReceiptLevelData. A handle may name a class described later,
// as BikePartType does with BikeBlueprintInfo.
void DescribeBikeItemTypes(Reflect::Module& module) {
    BikePartType::DescribeType(module);
    BikePartInfo::DescribeType(module);
    BikePartStyleInfo::DescribeType(module);
    DefaultBikePartInfo::DescribeType(module);
    StatInfo::DescribeType(module);
    VisualStatInfo::DescribeType(module);
    PerkInfo::DescribeType(module);
    ItemRarityInfo::DescribeType(module);
    BikeBlueprintInfo::DescribeType(module);
    BikePartsSourceInfo::DescribeType(module);
    ReceiptBlueprintData::DescribeType(module);
    // From here on the structs have no DescribeType member, so a field added to one of them in the
    // header has to be added here as well before data can name it.
    module.Struct<BikePartRarityStyleData>("Corvel.Brolt.BikePartRarityStyleData")
        .Field("styleInfo", &BikePartRarityStyleData::styleInfo)
        .Field("rarityInfo", &BikePartRarityStyleData::rarityInfo);
    module.Struct<BikePartReceiptModelData>("Corvel.Brolt.BikePartReceiptModelData")
        .Field("rarityInfo", &BikePartReceiptModelData::rarityInfo)
        .Field("partInfo", &BikePartReceiptModelData::partInfo)
        .Field("styleInfo", &BikePartReceiptModelData::styleInfo);
    module.Struct<BikePartReceiptStatData>("Corvel.Brolt.BikePartReceiptStatData")
        .Field("stat", &BikePartReceiptStatData::stat)
        .Field("baseValue", &BikePartReceiptStatData::baseValue)
        .Field("randomValue", &BikePartReceiptStatData::randomValue)
        .Field("upgradeValue", &BikePartReceiptStatData::upgradeValue);
    module.Struct<BikePartReceiptLevelData>("Corvel.Brolt.BikePartReceiptLevelData")
        .Field("level", &BikePartReceiptLevelData::level)
        .Field("blueprints", &BikePartReceiptLevelData::blueprints)
        .Field("price", &BikePartReceiptLevelData::price)
        .Field("statUpgradeProgress", &BikePartReceiptLevelData::statUpgradeProgress)
        .Field("perkUpgradeProgress", &BikePartReceiptLevelData::perkUpgradeProgress);
    module.Struct<PerkReceiptItemData>("Corvel.Brolt.PerkReceiptItemData")
        .Field("perkInfo", &PerkReceiptItemData::perkInfo)
        .Field("probability", &PerkReceiptItemData::probability);
    module.Struct<PerkRarityData>("Corvel.Brolt.PerkRarityData")
        .Field("rarityInfo", &PerkRarityData::rarityInfo)
        .Field("value", &PerkRarityData::value);
}

}  // namespace Corvel::Brolt
