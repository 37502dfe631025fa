#pragma once

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "race/unit/ride_player_perk.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class PerkInfo;

// The racer's own respawn delay: once, the race's respawn time shortened by the bike's perk
// bonus, stored in the racer's state record where the race controller reads it.
class PlayerRespawnCooldown : public RidePlayerPerk {
public:
    Engine::Ref<PerkInfo> respawnCooldownPerkInfo;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_OnBikeData() override;
};

}  // namespace Corvel::Brolt
