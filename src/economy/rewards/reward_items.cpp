/*
 * Moves six kinds of reward record between JSON, binding models and reward summaries. Each kind
 * has a serializer that fills or writes a record and a model that reads the record it holds anew
 * on every call, giving an empty value or 0 when there is none. For currency, blueprints and bike
 * parts, a further class presents the record as a RewardItemData, which is what
 * RewardDescriptionUtils::CreateDescription reads. RegisterRewardItemTypes makes the records,
 * serializers and models known to reflection.
 */
#include "economy/rewards/reward_items.h"

#include "app/db/json_db_item_utils.h"
#include "core/extra/small_behaviours.h"
#include "core/json/json_values_utils.h"
#include "economy/rewards/profile_rewards.h"
#include "economy/rewards/reward_item_via_type_localization_module.h"
#include "economy/rewards/rewards.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/resources/data_asset.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

namespace {

// Takes the interface pointer so that currencies, crates, blueprints and rarities share one
// writer. An empty handle arrives here as null and is passed on as such.
void WriteItem(Json::JsonRef data, const char* key, const DB::IDBItem* item) {
    DB::JsonDBItemUtils::Set(data, key, item);
}

// Widened to 64 bits before it is boxed, the same form CustomRewardData::Encode writes.
void WriteCount(Json::JsonRef data, int32_t count) {
    data->SetValue("count", Engine::Any(static_cast<int64_t>(count)));
}

// A missing "count" reads as 0, so a reused record does not keep its old number.
int32_t ReadCount(Json::JsonView data) { return Json::JsonValuesUtils::GetInt32(data, "count", 0); }

// Works for types that offer itemColorInfo as a method. ItemRarityInfo has it as a field, so the
// code that takes a colour from a rarity makes the null test itself.
template <typename T>
Engine::Ref<ItemColorInfo> ColorOf(const Engine::Ref<T>& item) {
    return item ? item->itemColorInfo() : Engine::Ref<ItemColorInfo>();
}

}  // namespace

// The colour is not stored on this item but taken from its rarity, so it is empty when no rarity
// is set.
Engine::Ref<ItemColorInfo> BikePartRewardInfo::itemColorInfo() const {
    return rarityInfo ? rarityInfo->itemColorInfo : Engine::Ref<ItemColorInfo>();
}

// The record must exist, as it is dereferenced without a test; the same holds for the other
// serializers below.
void CurrencyRewardItemSerializer::Serialize(const std::shared_ptr<Shared::CurrencyRewardItem>& item,
                                             Json::JsonRef data) {
    WriteItem(data, "item", item->currencyInfo.get());
    WriteCount(data, item->count);
}

// Fills the record the caller passes in. The pointer is a reference, but it is not replaced, so it
// must already point to a record.
void CurrencyRewardItemSerializer::Deserialize(std::shared_ptr<Shared::CurrencyRewardItem>& item, Json::JsonView data) {
    // Read through the shared currency interface; the model and the granted item narrow it to
    // GameCurrencyInfo when they need the game's own type.
    item->currencyInfo = DB::JsonDBItemUtils::GetDBItem<Shared::ICurrencyInfo>(data, "item");
    item->count = ReadCount(data);
}

// Crates, currencies and blueprints all write the same two keys, "item" and "count". The keys
// alone do not tell which kind a record is, so the reader must know it before choosing a
// serializer.
void CrateRewardItemSerializer::Serialize(const std::shared_ptr<CrateRewardItem>& item, Json::JsonRef data) {
    WriteItem(data, "item", item->crateInfo.get());
    WriteCount(data, item->count);
}

void CrateRewardItemSerializer::Deserialize(std::shared_ptr<CrateRewardItem>& item, Json::JsonView data) {
    item->crateInfo = DB::JsonDBItemUtils::GetDBItem<GameCaseInfo>(data, "item");
    item->count = ReadCount(data);
}

void BlueprintRewardItemSerializer::Serialize(const std::shared_ptr<BlueprintRewardItem>& item, Json::JsonRef data) {
    WriteItem(data, "item", item->blueprintInfo.get());
    WriteCount(data, item->count);
}

