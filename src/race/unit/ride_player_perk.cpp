/*
 * Gives the race perks their way to the unit, racer and bike data, and the formulas that turn a
 * base value and a bike bonus into a tuned value. Start launches a routine that polls until the
 * unit has bike data and then hands over to the derived perk's C_OnBikeData, so those rules can
 * count on the data when they begin.
 */
#include "race/unit/ride_player_perk.h"

#include <string>

#include "bike/bike_data.h"
#include "bike/bike_items.h"
#include "bike/bike_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/yield.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "race/i_ride_player.h"
#include "race/ride_unit.h"
#include "race/unit/ride_player_perks.h"

namespace Corvel::Brolt {

// Null until the container has set parent, and again once the container or its unit is gone;
// callers must test it.
RideUnit* RidePlayerPerk::unit() const {
    const RidePlayerPerks* perks = parent.get();
    return perks != nullptr ? perks->rideUnit() : nullptr;
}

std::shared_ptr<IRidePlayer> RidePlayerPerk::owner() const {
    const RideUnit* rideUnit = unit();
    return rideUnit != nullptr ? rideUnit->ridePlayer() : nullptr;
}

// A base of 10 with a bonus of 0.25 gives 12.5.
float RidePlayerPerk::GetPerkValue(float baseValue, float bonus) { return baseValue * (1.0f + bonus); }

float RidePlayerPerk::GetPerkCooldownValue(float baseValue, float bonus) {
    const float divisor = 1.0f + bonus;
    // Written as a negated comparison so that a NaN divisor is refused too. A base of 10 with a
    // bonus of 0.25 gives 8; with a bonus of -1 it stays 10.
    if (!(divisor > 0.0f)) return baseValue;
    return baseValue / divisor;
}

float RidePlayerPerk::Bonus(const PerkInfo* perkInfo) const {
    const RideUnit* rideUnit = unit();
    // Anything missing counts as no bonus, which leaves the base value unchanged in both formulas.
    if (perkInfo == nullptr || rideUnit == nullptr || rideUnit->bikeData() == nullptr) return 0.0f;
    return BikeUtils::GetPerkValue(perkInfo, *rideUnit->bikeData());
}

float RidePlayerPerk::GetPerkValueFromBikeData(float baseValue, const PerkInfo* perkInfo) const {
    return GetPerkValue(baseValue, Bonus(perkInfo));
}

float RidePlayerPerk::GetPerkCooldownValueFromBikeData(float baseValue, const PerkInfo* perkInfo) const {
    const float bonus = Bonus(perkInfo);
    // The same test as in GetPerkCooldownValue, repeated because that static method does not know
    // the perk. perkInfo is not null inside: a null one yields a bonus of 0, which passes.
    if (!(1.0f + bonus > 0.0f)) {
        Engine::Log::Warning(Engine::Format("Perk {0}: a bonus of {1} is ignored, the cooldown keeps its base value",
                                            perkInfo->name(), bonus),
                             Engine::Ref<Engine::Object>(const_cast<RidePlayerPerk*>(this)));
    }
    return GetPerkCooldownValue(baseValue, bonus);
}

void RidePlayerPerk::Start() { StartRoutine(C_WaitBikeData()); }

Engine::Routine RidePlayerPerk::C_WaitBikeData() {
    while (true) {
        const RideUnit* rideUnit = unit();
        if (rideUnit != nullptr && rideUnit->bikeData() != nullptr) break;
        co_yield Engine::Yield();
    }
    co_yield C_OnBikeData();
}

void RidePlayerPerkInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<RidePlayerPerkInfo>(module, "Corvel.Brolt.RidePlayerPerkInfo").Base<DB::DBItem>();
}

void RidePlayerPerk::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RidePlayerPerk>(module, "Corvel.Brolt.RidePlayerPerk")
        .Base<Engine::Behaviour>()
        .Field("parent", &RidePlayerPerk::parent);
}

}  // namespace Corvel::Brolt
