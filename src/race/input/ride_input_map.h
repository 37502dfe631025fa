#pragma once

#include "engine/core/ref.h"
#include "race/input/ride_input_key_info.h"

namespace Corvel::Brolt {

// The five logical keys a driver reads. One map is shared by every local racer.
struct RideInputMap {
    Engine::Ref<RideInputKeyInfo> torqueKey;
    Engine::Ref<RideInputKeyInfo> brakeKey;
    Engine::Ref<RideInputKeyInfo> tiltLeftKey;
    Engine::Ref<RideInputKeyInfo> tiltRightKey;
    Engine::Ref<RideInputKeyInfo> nitroKey;
};

}  // namespace Corvel::Brolt
