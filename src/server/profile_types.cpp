/*
 * Registers the reflected types of the profile, its server modules and the social features as one
 * library. RegisterProfileTypes first calls the registrations that these types rely on, then hands
 * the registry a callback that describes each type into a single module. The DescribeType
 * functions hold the details; this list decides which types belong to the library and in what
 * order they are described.
 */
#include "economy/economy_services.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/registry.h"
#include "forms/lists/lists_types.h"
#include "online/game_network_helper.h"
#include "race/smile_pack_info.h"
#include "server/game_remote_notifications.h"
#include "server/game_server_activity.h"
#include "server/profile.h"
#include "server/profile_cosmetics.h"
#include "server/profile_identity.h"
#include "server/profile_lockers.h"
#include "server/profile_sync.h"
#include "server/rate_us.h"
#include "server/server_profile.h"
#include "server/server_rate_us_setting_loader.h"
#include "server/server_time_providers.h"
#include "server/server_time_sync.h"
#include "server/server_types.h"
#include "server/web_types.h"
#include "social/game_social/game_social.h"
#include "social/game_social/game_social_achievements.h"
#include "social/menu/gui_item_view_social_menu_element.h"
#include "social/menu/social_menu.h"
#include "social/platforms/social_platform_types.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

void RegisterProfileTypes() {
    RegisterEconomyServiceTypes();
    // The time providers name command items.
    Server::RegisterServerTypes();
    // The profile names its default country item.
    RegisterWebTypes();
    // The social module names platform items.
    Social::RegisterSocialPlatformTypes();
    // The social menu's rows are item views.
    Forms::Lists::RegisterListTypes();
    // The callback captures nothing, so it does not depend on any local state of this function
    // when the registry runs it.
    Reflect::Registry::RegisterLibrary("Corvel.ServerProfile", [] {
        // The library and the module have different names: types are looked up under the
        // "Corvel.Brolt" prefix that their DescribeType functions use. A new type of this library
        // needs its own call below, since nothing here finds types by itself.
        Reflect::Module& brolt = Reflect::Registry::DefineModule("Corvel.Brolt");
        AvatarInfo::DescribeType(brolt);
        ProfileBackgroundInfo::DescribeType(brolt);
        ProfileAnimationInfo::DescribeType(brolt);
        SmileInfo::DescribeType(brolt);
        SmilePackInfo::DescribeType(brolt);
        ProfileStatsInfo::DescribeType(brolt);
        // The base is described before the two store variants, which both name it as their base.
        ProfileUniqueIdentifier::DescribeType(brolt);
        ProfileUniqueIdentifierGooglePlay::DescribeType(brolt);
        ProfileUniqueIdentifierAppStore::DescribeType(brolt);
        Profile::DescribeType(brolt);
        ServerTimeSynchronizer::DescribeType(brolt);
        // Described ahead of GameLockerInfo, whose "lockItems" field is a list of this struct.
        ItemLockData::DescribeType(brolt);
        GameLockerInfo::DescribeType(brolt);
        ProfileLockerInfo::DescribeType(brolt);
        ProfileLocker::DescribeType(brolt);
        ProfileLockers::DescribeType(brolt);
        ProfileCompletedItems::DescribeType(brolt);
        // The interface is registered directly instead of through a DescribeType of its own, ahead
        // of the time providers that follow.
        brolt.Interface<IServerTimeProvider>("Corvel.Brolt.IServerTimeProvider");
        DefaultServerTimeProvider::DescribeType(brolt);
        WebServiceServerTimeProvider::DescribeType(brolt);
        GameRemoteNotifications::DescribeType(brolt);
        GameNetworkHelper::DescribeType(brolt);
        GameSocial::DescribeType(brolt);
        SocialMenuElementInfo::DescribeType(brolt);
        SocialMenu::DescribeType(brolt);
        GUIItemViewSocialMenuElement::DescribeType(brolt);
        GameSocialAchievementInfo::DescribeType(brolt);
        SocialAchievementKeyInfo::DescribeType(brolt);
        GameSocialAchievement::DescribeType(brolt);
        Achievements::GameSocialAchievementProfileValue::DescribeType(brolt);
        GameSocialAchievements::DescribeType(brolt);
        ServerProfile::DescribeType(brolt);
        GameServerActivity::DescribeType(brolt);
        ProfileSync::DescribeType(brolt);
        ServerRateUsSettingLoader::DescribeType(brolt);
        RateUs::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
