#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/factory/json/proxy_json_serializer.h"
#include "app/shared/reward_records.h"
#include "bike/bike_items.h"
#include "bike/bike_part_data.h"
#include "bike/bike_types.h"
#include "binding/item_model.h"
#include "core/json/json_object.h"
#include "economy/economy_services.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/ref.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A reward of so many new parts of one rarity; its colours are the rarity's.
class BikePartRewardInfo : public DB::DBItem, public virtual IRewardableItem {
public:
    Engine::Ref<ItemRarityInfo> rarityInfo;
    Engine::Ref<RewardItemType> type_;

    const std::string& name() const override { return DB::DBItem::name(); }
    Engine::Ref<RewardItemType> type() const override { return type_; }
    Engine::Ref<ItemColorInfo> itemColorInfo() const override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The reward item records besides the currency one. A crate, a random blueprint and a random
// part are what the server draws from; a granted reward never holds them.
class CrateRewardItem : public Engine::SharedObject, public Shared::IRewardItem {
public:
    Engine::Ref<GameCaseInfo> crateInfo;
    int32_t count = 0;
};

class BlueprintRewardItem : public Engine::SharedObject, public Shared::IRewardItem {
public:
    Engine::Ref<BikeBlueprintInfo> blueprintInfo;
    int32_t count = 0;
};

class RandomBlueprintRewardItem : public Engine::SharedObject, public Shared::IRewardItem {
public:
    int32_t count = 0;
};

class BikePartRewardItem : public Engine::SharedObject, public Shared::IRewardItem {
public:
    std::shared_ptr<BikePartData> bikePartData;
};

class RandomBikePartRewardItem : public Engine::SharedObject, public Shared::IRewardItem {
public:
    Engine::Ref<ItemRarityInfo> rarityInfo;
    int32_t count = 0;
};

// The JSON of each kind, beside "type": item names under "item" (or "rarity"), counts under
// "count" (0 when missing), the part's own object under "bikePart".
class CurrencyRewardItemSerializer : public Factory::Json::JsonRecordSerializer<Shared::CurrencyRewardItem> {
public:
    void Serialize(const std::shared_ptr<Shared::CurrencyRewardItem>& item, Json::JsonRef data) override;
    void Deserialize(std::shared_ptr<Shared::CurrencyRewardItem>& item, Json::JsonView data) override;
    static void DescribeType(Engine::Reflect::Module& module);
};

class CrateRewardItemSerializer : public Factory::Json::JsonRecordSerializer<CrateRewardItem> {
public:
    void Serialize(const std::shared_ptr<CrateRewardItem>& item, Json::JsonRef data) override;
    void Deserialize(std::shared_ptr<CrateRewardItem>& item, Json::JsonView data) override;
    static void DescribeType(Engine::Reflect::Module& module);
};

class BlueprintRewardItemSerializer : public Factory::Json::JsonRecordSerializer<BlueprintRewardItem> {
public:
    void Serialize(const std::shared_ptr<BlueprintRewardItem>& item, Json::JsonRef data) override;
    void Deserialize(std::shared_ptr<BlueprintRewardItem>& item, Json::JsonView data) override;
    static void DescribeType(Engine::Reflect::Module& module);
};

class RandomBlueprintRewardItemSerializer : public Factory::Json::JsonRecordSerializer<RandomBlueprintRewardItem> {
public:
    void Serialize(const std::shared_ptr<RandomBlueprintRewardItem>& item, Json::JsonRef data) override;
    void Deserialize(std::shared_ptr<RandomBlueprintRewardItem>& item, Json::JsonView data) override;
    static void DescribeType(Engine::Reflect::Module& module);
};

// Without a part, "bikePart" is removed.
class BikePartRewardItemSerializer : public Factory::Json::JsonRecordSerializer<BikePartRewardItem> {
public:
    void Serialize(const std::shared_ptr<BikePartRewardItem>& item, Json::JsonRef data) override;
    void Deserialize(std::shared_ptr<BikePartRewardItem>& item, Json::JsonView data) override;
    static void DescribeType(Engine::Reflect::Module& module);
};

class RandomBikePartRewardItemSerializer : public Factory::Json::JsonRecordSerializer<RandomBikePartRewardItem> {
public:
    void Serialize(const std::shared_ptr<RandomBikePartRewardItem>& item, Json::JsonRef data) override;
    void Deserialize(std::shared_ptr<RandomBikePartRewardItem>& item, Json::JsonView data) override;
    static void DescribeType(Engine::Reflect::Module& module);
};

// The screens' models of the records: each holds one record as its item (none without one;
// InvalidCastException for an item of another kind) and shows its fields.
class CurrencyRewardItemModel : public Binding::ItemModel {
public:
    std::shared_ptr<Shared::CurrencyRewardItem> rewardItem() const;
    Engine::Ref<GameCurrencyInfo> currencyInfo() const;
    int32_t count() const;
    Engine::Ref<ItemColorInfo> colorInfo() const;
    static void DescribeType(Engine::Reflect::Module& module);
};

class CrateRewardItemModel : public Binding::ItemModel {
public:
    std::shared_ptr<CrateRewardItem> rewardItem() const;
    Engine::Ref<GameCaseInfo> crateInfo() const;
    int32_t count() const;
    Engine::Ref<ItemColorInfo> colorInfo() const;
    static void DescribeType(Engine::Reflect::Module& module);
};

class BlueprintRewardItemModel : public Binding::ItemModel {
public:
    std::shared_ptr<BlueprintRewardItem> rewardItem() const;
    Engine::Ref<BikeBlueprintInfo> blueprintInfo() const;
    int32_t count() const;
    Engine::Ref<ItemColorInfo> colorInfo() const;
    static void DescribeType(Engine::Reflect::Module& module);
};

class RandomBlueprintRewardItemModel : public Binding::ItemModel {
public:
    std::shared_ptr<RandomBlueprintRewardItem> rewardItem() const;
    int32_t count() const;
    static void DescribeType(Engine::Reflect::Module& module);
};

class BikePartRewardItemModel : public Binding::ItemModel {
public:
    std::shared_ptr<BikePartRewardItem> rewardItem() const;
    std::shared_ptr<BikePartData> bikePartData() const;
    static void DescribeType(Engine::Reflect::Module& module);
};

class RandomBikePartRewardItemModel : public Binding::ItemModel {
public:
    std::shared_ptr<RandomBikePartRewardItem> rewardItem() const;
    Engine::Ref<ItemRarityInfo> rarityInfo() const;
    Engine::Ref<ItemColorInfo> rarityColorInfo() const;
    static void DescribeType(Engine::Reflect::Module& module);
};

// The kinds a granted reward holds.
class RewardItemCurrencyData : public RewardItemData {
public:
    explicit RewardItemCurrencyData(std::shared_ptr<Shared::CurrencyRewardItem> record) : record(std::move(record)) {}
    std::shared_ptr<Shared::CurrencyRewardItem> record;

