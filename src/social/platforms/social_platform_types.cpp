/*
 * Gathers the reflection descriptions of the platform layer, its feature components and its
 * adapters under one library registration. Engine types are registered first, and the lambda then
 * describes the types in a fixed order, with the shared base classes ahead of the adapters built
 * on them. A new type needs its own line, placed after its base.
 */
#include "social/platforms/social_platform_types.h"

#include "engine/reflect/engine_types.h"
#include "engine/reflect/registry.h"
#include "social/platforms/adapters/facebook_social.h"
#include "social/platforms/adapters/game_center_social.h"
#include "social/platforms/adapters/google_play_games_social.h"
#include "social/platforms/adapters/social_testing.h"
#include "social/platforms/game_social_platform_info.h"
#include "social/platforms/social_base.h"
#include "social/platforms/social_component.h"
#include "social/platforms/social_platform_info.h"
#include "social/platforms/social_platforms.h"

namespace Corvel::Social {

void RegisterSocialPlatformTypes() {
    Engine::Reflect::RegisterEngineTypes();
    Engine::Reflect::Registry::RegisterLibrary("Corvel.SocialPlatforms", [] {
        // The one module for all of these types, including those whose described names begin with
        // Corvel.Social.
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        SocialPlatformInfo::DescribeType(brolt);
        Brolt::GameSocialPlatformInfo::DescribeType(brolt);
        SocialPlatformKey::DescribeType(brolt);
        // Comes before SocialLeaderboardInfo because this call also describes ISocialKeyable,
        // which that type lists as its interface.
        AchievmentInfo::DescribeType(brolt);
        SocialLeaderboardInfo::DescribeType(brolt);
        AchievementProgressData::DescribeType(brolt);
        SocialBase::DescribeType(brolt);
        SocialComponent::DescribeType(brolt);
        SocialAchievementable::DescribeType(brolt);
        SocialScorable::DescribeType(brolt);
        SocialFirends::DescribeType(brolt);
        SocialPlatforms::DescribeType(brolt);
        GooglePlayGames::GooglePlayGamesSocial::DescribeType(brolt);
        GooglePlayGames::GooglePlayGamesAchievements::DescribeType(brolt);
        GameCenter::GameCenterSocial::DescribeType(brolt);
        GameCenter::GameCenterAchievements::DescribeType(brolt);
        Facebook::FacebookSocial::DescribeType(brolt);
        Facebook::FacebookFriends::DescribeType(brolt);
        // Comes before SocialTesting, which holds records of this type by value.
        SocialTestUserData::DescribeType(brolt);
        SocialTesting::DescribeType(brolt);
        SocialAchievementableTesting::DescribeType(brolt);
        SocialScorableTesting::DescribeType(brolt);
    });
}

}  // namespace Corvel::Social
