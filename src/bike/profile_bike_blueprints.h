#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "bike/bike_items.h"
#include "bike/bike_part_data.h"
#include "engine/core/behaviour.h"
#include "server/profile_data.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// How many blueprints of one kind the player owns; kept in the profile under
// "<blueprint item name>@count".
class BikeBlueprintEntry : public DBItemEntry<BikeBlueprintInfo> {
public:
    using DBItemEntry<BikeBlueprintInfo>::DBItemEntry;
    int32_t count = 0;
};

// The player's blueprints: one entry per blueprint item, made when the module is created;
// reloads only change the counts.
class ProfileBikeBlueprints : public Engine::Behaviour, public IProfileLoader {
public:
    void Reload(bool reset, const ServerProfileData& data) override;

    // None for an item without entry.
    std::shared_ptr<BikeBlueprintEntry> GetEntry(const BikeBlueprintInfo* blueprintInfo) const;
    // Every listed kind is owned at least as often as the upgrade asks (true for none).
    bool HasEnoughBlueprints(const BikePartUpgradeData& upgradeData) const;
    // Owned over required summed over the listed entries, in [0, 1]; 0 when none are listed.
    float GetBlueprintsProgress(const BikePartUpgradeData& upgradeData) const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;

private:
    int32_t Owned(const BikeBlueprintInfo* blueprintInfo) const;

    std::vector<std::shared_ptr<BikeBlueprintEntry>> entries_;
    std::unordered_map<const BikeBlueprintInfo*, std::shared_ptr<BikeBlueprintEntry>> byInfo_;
};

}  // namespace Corvel::Brolt
