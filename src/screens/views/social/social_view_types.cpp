/*
 * Gathers the reflection descriptions of the social views into one library block. The block runs
 * each type's static DescribeType on a single module, which is how their fields, properties and
 * methods become known by name. A view added to this folder needs its include above and its own
 * line in the block.
 */
#include "screens/views/social/social_view_types.h"

#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "screens/views/social/gui_item_view_avatar_info.h"
#include "screens/views/social/gui_item_view_game_social_platform_info.h"
#include "screens/views/social/gui_item_view_i_user_data.h"
#include "screens/views/social/gui_item_view_i_user_data_clan.h"
#include "screens/views/social/gui_item_view_i_user_data_details.h"
#include "screens/views/social/gui_item_view_profile_background_info.h"
#include "screens/views/social/gui_view_profile.h"
#include "screens/views/social/gui_view_profile_sync.h"
#include "screens/views/social/gui_view_profile_user_name.h"
#include "screens/views/social/gui_view_social_invite_friends.h"
#include "screens/views/social/gui_view_socials.h"
#include "screens/views/social/gui_view_user_profile.h"

namespace Corvel::Brolt {

void RegisterSocialViewTypes() {
    Engine::Reflect::Registry::RegisterLibrary("Corvel.SocialViews", [] {
        // Types of both the Brolt and the Views namespace go into this one module. The full name
        // is given inside each DescribeType, so GUIViewUserProfile is still registered as
        // "Corvel.Brolt.Views.GUIViewUserProfile".
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        Views::GUIItemViewIUserData::DescribeType(brolt);
        Views::GUIItemViewIUserDataClan::DescribeType(brolt);
        Views::GUIItemViewIUserDataDetails::DescribeType(brolt);
        Views::GUIViewUserProfile::DescribeType(brolt);
        GUIViewProfile::DescribeType(brolt);
        GUIViewProfileUserName::DescribeType(brolt);
        Views::GUIItemViewAvatarInfo::DescribeType(brolt);
        Views::GUIItemViewProfileBackgroundInfo::DescribeType(brolt);
        Views::GUIViewProfileSync::DescribeType(brolt);
        GUIViewSocials::DescribeType(brolt);
        Views::GUIItemViewGameSocialPlatformInfo::DescribeType(brolt);
        GUIViewSocialInviteFriends::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
