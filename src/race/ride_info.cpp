/*
 * Decides which race kinds a module serves and registers the three item types for reflection.
 */
#include "race/ride_info.h"

#include <algorithm>

#include "engine/reflect/module.h"
#include "engine/resources/data_asset.h"

namespace Corvel::Brolt {

bool RideModuleInfo::IsCompatible(const RideInfo* rideInfo) const {
    // Compares object identity, not names: with `rides` holding A and B, a pointer to C gives
    // false. A null `rideInfo` passes when the list is empty, and otherwise matches only an empty
    // reference in it.
    return rides.empty() ||
           std::any_of(rides.begin(), rides.end(), [&](const Engine::Ref<RideInfo>& r) { return r.get() == rideInfo; });
}

void RideInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<RideInfo>(module, "Corvel.Brolt.RideInfo").Base<DB::DBItem>();
}

void RideModuleInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<RideModuleInfo>(module, "Corvel.Brolt.RideModuleInfo")
        .Base<DB::DBItem>()
        .Field("enabled", &RideModuleInfo::enabled)
        .Field("rides", &RideModuleInfo::rides)
        .Field("priority", &RideModuleInfo::priority);
}

void RideUnitInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<RideUnitInfo>(module, "Corvel.Brolt.RideUnitInfo").Base<DB::DBItem>();
}

}  // namespace Corvel::Brolt
