/*
 * Reads and writes stat and perk entries as JSON, each as an item reference beside a number. The
 * two upgrade decoders reuse the plain ones for the item and its value, then add the value at the
 * current level from the same object.
 */
#include "bike/stat_data.h"

#include <cmath>

#include "app/db/json_db_item_utils.h"
#include "core/json/json_values_utils.h"
#include "engine/core/log.h"
#include "engine/lang/format.h"

namespace Corvel::Brolt {

namespace {

// itemKey is the key of the entry's item, "stat" or "perk", and serves to name the offending item
// in the warning.
float FiniteValue(Json::JsonView json, std::string_view itemKey) {
    const float value = Json::JsonValuesUtils::GetSingle(json, "value", 0);
    if (std::isfinite(value)) return value;
    Engine::Log::Warning(Engine::Format("Non-finite {0} value of {1} read as 0", itemKey,
                                        Json::JsonValuesUtils::GetString(json, itemKey)));
    return 0;
}

}  // namespace

void StatData::Encode(Json::JsonRef json) const {
    DB::JsonDBItemUtils::Set(json, "stat", statInfo_.get());
    Json::JsonValuesUtils::Set(json, "value", Engine::Any(value));
}

void StatData::Decode(Json::JsonView json) {
    statInfo_ = DB::JsonDBItemUtils::GetDBItem<StatInfo>(json, "stat");
    value = FiniteValue(json, "stat");
}

void PerkData::Encode(Json::JsonRef json) const {
    DB::JsonDBItemUtils::Set(json, "perk", perkInfo.get());
    Json::JsonValuesUtils::Set(json, "value", Engine::Any(value));
}

void PerkData::Decode(Json::JsonView json) {
    perkInfo = DB::JsonDBItemUtils::GetDBItem<PerkInfo>(json, "perk");
    value = FiniteValue(json, "perk");
}

void BikePartUpgradeStatData::Decode(Json::JsonView json) {
    // A new object is made instead of overwriting the old one, so anyone still sharing the
    // previous pointer keeps its values.
    statData = std::make_shared<StatData>();
    statData->Decode(json);
    // An entry with value 12 and currentLevelValue 10 gives a statValue() of 12 and a currentValue
    // of 10.
    currentValue = Json::JsonValuesUtils::GetSingle(json, "currentLevelValue", 0);
}

void BikePartUpgradePerkData::Decode(Json::JsonView json) {
    perkData = std::make_shared<PerkData>();
    perkData->Decode(json);
    currentValue = Json::JsonValuesUtils::GetSingle(json, "currentLevelValue", 0);
}

}  // namespace Corvel::Brolt
