/*
 * Registers the menu and settings view types with reflection. The describing calls run in a
 * callback handed to the registry under a library name, and all of them fill the one module
 * `Corvel.Brolt`. A new view of this group needs its own DescribeType call in the list to be
 * described with the others.
 */
#include "screens/views/menu/menu_view_types.h"

#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "screens/views/menu/gui_item_view_key_points.h"
#include "screens/views/menu/gui_item_view_setting_info.h"
#include "screens/views/menu/gui_popup_menu_element_info.h"
#include "screens/views/menu/gui_view_frame_menu_elements.h"
#include "screens/views/menu/gui_view_input_settings.h"
#include "screens/views/menu/gui_view_localization_settings.h"
#include "screens/views/menu/gui_view_other_games.h"
#include "screens/views/menu/gui_view_rate_us.h"
#include "screens/views/menu/gui_view_ride_scenes.h"
#include "screens/views/menu/gui_view_static_list.h"
#include "screens/views/social/gui_view_current_platform.h"

namespace Corvel::Brolt {

void RegisterMenuViewTypes() {
    // The callback captures nothing, so it does not depend on this function still running when the
    // registry calls it. The library name is separate from the module name, which is the prefix of
    // the class names, as in Corvel.Brolt.OtherGameInfo.
    Engine::Reflect::Registry::RegisterLibrary("Corvel.MenuViews", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        GUIPopupMenuElementInfo::DescribeType(brolt);
        OtherGameInfo::DescribeType(brolt);
        GUIItemViewSettingInfo::DescribeType(brolt);
        GUIViewLocalizationSettings::DescribeType(brolt);
        // A list view and the view of its rows are separate classes, and each needs its own call:
        // this one offers the modes, the next shows one of them.
        GUIViewInputSettings::DescribeType(brolt);
        GUIItemViewInputModeInfo::DescribeType(brolt);
        GUIViewFrameMenuElements::DescribeType(brolt);
        GUIItemViewFrameMenuElement::DescribeType(brolt);
        GUIViewRideScenes::DescribeType(brolt);
        GUIItemViewRideSceneInfo::DescribeType(brolt);
        GUIViewOtherGames::DescribeType(brolt);
        GUIItemViewOtherGameInfo::DescribeType(brolt);
        GUIViewRateUs::DescribeType(brolt);
        GUIViewStaticList::DescribeType(brolt);
        GUIItemViewDBItemPoint::DescribeType(brolt);
        GUIItemViewKeyPoint::DescribeType(brolt);
        // The platform links' buttons sit on the settings screen.
        Views::GUIViewCurrentPlatform::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
