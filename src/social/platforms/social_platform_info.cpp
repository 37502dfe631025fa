/*
 * Describes the social database items and their small records to the reflection module. The items
 * are asset classes based on DBItem, while SocialPlatformKey and AchievementProgressData are plain
 * structs. Each field pairs a text name with a member pointer, so renaming a member in C++ does
 * not change its described name.
 */
#include "social/platforms/social_platform_info.h"

#include "engine/reflect/module.h"
#include "engine/resources/data_asset.h"
#include "social/platforms/game_social_platform_info.h"

namespace Corvel::Social {

void SocialPlatformInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<SocialPlatformInfo>(module, "Corvel.Social.SocialPlatformInfo").Base<DB::DBItem>();
}

void SocialPlatformKey::DescribeType(Engine::Reflect::Module& module) {
    module.Struct<SocialPlatformKey>("Corvel.Social.SocialPlatformKey")
        .Field("platformInfo", &SocialPlatformKey::platformInfo)
        .Field("key", &SocialPlatformKey::key);
}

void AchievmentInfo::DescribeType(Engine::Reflect::Module& module) {
    // The interface is described along with this type, and SocialLeaderboardInfo names it too, so
    // this method is called before that one in RegisterSocialPlatformTypes.
    module.Interface<ISocialKeyable>("Corvel.Social.ISocialKeyable");
    Engine::AssetClass<AchievmentInfo>(module, "Corvel.Social.AchievmentInfo")
        .Base<DB::DBItem>()
        .Interface<ISocialKeyable>()
        .Field("platformKeys", &AchievmentInfo::platformKeys);
}

void SocialLeaderboardInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<SocialLeaderboardInfo>(module, "Corvel.Social.SocialLeaderboardInfo")
        .Base<DB::DBItem>()
        .Interface<ISocialKeyable>()
        .Field("platformKeys", &SocialLeaderboardInfo::platformKeys);
}

// A struct rather than an asset: its entries come from a progress load at run time, not from the
// database.
void AchievementProgressData::DescribeType(Engine::Reflect::Module& module) {
    module.Struct<AchievementProgressData>("Corvel.Social.AchievementProgressData")
        .Field("id", &AchievementProgressData::id)
        .Field("progress", &AchievementProgressData::progress);
}

}  // namespace Corvel::Social

namespace Corvel::Brolt {

// Lists every data member this class adds; a new one needs its own line here to be described.
void GameSocialPlatformInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<GameSocialPlatformInfo>(module, "Corvel.Brolt.GameSocialPlatformInfo")
        .Base<Social::SocialPlatformInfo>()
        .Field("userAvatarUrlFormat", &GameSocialPlatformInfo::userAvatarUrlFormat)
        .Field("priority", &GameSocialPlatformInfo::priority)
        .Field("encodeKey", &GameSocialPlatformInfo::encodeKey)
        .Field("canLoginManually", &GameSocialPlatformInfo::canLoginManually)
        .Field("canLogoutManually", &GameSocialPlatformInfo::canLogoutManually)
        .Field("color", &GameSocialPlatformInfo::color)
        .Field("fontColor", &GameSocialPlatformInfo::fontColor)
        .Field("showInMenu", &GameSocialPlatformInfo::showInMenu);
}

}  // namespace Corvel::Brolt
