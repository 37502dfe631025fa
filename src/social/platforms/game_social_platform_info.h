#pragma once

#include <cstdint>
#include <string>

#include "engine/math/color.h"
#include "social/platforms/social_platform_info.h"

namespace Corvel::Brolt {

// One platform of the game, as the social screens and the social ids use it.
class GameSocialPlatformInfo : public Social::SocialPlatformInfo {
public:
    // The picture address: "{0}" player id, "{1}" width, "{2}" height; empty when the
    // platform gives no picture.
    std::string userAvatarUrlFormat;
    // Order on screens.
    int32_t priority = 0;
    // The prefix of the platform's social ids ("<encodeKey>:<player id>").
    std::string encodeKey;
    bool canLoginManually = false;
    bool canLogoutManually = false;
    Engine::Color color = Engine::Color(1, 1, 1, 1);
    Engine::Color fontColor = Engine::Color(1, 1, 1, 1);
    bool showInMenu = false;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