void BlueprintRewardItemSerializer::Deserialize(std::shared_ptr<BlueprintRewardItem>& item, Json::JsonView data) {
    // The type argument is what sets this apart from the crate and currency readers, since the
    // keys are the same.
    item->blueprintInfo = DB::JsonDBItemUtils::GetDBItem<BikeBlueprintInfo>(data, "item");
    item->count = ReadCount(data);
}

// Which blueprint it will be is not part of the record, so the count is all there is to write.
void RandomBlueprintRewardItemSerializer::Serialize(const std::shared_ptr<RandomBlueprintRewardItem>& item,
                                                    Json::JsonRef data) {
    WriteCount(data, item->count);
}

void RandomBlueprintRewardItemSerializer::Deserialize(std::shared_ptr<RandomBlueprintRewardItem>& item,
                                                      Json::JsonView data) {
    item->count = ReadCount(data);
}

void BikePartRewardItemSerializer::Serialize(const std::shared_ptr<BikePartRewardItem>& item, Json::JsonRef data) {
    // The key is removed rather than left alone, so that data written before does not keep an old
    // part. Deserialize reads the missing key back as no part, which makes the round trip exact
    // for this case.
    if (!item->bikePartData) {
        data->Remove("bikePart");
        return;
    }
    // The part writes its own fields into a nested object, and no count is written beside it.
    item->bikePartData->Encode(Json::JsonValuesUtils::GetChildOrCreate(data, "bikePart"));
}

void BikePartRewardItemSerializer::Deserialize(std::shared_ptr<BikePartRewardItem>& item, Json::JsonView data) {
    const Json::JsonObjectPtr part = Json::JsonValuesUtils::GetChild<Json::JsonObjectPtr>(data, "bikePart");
    // Clears the field, so a record that is filled a second time does not go on showing the
    // earlier part.
    if (!part) {
        item->bikePartData = nullptr;
        return;
    }
    // An independent copy: the player's own part, if it is one, arrives through the custom
    // changes.
    item->bikePartData = std::make_shared<BikePartData>();
    // Decoding into a fresh object means that anyone still holding the earlier part does not see
    // it change.
    item->bikePartData->Decode(part);
}

void RandomBikePartRewardItemSerializer::Serialize(const std::shared_ptr<RandomBikePartRewardItem>& item,
                                                   Json::JsonRef data) {
    // The key is "rarity" here, not "item": the record names a class of parts rather than one data
    // item.
    WriteItem(data, "rarity", item->rarityInfo.get());
    WriteCount(data, item->count);
}

void RandomBikePartRewardItemSerializer::Deserialize(std::shared_ptr<RandomBikePartRewardItem>& item,
                                                     Json::JsonView data) {
    item->rarityInfo = DB::JsonDBItemUtils::GetDBItem<ItemRarityInfo>(data, "rarity");
    item->count = ReadCount(data);
}

// Models.

std::shared_ptr<Shared::CurrencyRewardItem> CurrencyRewardItemModel::rewardItem() const {
    return GetItem<std::shared_ptr<Shared::CurrencyRewardItem>>();
}
// Both the record and its currency are tested before the handle is narrowed from the shared
// interface to the game's type.
Engine::Ref<GameCurrencyInfo> CurrencyRewardItemModel::currencyInfo() const {
    const auto held = rewardItem();
    return held && held->currencyInfo ? held->currencyInfo.As<GameCurrencyInfo>() : Engine::Ref<GameCurrencyInfo>();
}
// Without a held record the count is 0, which a view cannot tell from a record whose count is 0.
int32_t CurrencyRewardItemModel::count() const {
    const auto held = rewardItem();
    return held ? held->count : 0;
}
// Built on currencyInfo, so a missing record, a missing currency and a currency without a colour
// all end in an empty handle.
Engine::Ref<ItemColorInfo> CurrencyRewardItemModel::colorInfo() const { return ColorOf(currencyInfo()); }

std::shared_ptr<CrateRewardItem> CrateRewardItemModel::rewardItem() const {
    return GetItem<std::shared_ptr<CrateRewardItem>>();
}
// The record is fetched once into a local, so the test and the read use the same object, which
// stays alive until the return.
Engine::Ref<GameCaseInfo> CrateRewardItemModel::crateInfo() const {
    const auto held = rewardItem();
    return held ? held->crateInfo : Engine::Ref<GameCaseInfo>();
}
int32_t CrateRewardItemModel::count() const {
    const auto held = rewardItem();
    return held ? held->count : 0;
}
Engine::Ref<ItemColorInfo> CrateRewardItemModel::colorInfo() const { return ColorOf(crateInfo()); }

