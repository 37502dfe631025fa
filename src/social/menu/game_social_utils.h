#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "social/menu/social_menu_element_info.h"
#include "social/platforms/game_social_platform_info.h"

namespace Corvel::Brolt {

class GameSocialUtils {
public:
    GameSocialUtils() = delete;

    // The enabled entries of the platform's menu by ascending priority (ties in registry
    // order), worked out once per platform for the run.
    static std::vector<Engine::Ref<SocialMenuElementInfo>> GetSocialMenuElements(const GameSocialPlatformInfo* info);
    // The same restricted to the entries shown also while the platform is not signed in.
    static std::vector<Engine::Ref<SocialMenuElementInfo>> GetAlwaysAvailableSocialMenuElements(
        const GameSocialPlatformInfo* info);

    // Forgets the worked-out lists (tests, a reloaded item database).
    static void ResetState();
};

}  // namespace Corvel::Brolt
