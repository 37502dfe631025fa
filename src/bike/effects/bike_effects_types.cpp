/*
 * Makes the bike effect components known to the reflection registry. It hands RegisterLibrary a
 * library name and a function that defines one module and passes it to the DescribeType of each
 * class, so the fields and methods stay described next to their own code.
 */
#include "bike/effects/bike_effects_types.h"

#include "bike/effects/bike_brolt.h"
#include "bike/effects/bike_dampers.h"
#include "bike/effects/bike_engine.h"
#include "bike/effects/bike_exhaust.h"
#include "bike/effects/bike_ik.h"
#include "bike/effects/bike_mute.h"
#include "bike/effects/material_custom_alpha.h"
#include "bike/effects/sound_hit.h"
#include "bike/effects/wheel_brolt.h"
#include "bike/effects/wheel_brolt_zone.h"
#include "engine/reflect/registry.h"
#include "race/bike_wheel_fx.h"
#include "race/ride_player_utils.h"

namespace Corvel::Brolt {

void RegisterBikeEffectsTypes() {
    Engine::Reflect::Registry::RegisterLibrary("Corvel.BikeEffects", [] {
        // The module name is also the prefix of the full type names the classes give, such as
        // Corvel.Brolt.BikeBrolt. A new effect class needs its own DescribeType call in this
        // block.
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        BikeEngine::DescribeType(brolt);
        BikeExhaustPipe::DescribeType(brolt);
        BikeExhaust::DescribeType(brolt);
        BikeMute::DescribeType(brolt);
        BikeMuteReceiver::DescribeType(brolt);
        WheelBrolt::DescribeType(brolt);
        WheelBroltPuddle::DescribeType(brolt);
        WheelBroltZone::DescribeType(brolt);
        BikeBrolt::DescribeType(brolt);
        BikeDamperRotation::DescribeType(brolt);
        BikeDamperScale::DescribeType(brolt);
        SoundHit::DescribeType(brolt);
        MaterialCustomAlpha::DescribeType(brolt);
        BikeIK::DescribeType(brolt);
        // The race's entry points the effects call, until the race block holds them.
        BikeWheelFX::DescribeType(brolt);
        RidePlayerUtils::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
