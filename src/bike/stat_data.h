#pragma once

#include <memory>

#include "app/db/db_item.h"
#include "bike/bike_items.h"
#include "core/json/json_coding.h"
#include "engine/core/ref.h"

namespace Corvel::Brolt {

class BikePartData;

// A stat or perk value of any origin, as screens and the bike maths read it.
class IStatData {
public:
    virtual ~IStatData() = default;
    virtual Engine::Ref<DB::DBItem> statInfo() const = 0;
    virtual float statValue() const = 0;
};

// The stat and perk values read from server data are finite: a value that is not finite as
// a float reads as 0 with a warning, so no sum over parts can turn NaN from one entry.
class StatData : public IStatData, public Json::IJsonCoding, public Json::IJsonDecoding {
public:
    StatData() = default;
    StatData(Engine::Ref<StatInfo> info, float value) : statInfo_(std::move(info)), value(value) {}

    Engine::Ref<StatInfo> statInfo_;
    float value = 0;

    Engine::Ref<DB::DBItem> statInfo() const override { return statInfo_; }
    float statValue() const override { return value; }
    // "stat": the item's name; "value".
    void Encode(Json::JsonRef json) const override;
    void Decode(Json::JsonView json) override;
};

class PerkData : public IStatData, public Json::IJsonCoding, public Json::IJsonDecoding {
public:
    PerkData() = default;
    PerkData(Engine::Ref<PerkInfo> info, float value) : perkInfo(std::move(info)), value(value) {}

    Engine::Ref<PerkInfo> perkInfo;
    float value = 0;

    Engine::Ref<DB::DBItem> statInfo() const override { return perkInfo; }
    float statValue() const override { return value; }
    // "perk": the item's name; "value".
    void Encode(Json::JsonRef json) const override;
    void Decode(Json::JsonView json) override;
};

// A stat entry of a part. The part owns its entries; they point back without owning it.
class BikePartStatData : public IStatData {
public:
    BikePartStatData(std::weak_ptr<BikePartData> part, std::shared_ptr<StatData> statData)
        : part(std::move(part)), statData(std::move(statData)) {}

    std::weak_ptr<BikePartData> part;
    std::shared_ptr<StatData> statData;

    Engine::Ref<DB::DBItem> statInfo() const override { return statData->statInfo(); }
    float statValue() const override { return statData->statValue(); }
};

class BikePartPerkData : public IStatData {
public:
    BikePartPerkData(std::weak_ptr<BikePartData> part, std::shared_ptr<PerkData> perkData)
        : part(std::move(part)), perkData(std::move(perkData)) {}

    std::weak_ptr<BikePartData> part;
    std::shared_ptr<PerkData> perkData;

    Engine::Ref<DB::DBItem> statInfo() const override { return perkData->statInfo(); }
    float statValue() const override { return perkData->statValue(); }
};

// A stat after the next upgrade (`statValue`) beside its value at the current level.
class BikePartUpgradeStatData : public IStatData, public Json::IJsonDecoding {
public:
    std::shared_ptr<StatData> statData = std::make_shared<StatData>();
    float currentValue = 0;

    Engine::Ref<DB::DBItem> statInfo() const override { return statData->statInfo(); }
    float statValue() const override { return statData->statValue(); }
    // The stat from "stat" and "value"; currentValue from "currentLevelValue".
    void Decode(Json::JsonView json) override;
};

class BikePartUpgradePerkData : public IStatData, public Json::IJsonDecoding {
public:
    std::shared_ptr<PerkData> perkData = std::make_shared<PerkData>();
    float currentValue = 0;

    Engine::Ref<DB::DBItem> statInfo() const override { return perkData->statInfo(); }
    float statValue() const override { return perkData->statValue(); }
    void Decode(Json::JsonView json) override;
};

}  // namespace Corvel::Brolt