std::shared_ptr<BlueprintRewardItem> BlueprintRewardItemModel::rewardItem() const {
    return GetItem<std::shared_ptr<BlueprintRewardItem>>();
}
Engine::Ref<BikeBlueprintInfo> BlueprintRewardItemModel::blueprintInfo() const {
    const auto held = rewardItem();
    return held ? held->blueprintInfo : Engine::Ref<BikeBlueprintInfo>();
}
int32_t BlueprintRewardItemModel::count() const {
    const auto held = rewardItem();
    return held ? held->count : 0;
}
// Goes through blueprintInfo and ColorOf, so each missing step yields an empty colour instead of a
// null dereference.
Engine::Ref<ItemColorInfo> BlueprintRewardItemModel::colorInfo() const { return ColorOf(blueprintInfo()); }

std::shared_ptr<RandomBlueprintRewardItem> RandomBlueprintRewardItemModel::rewardItem() const {
    return GetItem<std::shared_ptr<RandomBlueprintRewardItem>>();
}
// The one value besides the record itself, as this kind has no data item to take a name or colour
// from.
int32_t RandomBlueprintRewardItemModel::count() const {
    const auto held = rewardItem();
    return held ? held->count : 0;
}

std::shared_ptr<BikePartRewardItem> BikePartRewardItemModel::rewardItem() const {
    return GetItem<std::shared_ptr<BikePartRewardItem>>();
}
// Null has two causes here: no record is held, or the record holds no part.
std::shared_ptr<BikePartData> BikePartRewardItemModel::bikePartData() const {
    const auto held = rewardItem();
    return held ? held->bikePartData : nullptr;
}

std::shared_ptr<RandomBikePartRewardItem> RandomBikePartRewardItemModel::rewardItem() const {
    return GetItem<std::shared_ptr<RandomBikePartRewardItem>>();
}
Engine::Ref<ItemRarityInfo> RandomBikePartRewardItemModel::rarityInfo() const {
    const auto held = rewardItem();
    return held ? held->rarityInfo : Engine::Ref<ItemRarityInfo>();
}
// Takes the rarity once through rarityInfo and reads its colour field directly, since ColorOf
// expects a method.
Engine::Ref<ItemColorInfo> RandomBikePartRewardItemModel::rarityColorInfo() const {
    const Engine::Ref<ItemRarityInfo> rarity = rarityInfo();
    return rarity ? rarity->itemColorInfo : Engine::Ref<ItemColorInfo>();
}

// The granted kinds.

Engine::Any RewardItemCurrencyData::rewardItem() const { return Engine::Any(rewardInfo()); }
// Unlike the models, the granted kinds read record without a null test, so it must be set before
// any of these methods is called.
Engine::Ref<ItemColorInfo> RewardItemCurrencyData::itemColorInfo() const {
    return ColorOf(record->currencyInfo.As<GameCurrencyInfo>());
}
Engine::Ref<DB::IDBItem> RewardItemCurrencyData::rewardInfo() const { return record->currencyInfo; }

// The box holds a handle of the base item type, because it wraps what rewardInfo returns and not
// the typed blueprint handle.
Engine::Any RewardItemBlueprintData::rewardItem() const { return Engine::Any(rewardInfo()); }
Engine::Ref<ItemColorInfo> RewardItemBlueprintData::itemColorInfo() const { return ColorOf(record->blueprintInfo); }
Engine::Ref<DB::IDBItem> RewardItemBlueprintData::rewardInfo() const { return record->blueprintInfo; }

