/*
 * Decodes server rows into bike part records and writes a part back as JSON. BikePartData::Reload
 * reads the item handles, colours and lists, wraps each stat and perk in an entry that points back
 * at the part, decodes the disassembly and upgrade children, and computes the part's value last.
 * The lists are read through ForEachItem, which caps them and tells whether anything was left out.
 * Reload and MarkAsChanged both obtain the part's own shared pointer, so the part must already be
 * held by one when they run.
 */
#include "bike/bike_part_data.h"

#include "app/db/json_db_item_utils.h"
#include "bike/bike_utils.h"
#include "core/json/json_list.h"
#include "core/json/json_values_utils.h"
#include "economy/rewards/rewards.h"
#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "utility/values/color_utils.h"

namespace Corvel::Brolt {

namespace {

// Calls `each` with every item of the list under `key`, up to `limit` of them; true when
// items past the limit were left out.
template <typename F>
bool ForEachItem(Json::JsonView json, std::string_view key, size_t limit, F&& each) {
    // A missing key and a value that is not a list both act like an empty list: `each` is not
    // called and nothing counts as cut.
    const Engine::Any* stored = json->Get(key);
    Json::JsonListView list;
    if (stored == nullptr || !Json::JsonListView::TryFrom(*stored, list)) return false;
    const size_t count = static_cast<size_t>(list.Count());
    // The limit counts positions, not accepted items. With 70 entries and a limit of 64 the first
    // 64 are visited and the result is true; an entry that `each` skips still uses up its place.
    for (size_t i = 0; i < count && i < limit; ++i) each(list.Get(static_cast<int32_t>(i)));
    return count > limit;
}

// The objects of the list under `key`, each decoded into a new T, up to `limit`.
template <typename T>
bool DecodeObjects(Json::JsonView json, std::string_view key, size_t limit, std::vector<std::shared_ptr<T>>& out) {
    // Entries that are not objects are skipped, so `out` holds no null records. It is only
    // appended to, so the caller clears it or passes an empty one.
    return ForEachItem(json, key, limit, [&](const Engine::Any& value) {
        const Json::JsonObjectPtr object = Json::ToJsonObjectPtr(value);
        if (!object) return;
        auto record = std::make_shared<T>();
        record->Decode(object);
        out.push_back(std::move(record));
    });
}

void SetList(Json::JsonRef json, std::string_view key, Json::JsonListPtr list) {
    json->SetValue(key, Engine::Any(std::move(list)));
}

}  // namespace

void BikePartDisassembleData::Reload(Json::JsonView row) {
    // Stands in for a null row, so the getters below have an object to read and fall back to their
    // defaults.
    const Json::JsonObject empty;
    const Json::JsonView json = row ? row : Json::JsonView(empty);
    hasReward = Json::JsonValuesUtils::GetBool(json, "hasReward", false);
    // A missing reward reads as a reward without items.
    const Json::JsonObjectPtr reward = Json::JsonValuesUtils::GetChild<Json::JsonObjectPtr>(json, "reward");
    rewardData = Rewards::DecodeRewardData(reward ? Json::JsonView(reward) : Json::JsonView(empty));
    // Built from the reward decoded just above, so the two stay in step after each reload.
    rewardDescription = RewardDescriptionUtils::CreateDescription(*rewardData);
}

void BikePartUpgradeData::Reload(Json::JsonView row) {
    const Json::JsonObject empty;
    const Json::JsonView json = row ? row : Json::JsonView(empty);
    hasUpgrade = Json::JsonValuesUtils::GetBool(json, "hasUpgrade", false);
    level = Json::JsonValuesUtils::GetInt32(json, "level", 0);
    // The decoding below appends, so without clearing, a second Reload would add the new entries
    // after the old ones.
    stats.clear();
    perks.clear();
    blueprints.clear();
    DecodeObjects(json, "stats", BikePartData::MaxStats, stats);
    DecodeObjects(json, "perks", BikePartData::MaxPerks, perks);
    const bool cut = ForEachItem(json, "blueprints", BikePartData::MaxBlueprints, [&](const Engine::Any& value) {
        const Json::JsonObjectPtr object = Json::ToJsonObjectPtr(value);
        if (!object) return;
        blueprints.push_back(
            ReceiptBlueprintData{DB::JsonDBItemUtils::GetDBItem<BikeBlueprintInfo>(object, "blueprint"),
                                 Json::JsonValuesUtils::GetInt32(object, "count", 0)});
    });
    if (cut) {
        Engine::Log::Warning(Engine::Format("Bike part upgrade {0}: entries past the limits dropped", id()));
    }
    // An empty optional means the row has no price. Resetting first keeps the price of an earlier
    // row from surviving.
    price.reset();
    if (const Json::JsonObjectPtr object = Json::JsonValuesUtils::GetChild<Json::JsonObjectPtr>(json, "price")) {
        price.emplace();
        price->Decode(object);
    }
}

void BikePartData::Reload(Json::JsonView row) {
    const Json::JsonObject empty;
    const Json::JsonView json = row ? row : Json::JsonView(empty);
    divisionInfo = DB::JsonDBItemUtils::GetDBItem<GameDivisionInfo>(json, "division");
    rarityInfo = DB::JsonDBItemUtils::GetDBItem<ItemRarityInfo>(json, "rarity");
    partType = DB::JsonDBItemUtils::GetDBItem<BikePartType>(json, "partType");
    partInfo = DB::JsonDBItemUtils::GetDBItem<BikePartInfo>(json, "part");
    styleInfo = DB::JsonDBItemUtils::GetDBItem<BikePartStyleInfo>(json, "style");

    bool cut = false;
    styleColors.clear();
    cut |= ForEachItem(json, "colors", MaxColors, [&](const Engine::Any& value) {
        // Entries that are not text are skipped and the later colours move up: red, a number,
        // green gives two colours, with green at index 1.
        if (const auto text = value.TextView()) {
            styleColors.push_back(Utils::ColorUtils::StringToColor(*text));
        }
    });
    level = Json::JsonValuesUtils::GetInt32(json, "level", 0);

    // The entries hold the part weakly, since a strong pointer would form a cycle and the part
    // would never be freed. If no shared_ptr owns the part yet, this pointer is empty and the
    // entries have no part to refer to.
    const std::weak_ptr<BikePartData> self = std::static_pointer_cast<BikePartData>(weak_from_this().lock());
    std::vector<std::shared_ptr<StatData>> statRecords;
    std::vector<std::shared_ptr<PerkData>> perkRecords;
    // `|=` runs the decoding whatever `cut` already is; a short-circuiting `||` would skip the
    // remaining lists after the first cut one.
    cut |= DecodeObjects(json, "stats", MaxStats, statRecords);
    cut |= DecodeObjects(json, "perks", MaxPerks, perkRecords);
    stats.clear();
    perks.clear();
    for (auto& record : statRecords) stats.push_back(std::make_shared<BikePartStatData>(self, std::move(record)));
    for (auto& record : perkRecords) perks.push_back(std::make_shared<BikePartPerkData>(self, std::move(record)));
    if (cut) Engine::Log::Warning(Engine::Format("Bike part {0}: entries past the limits dropped", id()));

    // A row without these objects leaves the pointers null. Otherwise new objects are made, so
    // code still holding the old ones keeps the old data.
    disassembleData.reset();
    upgradeData.reset();
    if (const auto object = Json::JsonValuesUtils::GetChild<Json::JsonObjectPtr>(json, "disassembleData")) {
        disassembleData = std::make_shared<BikePartDisassembleData>();
        disassembleData->Decode(object);
    }
    if (const auto object = Json::JsonValuesUtils::GetChild<Json::JsonObjectPtr>(json, "upgradeData")) {
        upgradeData = std::make_shared<BikePartUpgradeData>();
        upgradeData->Decode(object);
    }
    // Has to come last: the value is summed from the stat and perk entries filled above.
    value = BikeUtils::GetBikePartValue(*this);
}

void BikePartData::Encode(Json::JsonRef json) const {
    Json::JsonValuesUtils::Set(json, "id", Engine::Any(id()));
    DB::JsonDBItemUtils::Set(json, "division", divisionInfo.get());
    DB::JsonDBItemUtils::Set(json, "rarity", rarityInfo.get());
    DB::JsonDBItemUtils::Set(json, "partType", partType.get());
    DB::JsonDBItemUtils::Set(json, "part", partInfo.get());
    DB::JsonDBItemUtils::Set(json, "style", styleInfo.get());
    auto colors = std::make_shared<Json::JsonList>();
    for (const Engine::Color& color : styleColors)
        colors->push_back(Engine::Any(Utils::ColorUtils::ColorToString(color)));
    SetList(json, "colors", std::move(colors));
    Json::JsonValuesUtils::Set(json, "level", Engine::Any(level));
    // The list is set even when there are no stats, so the key is written for every part; the loop
    // then adds one child object per entry.
    SetList(json, "stats", std::make_shared<Json::JsonList>());
    // Needs entries that are not null and that hold their record, as those made by Reload do.
    for (const auto& entry : stats) entry->statData->Encode(Json::JsonValuesUtils::AddChildToList(json, "stats"));
    SetList(json, "perks", std::make_shared<Json::JsonList>());
    for (const auto& entry : perks) entry->perkData->Encode(Json::JsonValuesUtils::AddChildToList(json, "perks"));
}

// The event is static, so one subscription hears of every part. Reload does not raise it; code
// that changes a part calls this itself.
void BikePartData::MarkAsChanged() { updated.Invoke(std::static_pointer_cast<BikePartData>(weak_from_this().lock())); }

}  // namespace Corvel::Brolt
