#pragma once

#include <memory>

#include "app/db/db_item.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class BikeData;
class IRidePlayer;
class PerkInfo;
class RidePlayerPerks;
class RideUnit;

// One race perk kind: its template carries one RidePlayerPerk with its tuning. Every
// registered item of this type gives each racer unit one perk.
class RidePlayerPerkInfo : public DB::DBItem {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// The base of the race perks. At its first frame a perk waits, frame by frame, for its unit's
// bike data, then runs its own rules (OnBikeData).
class RidePlayerPerk : public Engine::Behaviour {
public:
    // Set by the container right after the perk is cloned.
    Engine::Ref<RidePlayerPerks> parent;

    RideUnit* unit() const;
    // The unit's racer; none outside a race.
    std::shared_ptr<IRidePlayer> owner() const;

    // baseValue × (1 + bonus).
    static float GetPerkValue(float baseValue, float bonus);
    // baseValue / (1 + bonus). Bonuses come from server records: with 1 + bonus at or below 0
    // the quotient would be infinite or negative, so the bonus is ignored and baseValue stands.
    static float GetPerkCooldownValue(float baseValue, float bonus);
    // The same with the bike's value for the perk (BikeUtils::GetPerkValue, a fraction). An
    // ignored cooldown bonus is reported with a warning naming the perk.
    float GetPerkValueFromBikeData(float baseValue, const PerkInfo* perkInfo) const;
    float GetPerkCooldownValueFromBikeData(float baseValue, const PerkInfo* perkInfo) const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Start() override;
    // Once the unit has bike data; a routine of its own, so the perk may wait in it.
    virtual Engine::Routine C_OnBikeData() = 0;

private:
    Engine::Routine C_WaitBikeData();
    float Bonus(const PerkInfo* perkInfo) const;
};

}  // namespace Corvel::Brolt
