/*
 * Wears a racer's durability down by contacts and has the race crash the racer once none is left.
 * A contact handler lowers the value as contacts are reported, while a per-frame routine refills
 * it at each spawn, regenerates it and asks for the crash. The two share durabilityValue and
 * hasContact: the handler sets the flag, the routine reads and clears it, so a frame after a
 * contact brings no regeneration.
 */
#include "race/unit/player_durability.h"

#include <algorithm>

#include "bike/bike_items.h"
#include "engine/core/component_factory.h"
#include "engine/core/time.h"
#include "engine/core/yield.h"
#include "engine/reflect/module.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "race/ride_unit.h"

namespace Corvel::Brolt {

float PlayerDurability::durabilityProgress() const {
    // Guards the division. With a power of 120 and a value of 30 the progress is 0.25.
    if (durabilityPower == 0.0f) return 0.0f;
    return std::clamp(durabilityValue / durabilityPower, 0.0f, 1.0f);
}

void PlayerDurability::ChangeDurabilityValue(float delta) {
    // std::clamp needs a lower bound that is not above the upper one, so a negative power counts
    // as 0. With power 100 and value 95, a delta of 10 stops at 100.
    durabilityValue = std::clamp(durabilityValue + delta, 0.0f, std::max(durabilityPower, 0.0f));
}

void PlayerDurability::OnEnable() { CrashHandler::contact.Add(this, &PlayerDurability::OnContact); }

void PlayerDurability::OnDisable() { CrashHandler::contact.Remove(this, &PlayerDurability::OnContact); }

void PlayerDurability::OnContact(const CrashHandler::ContactData& contact) {
    const RideUnit* rideUnit = unit();
    // The event reports the contacts of other racers too. The null test on contact.player keeps a
    // contact without a racer from matching a unit that has none either.
    if (contact.player == nullptr || rideUnit == nullptr || contact.player != rideUnit->ridePlayer()) return;
    // An impulse of 40 with contactRatio 0.1 and a contact power of 2 takes 8 off.
    ChangeDurabilityValue(-contact.coll.impulse().magnitude() * contactRatio * contact.power);
    hasContact = true;
}

Engine::Routine PlayerDurability::C_OnBikeData() {
    durabilityPower = GetPerkValueFromBikeData(durabilityDefaultPower, durabilityPowerPerkInfo.get());
    durabilityRegen = GetPerkValueFromBikeData(durabilityDefaultRegen, durabilityRegenPerkInfo.get());
    // Racers driven by other clients keep their durability untouched here.
    while (true) {
        const std::shared_ptr<IRidePlayer> racer = owner();
        if (racer != nullptr && racer->isLocal()) break;
        co_yield Engine::Yield();
    }
    // PlayerDie below can destroy this perk. The handle then reads none, which can be tested
    // without touching a member.
    const Engine::Ref<PlayerDurability> self(this);
    // A unit's owner is set before it wakes and stays.
    const std::shared_ptr<IRidePlayer> racer = owner();
    while (unit() != nullptr) {
        if (racer->stateData().dead) {
            durabilityValue = 0.0f;
            co_yield Engine::Yield();
            continue;
        }
        // Full at every spawn.
        durabilityValue = durabilityPower;
        while (!racer->stateData().dead) {
            // Tested before regeneration, so a racer worn down to 0 cannot be lifted above it
            // again in the same step.
            if (durabilityValue <= 0.0f) {
                if (Ride* ride = Ride::instance()) ride->PlayerDie(racer);
                // The crash runs the race's callbacks, which may take this perk away.
                if (!self) co_return;
            } else if (!hasContact) {
                ChangeDurabilityValue(durabilityRegen * Engine::Time::deltaTime());
            }
            // Cleared before the wait: a contact reported between this step and the next one must
            // still be seen by the next.
            hasContact = false;
            co_yield Engine::Yield();
            // The inner loop tests only the racer's state, so a unit that went away during the
            // wait has to be caught here.
            if (unit() == nullptr) co_return;
        }
    }
}

void PlayerDurability::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<PlayerDurability>(module, "Corvel.Brolt.PlayerDurability")
        .Base<RidePlayerPerk>()
        .Field("durabilityDefaultPower", &PlayerDurability::durabilityDefaultPower)
        .Field("durabilityPowerPerkInfo", &PlayerDurability::durabilityPowerPerkInfo)
        .Field("durabilityDefaultRegen", &PlayerDurability::durabilityDefaultRegen)
        .Field("durabilityRegenPerkInfo", &PlayerDurability::durabilityRegenPerkInfo)
        .Field("contactRatio", &PlayerDurability::contactRatio)
        .Field("durabilityPower", &PlayerDurability::durabilityPower)
        .Field("durabilityRegen", &PlayerDurability::durabilityRegen)
        .Field("durabilityValue", &PlayerDurability::durabilityValue)
        .Field("hasContact", &PlayerDurability::hasContact)
        .Property("durabilityProgress", &PlayerDurability::durabilityProgress)
        .Method("ChangeDurabilityValue", &PlayerDurability::ChangeDurabilityValue);
}

}  // namespace Corvel::Brolt
