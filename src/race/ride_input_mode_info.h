#pragma once

#include <vector>

#include "app/db/db_item.h"
#include "engine/core/ref.h"

namespace Corvel::Brolt {

// One ride input mode; the ride input setting stores its name.
class RideInputModeInfo : public DB::DBItem {
public:
    // Full throttle and no brake, always.
    bool autoTorque = false;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The ride input of one platform: the mode a player falls back to and the modes offered.
class PlatformInputModeInfo : public DB::DBItem {
public:
    Engine::Ref<RideInputModeInfo> defaultRideInput;
    std::vector<Engine::Ref<RideInputModeInfo>> rideInputModes;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