// Here the granted thing is the part record itself, so this box holds a shared BikePartData, while
// the currency and blueprint kinds box a data item.
Engine::Any RewardItemBikePartData::rewardItem() const { return Engine::Any(record->bikePartData); }
Engine::Ref<ItemColorInfo> RewardItemBikePartData::itemColorInfo() const {
    // A part or a rarity may be missing; either way the colour is empty.
    const auto& part = record->bikePartData;
    return part && part->rarityInfo ? part->rarityInfo->itemColorInfo : Engine::Ref<ItemColorInfo>();
}
// A single part is not a data item, so its part type stands for it. Two granted parts of the same
// type therefore share one summary line with their counts added, even if their rarities differ.
Engine::Ref<DB::IDBItem> RewardItemBikePartData::rewardInfo() const {
    const auto& part = record->bikePartData;
    return part ? Engine::Ref<DB::IDBItem>(part->partType) : Engine::Ref<DB::IDBItem>();
}

// Registration.

void BikePartRewardInfo::DescribeType(Reflect::Module& module) {
    // No colour field is listed, because itemColorInfo is worked out from rarityInfo.
    Engine::AssetClass<BikePartRewardInfo>(module, "Corvel.Brolt.BikePartRewardInfo")
        .Base<DB::DBItem>()
        .Interface<IRewardableItem>()
        .Field("rarityInfo", &BikePartRewardInfo::rarityInfo)
        .Field("type", &BikePartRewardInfo::type_);
}

// The class name is turned into a string and joined to the prefix, so CrateRewardItemSerializer
// registers as "Corvel.Brolt.CrateRewardItemSerializer". Renaming a class thus renames it in
// reflection as well.
#define CORVEL_REWARD_SERIALIZER(Name) \
    void Name::DescribeType(Reflect::Module& module) { module.Class<Name>("Corvel.Brolt." #Name); }
CORVEL_REWARD_SERIALIZER(CurrencyRewardItemSerializer)
CORVEL_REWARD_SERIALIZER(CrateRewardItemSerializer)
CORVEL_REWARD_SERIALIZER(BlueprintRewardItemSerializer)
CORVEL_REWARD_SERIALIZER(RandomBlueprintRewardItemSerializer)
CORVEL_REWARD_SERIALIZER(BikePartRewardItemSerializer)
CORVEL_REWARD_SERIALIZER(RandomBikePartRewardItemSerializer)
#undef CORVEL_REWARD_SERIALIZER

void CurrencyRewardItemModel::DescribeType(Reflect::Module& module) {
    // These are properties backed by getters, not stored fields, so each read goes back to the
    // held record.
    Engine::ComponentClass<CurrencyRewardItemModel>(module, "Corvel.Brolt.CurrencyRewardItemModel")
        .Base<Binding::ItemModel>()
        .Property("rewardItem", &CurrencyRewardItemModel::rewardItem)
        .Property("currencyInfo", &CurrencyRewardItemModel::currencyInfo)
        .Property("count", &CurrencyRewardItemModel::count)
        .Property("colorInfo", &CurrencyRewardItemModel::colorInfo);
}

void CrateRewardItemModel::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<CrateRewardItemModel>(module, "Corvel.Brolt.CrateRewardItemModel")
        .Base<Binding::ItemModel>()
        .Property("rewardItem", &CrateRewardItemModel::rewardItem)
        .Property("crateInfo", &CrateRewardItemModel::crateInfo)
        .Property("count", &CrateRewardItemModel::count)
        .Property("colorInfo", &CrateRewardItemModel::colorInfo);
}

void BlueprintRewardItemModel::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<BlueprintRewardItemModel>(module, "Corvel.Brolt.BlueprintRewardItemModel")
        .Base<Binding::ItemModel>()
        .Property("rewardItem", &BlueprintRewardItemModel::rewardItem)
        .Property("blueprintInfo", &BlueprintRewardItemModel::blueprintInfo)
        .Property("count", &BlueprintRewardItemModel::count)
        .Property("colorInfo", &BlueprintRewardItemModel::colorInfo);
}

void RandomBlueprintRewardItemModel::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<RandomBlueprintRewardItemModel>(module, "Corvel.Brolt.RandomBlueprintRewardItemModel")
        .Base<Binding::ItemModel>()
        .Property("rewardItem", &RandomBlueprintRewardItemModel::rewardItem)
        .Property("count", &RandomBlueprintRewardItemModel::count);
}

