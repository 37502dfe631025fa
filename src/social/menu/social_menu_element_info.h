#pragma once

#include <cstdint>
#include <string>

#include "app/db/db_item.h"
#include "engine/core/ref.h"
#include "social/platforms/social_platform_info.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// One entry of a platform's menu on the social screens: the action `functionCode` names is a
// parameterless action of the platform's SocialMenu.
class SocialMenuElementInfo : public DB::DBItem {
public:
    bool enabled = true;
    // Listed also while the platform is not signed in.
    bool alwaysAvailable = false;
    // Order on screen, ascending.
    int32_t priority = 0;
    Engine::Ref<Social::SocialPlatformInfo> platform;
    std::string functionCode;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
