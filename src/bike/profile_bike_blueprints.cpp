/*
 * Keeps the player's blueprint counts and measures them against the cost of an upgrade. Awake
 * builds the entries once and files each in both a list and a map; Reload then writes new counts
 * through the list, and lookups read them through the map.
 */
#include "bike/profile_bike_blueprints.h"

#include <algorithm>

#include "app/db/db_item.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void ProfileBikeBlueprints::Awake() {
    for (const Engine::Ref<BikeBlueprintInfo>& info : DB::DBList::GetItems<BikeBlueprintInfo>()) {
        // Empty references and repeated items are skipped, so an item has one entry.
        if (!info || byInfo_.contains(info.get())) continue;
        auto entry = std::make_shared<BikeBlueprintEntry>(info);
        // The map takes its copy before the list moves from entry; in the other order the map
        // would store null.
        byInfo_[info.get()] = entry;
        entries_.push_back(std::move(entry));
    }
}

void ProfileBikeBlueprints::Reload(bool, const ServerProfileData& data) {
    for (const auto& entry : entries_) entry->count = data.GetInt32(entry->GetItemKey("count"), 0);
}

std::shared_ptr<BikeBlueprintEntry> ProfileBikeBlueprints::GetEntry(const BikeBlueprintInfo* blueprintInfo) const {
    const auto found = byInfo_.find(blueprintInfo);
    return found != byInfo_.end() ? found->second : nullptr;
}

int32_t ProfileBikeBlueprints::Owned(const BikeBlueprintInfo* blueprintInfo) const {
    const std::shared_ptr<BikeBlueprintEntry> entry = GetEntry(blueprintInfo);
    return entry ? entry->count : 0;
}

bool ProfileBikeBlueprints::HasEnoughBlueprints(const BikePartUpgradeData& upgradeData) const {
    // Kinds are compared one by one, so a surplus of one doesn't cover another. Needing 2 and 2
    // with 4 and 0 owned is not enough, although GetBlueprintsProgress gives 4/4 = 1.
    return std::all_of(
        upgradeData.blueprints.begin(), upgradeData.blueprints.end(),
        [this](const ReceiptBlueprintData& needed) { return Owned(needed.blueprintInfo.get()) >= needed.count; });
}

float ProfileBikeBlueprints::GetBlueprintsProgress(const BikePartUpgradeData& upgradeData) const {
    if (upgradeData.blueprints.empty()) return 0;
    // Summed in 64 bits: counts come from the server and must not wrap.
    int64_t owned = 0;
    int64_t required = 0;
    for (const ReceiptBlueprintData& needed : upgradeData.blueprints) {
        owned += Owned(needed.blueprintInfo.get());
        required += needed.count;
    }
    // A list that isn't empty can still sum to 0, which must not become the divisor.
    if (required == 0) return 0;
    const float progress = static_cast<float>(owned) / static_cast<float>(required);
    // Negative counts can make the ratio negative: -3 owned of 5 gives -0.6, reported as 0.
    if (!(progress >= 0)) return 0;
    // A surplus is capped: 7 owned of 5 gives 1.4, reported as 1.
    return std::min(1.0f, progress);
}

void ProfileBikeBlueprints::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ProfileBikeBlueprints>(module, "Corvel.Brolt.ProfileBikeBlueprints")
        .Base<Engine::Behaviour>();
}

}  // namespace Corvel::Brolt
