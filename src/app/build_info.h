#pragma once

#include "app/db/app/implementation_info.h"
#include "app/db/db_item.h"
#include "engine/core/ref.h"
#include "race/ride_input_mode_info.h"

namespace Corvel::Brolt {

// One platform build of the game.
class BuildInfo : public DB::DBItem {
public:
    Engine::Ref<DB::App::AppPlatformInfo> platformInfo;
    // The build's ride input modes, default and allowed.
    Engine::Ref<PlatformInputModeInfo> inputMode;
    // The screen aspect-ratio range of the layout views.
    float minAspectRatio = 0.0f;
    float maxAspectRatio = 0.0f;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