void BikePartRewardItemModel::DescribeType(Reflect::Module& module) {
    // No count or colour is offered for a part; a view takes such details from bikePartData.
    Engine::ComponentClass<BikePartRewardItemModel>(module, "Corvel.Brolt.BikePartRewardItemModel")
        .Base<Binding::ItemModel>()
        .Property("rewardItem", &BikePartRewardItemModel::rewardItem)
        .Property("bikePartData", &BikePartRewardItemModel::bikePartData);
}

void RandomBikePartRewardItemModel::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<RandomBikePartRewardItemModel>(module, "Corvel.Brolt.RandomBikePartRewardItemModel")
        .Base<Binding::ItemModel>()
        .Property("rewardItem", &RandomBikePartRewardItemModel::rewardItem)
        .Property("rarityInfo", &RandomBikePartRewardItemModel::rarityInfo)
        .Property("rarityColorInfo", &RandomBikePartRewardItemModel::rarityColorInfo);
}

void RegisterRewardItemTypes() {
    // Runs at once, outside the lambda, so it comes before the library is handed to the registry.
    RegisterBikeTypes();
    // The lambda captures nothing, so it depends on no local of this function whenever the
    // registry runs it.
    Reflect::Registry::RegisterLibrary("Corvel.Rewards", [] {
        Reflect::Module& brolt = Reflect::Registry::DefineModule("Corvel.Brolt");
        BikePartRewardInfo::DescribeType(brolt);
        // The group member struct goes before the group that holds a vector of it. Both are
        // described in reward_data.cpp.
        RewardGroupItemData::DescribeType(brolt);
        RewardGroupInfo::DescribeType(brolt);
        // The reflected field is "crateInfo", while the serializer stores the same handle under
        // "item"; the two names are independent, so changing one does not change the other.
        brolt.Class<CrateRewardItem>("Corvel.Brolt.CrateRewardItem")
            .Interface<Shared::IRewardItem>()
            .Field("crateInfo", &CrateRewardItem::crateInfo)
            .Field("count", &CrateRewardItem::count);
        brolt.Class<BlueprintRewardItem>("Corvel.Brolt.BlueprintRewardItem")
            .Interface<Shared::IRewardItem>()
            .Field("blueprintInfo", &BlueprintRewardItem::blueprintInfo)
            .Field("count", &BlueprintRewardItem::count);
        brolt.Class<RandomBlueprintRewardItem>("Corvel.Brolt.RandomBlueprintRewardItem")
            .Interface<Shared::IRewardItem>()
            .Field("count", &RandomBlueprintRewardItem::count);
        // No field is listed for the part, so it travels through BikePartRewardItemSerializer and
        // its model rather than as a reflected field.
        brolt.Class<BikePartRewardItem>("Corvel.Brolt.BikePartRewardItem").Interface<Shared::IRewardItem>();
        brolt.Class<RandomBikePartRewardItem>("Corvel.Brolt.RandomBikePartRewardItem")
            .Interface<Shared::IRewardItem>()
            .Field("rarityInfo", &RandomBikePartRewardItem::rarityInfo)
            .Field("count", &RandomBikePartRewardItem::count);
        // A new kind of reward needs its serializer and its model added to these lists by hand, as
        // nothing here finds them by itself.
        CurrencyRewardItemSerializer::DescribeType(brolt);
        CrateRewardItemSerializer::DescribeType(brolt);
        BlueprintRewardItemSerializer::DescribeType(brolt);
        RandomBlueprintRewardItemSerializer::DescribeType(brolt);
        BikePartRewardItemSerializer::DescribeType(brolt);
        RandomBikePartRewardItemSerializer::DescribeType(brolt);
        CurrencyRewardItemModel::DescribeType(brolt);
        CrateRewardItemModel::DescribeType(brolt);
        BlueprintRewardItemModel::DescribeType(brolt);
        RandomBlueprintRewardItemModel::DescribeType(brolt);
        BikePartRewardItemModel::DescribeType(brolt);
        RandomBikePartRewardItemModel::DescribeType(brolt);
        RewardQueue::DescribeType(brolt);
        ProfileRewards::DescribeType(brolt);
        // Lives in another namespace and keeps its own full name, although it is registered in the
        // Corvel.Brolt module.
        Extended::Text::RewardItemViaTypeLocalizationModule::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
