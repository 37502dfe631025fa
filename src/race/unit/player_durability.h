#pragma once

#include "bike/crash_handler.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "race/unit/ride_player_perk.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class PerkInfo;

// Durability that contacts wear down and that crashes its racer when used up. Only a racer
// driven by this client wears it: full at each spawn, 0 while dead, regenerating in frames
// without contact.
class PlayerDurability : public RidePlayerPerk {
public:
    float durabilityDefaultPower = 0.0f;
    Engine::Ref<PerkInfo> durabilityPowerPerkInfo;
    // Per second.
    float durabilityDefaultRegen = 0.0f;
    Engine::Ref<PerkInfo> durabilityRegenPerkInfo;
    // Durability lost per unit of contact impulse.
    float contactRatio = 1.0f;
    float durabilityPower = 0.0f;
    float durabilityRegen = 0.0f;
    // Within 0..durabilityPower.
    float durabilityValue = 0.0f;
    // A contact was reported since the last frame step.
    bool hasContact = false;

    // 0 when durabilityPower is 0, else durabilityValue / durabilityPower within 0..1.
    float durabilityProgress() const;
    void ChangeDurabilityValue(float delta);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
    Engine::Routine C_OnBikeData() override;

private:
    void OnContact(const CrashHandler::ContactData& contact);
};

}  // namespace Corvel::Brolt