    int32_t count() const override { return record->count; }
    Engine::Any rewardItem() const override;
    Engine::Ref<ItemColorInfo> itemColorInfo() const override;
    Engine::Ref<DB::IDBItem> rewardInfo() const override;
};

class RewardItemBlueprintData : public RewardItemData {
public:
    explicit RewardItemBlueprintData(std::shared_ptr<BlueprintRewardItem> record) : record(std::move(record)) {}
    std::shared_ptr<BlueprintRewardItem> record;

    int32_t count() const override { return record->count; }
    Engine::Any rewardItem() const override;
    Engine::Ref<ItemColorInfo> itemColorInfo() const override;
    Engine::Ref<DB::IDBItem> rewardInfo() const override;
};

// One part: counts 1 and stands for its part type; a record without a part counts 1 and has
// no reward info.
class RewardItemBikePartData : public RewardItemData {
public:
    explicit RewardItemBikePartData(std::shared_ptr<BikePartRewardItem> record) : record(std::move(record)) {}
    std::shared_ptr<BikePartRewardItem> record;

    int32_t count() const override { return 1; }
    Engine::Any rewardItem() const override;
    Engine::Ref<ItemColorInfo> itemColorInfo() const override;
    Engine::Ref<DB::IDBItem> rewardInfo() const override;
};

// The currency rewards other modules hold.
struct CurrenciesRewardData {
    std::vector<CurrencyRewardData> rewards;
};

class ICurrencyRewardableSource : public virtual IUnique {
public:
    virtual std::vector<CurrencyRewardData> rewardCurrencies() const = 0;
};

// The records, serializers, models and data items above, and the reward data types.
void RegisterRewardItemTypes();

}  // namespace Corvel::Brolt
