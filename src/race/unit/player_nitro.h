#pragma once

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "race/unit/ride_player_perk.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class PerkInfo;

// The nitro's power and recharge. The recharge runs on the real-time clock and begins when
// the countdown ends, again with every boost; a crash does not reset it. The perk writes the
// bike nitro's power and effect length after every rebuild and its availability every frame.
class PlayerNitro : public RidePlayerPerk {
public:
    float nitroEffectLength = 1.5f;
    float nitroDefaultPower = 0.0f;
    Engine::Ref<PerkInfo> nitroPowerPerkInfo;
    // Seconds.
    float nitroDefaultCooldown = 0.0f;
    Engine::Ref<PerkInfo> nitroCooldownPerkInfo;
    float nitroPower = 0.0f;
    float nitroCooldown = 0.0f;
    // Real time since start-up at which the current recharge began.
    float cooldownStartedAt = 0.0f;

    // Real time since start-up, unscaled.
    static float timer();
    // 0 when nitroCooldown is 0, else the share of the recharge done, within 0..1.
    float cooldownProgress() const;
    // False when nitroCooldown is 0, else the recharge is done.
    bool cooldownReady() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_OnBikeData() override;

private:
    float ProgressAt(float now) const;
    bool ReadyAt(float now) const;
};

}  // namespace Corvel::Brolt
