/*
 * Keeps a bike's part list and the stats and perks derived from it in step. SetPart and Decode
 * change the list and then call UpdateStatsAndPerks, which rebuilds both derived lists from the
 * current parts. Encode writes only the parts, because the sums are computed again on decoding.
 */
#include "bike/bike_data.h"

#include <algorithm>

#include "bike/bike_utils.h"
#include "core/json/json_list.h"
#include "core/json/json_values_utils.h"
#include "engine/core/log.h"
#include "engine/lang/format.h"

namespace Corvel::Brolt {

std::shared_ptr<BikePartData> BikeData::GetPart(const BikePartType* partType) const {
    for (const auto& part : parts) {
        // Types are compared by identity, and a null partType matches the first part that has no
        // type.
        if (part && part->partType.get() == partType) return part;
    }
    return nullptr;
}

BikePartData* BikeData::FindPart(const BikePartType* partType) const {
    for (const auto& part : parts) {
        if (part && part->partType.get() == partType) return part.get();
    }
    return nullptr;
}

void BikeData::SetPart(std::shared_ptr<BikePartData> part) {
    if (!part) return;
    const BikePartType* type = part->partType.get();
    // Every part of the type goes, including duplicates that Decode let in. The by-value argument
    // keeps the new part alive even if it was already in the list.
    std::erase_if(parts,
                  [type](const std::shared_ptr<BikePartData>& held) { return held && held->partType.get() == type; });
    parts.push_back(std::move(part));
    UpdateStatsAndPerks();
}

void BikeData::UpdateStatsAndPerks() {
    // Both results are computed before either list is cleared, so the calculations see the bike
    // with its previous sums intact.
    std::vector<std::shared_ptr<StatData>> newStats = BikeUtils::CalculateBikeStats(*this);
    std::vector<std::shared_ptr<PerkData>> newPerks = BikeUtils::CalculateBikePerks(*this);
    stats.clear();
    stats.insert(stats.end(), newStats.begin(), newStats.end());
    perks.clear();
    perks.insert(perks.end(), newPerks.begin(), newPerks.end());
}

void BikeData::Encode(Json::JsonRef json) const {
    // The list is stored first, so a bike without parts still writes an empty one.
    json->SetValue("parts", Engine::Any(std::make_shared<Json::JsonList>()));
    for (const auto& part : parts) {
        if (part) part->Encode(Json::JsonValuesUtils::AddChildToList(json, "parts"));
    }
}

void BikeData::Decode(Json::JsonView json) {
    parts.clear();
    const Engine::Any* stored = json ? json->Get("parts") : nullptr;
    Json::JsonListView list;
    if (stored != nullptr && Json::JsonListView::TryFrom(*stored, list)) {
        const int32_t count = list.Count();
        for (int32_t i = 0; i < count; ++i) {
            const Json::JsonObjectPtr object = Json::ToJsonObjectPtr(list.Get(i));
            if (!object) continue;
            // Checked after non-objects are skipped, so they don't use up the limit. With 70
            // objects the first 64 are kept and the 65th logs the warning and ends the loop.
            if (parts.size() == MaxParts) {
                Engine::Log::Warning(
                    Engine::Format("Bike data: parts past {0} dropped", static_cast<int32_t>(MaxParts)));
                break;
            }
            auto part = std::make_shared<BikePartData>();
            part->Decode(object);
            parts.push_back(std::move(part));
        }
    }
    // Runs even when the input is null or has no list, so sums from the earlier parts don't
    // survive.
    UpdateStatsAndPerks();
}

}  // namespace Corvel::Brolt
