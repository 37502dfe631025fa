/*
 * Works out the racer's respawn delay once, when the bike data is there, and stores it in the
 * racer's state.
 */
#include "race/unit/player_respawn_cooldown.h"

#include "bike/bike_items.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "race/i_ride_player.h"
#include "race/ride.h"

namespace Corvel::Brolt {

Engine::Routine PlayerRespawnCooldown::C_OnBikeData() {
    const Ride* ride = Ride::instance();
    const std::shared_ptr<IRidePlayer> racer = owner();
    // Without a race or a racer the stored delay stays as it was. A respawn time of 6 with a bonus
    // of 0.5 gives 4.
    if (ride != nullptr && racer != nullptr) {
        Ride::EditStateData(*racer).respawnCooldown =
            GetPerkCooldownValueFromBikeData(ride->respawnTime(), respawnCooldownPerkInfo.get());
    }
    // Makes this a coroutine, as the base requires, though it never waits.
    co_return;
}

void PlayerRespawnCooldown::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<PlayerRespawnCooldown>(module, "Corvel.Brolt.PlayerRespawnCooldown")
        .Base<RidePlayerPerk>()
        .Field("respawnCooldownPerkInfo", &PlayerRespawnCooldown::respawnCooldownPerkInfo);
}

}  // namespace Corvel::Brolt
