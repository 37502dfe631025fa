/*
 * Recharges the nitro on the real-time clock and tells the bike's nitro component each frame
 * whether a boost may start. The recharge is held as one start time, cooldownStartedAt, from which
 * both progress and readiness are derived, so restarting it means moving that time to now. The
 * routine first waits out the countdown, then follows the unit's bike across rebuilds.
 */
#include "race/unit/player_nitro.h"

#include <algorithm>

#include "bike/assembly/bike_constructor.h"
#include "bike/bike_items.h"
#include "bike/dynamics/bike_dynamic_nitro.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/yield.h"
#include "engine/reflect/module.h"
#include "race/input/ride_player_input.h"
#include "race/ride.h"
#include "race/ride_unit.h"

namespace Corvel::Brolt {

float PlayerNitro::timer() { return Engine::Time::realtimeSinceStartup(); }

float PlayerNitro::ProgressAt(float now) const {
    // Guards the division. Started at 10 with a cooldown of 8, the progress at 14 is 0.5.
    if (nitroCooldown == 0.0f) return 0.0f;
    return std::clamp((now - cooldownStartedAt) / nitroCooldown, 0.0f, 1.0f);
}

bool PlayerNitro::ReadyAt(float now) const {
    // A cooldown of 0 or less is never ready, in line with the progress of 0 above.
    return nitroCooldown > 0.0f && Engine::Time::Reached(now, cooldownStartedAt + nitroCooldown);
}

float PlayerNitro::cooldownProgress() const { return ProgressAt(timer()); }

bool PlayerNitro::cooldownReady() const { return ReadyAt(timer()); }

Engine::Routine PlayerNitro::C_OnBikeData() {
    nitroPower = GetPerkValueFromBikeData(nitroDefaultPower, nitroPowerPerkInfo.get());
    nitroCooldown = GetPerkCooldownValueFromBikeData(nitroDefaultCooldown, nitroCooldownPerkInfo.get());
    // The first boost is ready nitroCooldown seconds after the countdown ends.
    while (!RidePlayerInput::IsRacing(Ride::instance())) {
        cooldownStartedAt = timer();
        co_yield Engine::Yield();
    }
    // Also covers a perk that starts in a running race: the loop above then sets no start time.
    cooldownStartedAt = timer();
    // A rebuilt bike is a new node: a handle to the old one reads none, so the search runs
    // again even when the new bike sits at the old one's address.
    Engine::Ref<BikeConstructor> bike;
    Engine::Ref<BikeDynamicNitro> nitro;
    while (true) {
        // Unit and bike are fetched anew each frame, as either may go away during a wait.
        const RideUnit* rideUnit = unit();
        if (rideUnit == nullptr) co_return;
        BikeConstructor* current = rideUnit->bike();
        if (current == nullptr) {
            co_yield Engine::Yield();
            continue;
        }
        if (!bike || bike.get() != current || !nitro) {
            bike = Engine::Ref<BikeConstructor>(current);
            nitro = Engine::Ref<BikeDynamicNitro>(current->sceneNode().GetComponentInChildren<BikeDynamicNitro>(true));
            // A bike without a nitro component ends the routine for good, even if a later rebuild
            // would bring one.
            if (!nitro) co_return;
            nitro->nitroPower = nitroPower;
            nitro->effectLength = nitroEffectLength;
        }
        const float now = timer();
        // The ready test lets a boost restart the recharge once, not in each frame it lasts. The
        // restart comes before the next line, so availability is withdrawn in the same frame: with
        // a cooldown of 8, a boost seen at 100 makes the nitro available again at 108.
        if (ReadyAt(now) && nitro->usingNitro()) cooldownStartedAt = now;
        nitro->nitroAvailable = ReadyAt(now);
        co_yield Engine::Yield();
    }
}

void PlayerNitro::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<PlayerNitro>(module, "Corvel.Brolt.PlayerNitro")
        .Base<RidePlayerPerk>()
        .Field("nitroEffectLength", &PlayerNitro::nitroEffectLength)
        .Field("nitroDefaultPower", &PlayerNitro::nitroDefaultPower)
        .Field("nitroPowerPerkInfo", &PlayerNitro::nitroPowerPerkInfo)
        .Field("nitroDefaultCooldown", &PlayerNitro::nitroDefaultCooldown)
        .Field("nitroCooldownPerkInfo", &PlayerNitro::nitroCooldownPerkInfo)
        .Field("nitroPower", &PlayerNitro::nitroPower)
        .Field("nitroCooldown", &PlayerNitro::nitroCooldown)
        .Field("cooldownStartedAt", &PlayerNitro::cooldownStartedAt)
        .Property("cooldownProgress", &PlayerNitro::cooldownProgress)
        .Property("cooldownReady", &PlayerNitro::cooldownReady);
}

}  // namespace Corvel::Brolt
