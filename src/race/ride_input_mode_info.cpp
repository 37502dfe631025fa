/*
 * Registers the two input mode items for reflection, each with DB::DBItem as its base.
 */
#include "race/ride_input_mode_info.h"

#include "engine/reflect/registry.h"

namespace Corvel::Brolt {

void RideInputModeInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<RideInputModeInfo>(module, "Corvel.Brolt.RideInputModeInfo")
        .Base<DB::DBItem>()
        .Field("autoTorque", &RideInputModeInfo::autoTorque);
}

void PlatformInputModeInfo::DescribeType(Engine::Reflect::Module& module) {
    // The strings are the registered names, kept apart from the C++ members: renaming a member
    // does not change them.
    Engine::AssetClass<PlatformInputModeInfo>(module, "Corvel.Brolt.PlatformInputModeInfo")
        .Base<DB::DBItem>()
        .Field("defaultRideInput", &PlatformInputModeInfo::defaultRideInput)
        .Field("rideInputModes", &PlatformInputModeInfo::rideInputModes);
}

}  // namespace Corvel::Brolt
