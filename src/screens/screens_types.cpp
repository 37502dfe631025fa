/*
 * Registers the reflected types of the game's screens as one library, through a single function
 * that hands the registry a callback. When the callback runs, it fetches one module and passes it
 * by reference to the static DescribeType of a class, or to a free function that describes a whole
 * area. That module is the only state the calls share here. A type left out of the list gets no
 * description from this function, and nothing in the code reports the omission.
 */
#include "screens/screens_types.h"

#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "screens/flow/app_action_emitters.h"
#include "screens/flow/app_action_info.h"
#include "screens/flow/app_action_root.h"
#include "screens/flow/app_action_routine.h"
#include "screens/flow/app_action_trivial_steps.h"
#include "screens/flow/app_actions_manager.h"
#include "screens/flow/composite_steps.h"
#include "screens/flow/race/race_check_steps.h"
#include "screens/flow/screen_steps.h"
#include "screens/flow/unlocks_queue.h"
#include "screens/flow/wait_steps.h"
#include "screens/garage/bike_disassemble_menu.h"
#include "screens/garage/bike_hangar.h"
#include "screens/garage/bike_item_views.h"
#include "screens/garage/bike_menu.h"
#include "screens/garage/bike_menu_views.h"
#include "screens/garage/bike_part_card.h"
#include "screens/garage/camera_modes.h"
#include "screens/garage/customization_camera.h"
#include "screens/garage/garage_screen_events.h"
#include "screens/garage/gui_view_profile_customization.h"
#include "screens/garage/profile_customization.h"
#include "screens/garage/rider_hangar.h"
#include "screens/garage/rider_menu.h"
#include "screens/gui/game_binding_components.h"
#include "screens/gui/gui_frame_menu_element_info.h"
#include "screens/gui/gui_game_views.h"
#include "screens/gui/gui_message.h"
#include "screens/gui/safe_area_handlers.h"
#include "screens/notices/notice_types.h"
#include "screens/race/race_screens_types.h"
#include "screens/startup/app_init_views.h"
#include "screens/startup/login_popup_manager.h"
#include "screens/startup/server_views.h"
#include "screens/views/economy/economy_effect_views_types.h"
#include "screens/views/economy/shop_case_views_types.h"

namespace Corvel::Brolt {

// Only hands over the callback; the types are described when the registry runs it. The lambda
// captures nothing, so it holds no reference that could dangle if it runs after this function has
// returned.
void RegisterScreenTypes() {
    Engine::Reflect::Registry::RegisterLibrary("Corvel.Screens", [] {
        // The module is not named after the library: the library is "Corvel.Screens", the module
        // "Corvel.Brolt", which is also the prefix written into reflected names such as
        // "Corvel.Brolt.GUIViewAppInit". `brolt` is a reference, so the calls below all add to one
        // module and not to copies of it.
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        // Static functions are inherited in C++. A derived type without its own DescribeType would
        // still compile in this list if its base has an accessible one, but the call would
        // describe the base again and leave the derived type out. A type added here therefore
        // needs its own DescribeType with its own reflected name.
        GUIMessage::DescribeType(brolt);
        GUIViewAdvices::DescribeType(brolt);
        GUIViewTermsOfUse::DescribeType(brolt);
        GUIViewContactWithUs::DescribeType(brolt);
        DataReceiverGUIProgressBar::DescribeType(brolt);
        DataSourceSceneNodeIsActive::DescribeType(brolt);
        DataSourceActiveScale::DescribeType(brolt);
        DataTranslatorCompareValues::DescribeType(brolt);
        DataTranslatorFormatProgressPercent::DescribeType(brolt);
        DataTranslatorInverseLerpInt::DescribeType(brolt);
        DataTranslatorIsSameObjects::DescribeType(brolt);
        DataTranslatorPropertyValueIsNull::DescribeType(brolt);
        DataTranslatorSmoothLerpFloat::DescribeType(brolt);
        DataTranslatorSmoothLerpInt::DescribeType(brolt);
        DataTranslatorStringToInt::DescribeType(brolt);
        DataTranslatorTimerText::DescribeType(brolt);
        DataTranslatorColorTableObsolete::DescribeType(brolt);
        GUIEffectBoolPropertyHandler::DescribeType(brolt);
        ExtraDBItemModel::DescribeType(brolt);
        RectOffsetScale::DescribeType(brolt);
        SafeAreaHandlerBase::DescribeType(brolt);
        SafeAreaHandlerWidgetRectTransform::DescribeType(brolt);
        FormReferenceUIWidgetStretch::DescribeType(brolt);
        UnlockShowData::DescribeType(brolt);
        UnlocksQueue::DescribeType(brolt);
        AppActionInfo::DescribeType(brolt);
        AppActionRoot::DescribeType(brolt);
        AppActionEmitter::DescribeType(brolt);
        AppActionStaticEventEmitter::DescribeType(brolt);
        AppActionsManager::DescribeType(brolt);
        AppActionDelay::DescribeType(brolt);
        EmptyAction::DescribeType(brolt);
        AppActionClearPrefs::DescribeType(brolt);
        // The C++ namespace Actions only qualifies the call. These types go into the same module
        // as the ones above, because the module passed in decides that.
        Actions::AppActionRoutine::DescribeType(brolt);
        Actions::ActionsGroup::DescribeType(brolt);
        Actions::ActionsQueue::DescribeType(brolt);
        Actions::AppActionTable::DescribeType(brolt);
        // A nested class is described by a call of its own, spelled through its outer class, like
        // GUIViewAppInitText::LanguageText further down.
        Actions::AppActionTable::AppActionElement::DescribeType(brolt);
        Actions::AppActionCheckOther::DescribeType(brolt);
        Actions::AppActionLink::DescribeType(brolt);
        Actions::AppActionLinkBase::DescribeType(brolt);
        Actions::AppActionLinkExecuter::DescribeType(brolt);
        Actions::AppActionWhile::DescribeType(brolt);
        Actions::AppActionWhileOtherExecuted::DescribeType(brolt);
        Actions::AppActionWithBoolProperty::DescribeType(brolt);
        Actions::AppActionWaitForOther::DescribeType(brolt);
        Actions::AppActionWaitLogin::DescribeType(brolt);
        Actions::AppActionWaitForServerCommand::DescribeType(brolt);
        Actions::AppActionWaitForGUIState::DescribeType(brolt);
        Actions::AppActionWaitPopupShowed::DescribeType(brolt);
        Actions::AppActionServerReconnect::DescribeType(brolt);
        CustomizationCameraPoint::DescribeType(brolt);
        CustomizationCamera::DescribeType(brolt);
        GUIViewCustomizationCamera::DescribeType(brolt);
        SmoothCamera::DescribeType(brolt);
        CameraMode::DescribeType(brolt);
        CameraModePoint::DescribeType(brolt);
        CameraModeRotateAround::DescribeType(brolt);
        CameraModeBikePart::DescribeType(brolt);
        CameraModeManager::DescribeType(brolt);
        CameraModeActivation::DescribeType(brolt);
        GUIVewCameraAround::DescribeType(brolt);
        BikeCustomizationHangar::DescribeType(brolt);
        GUIViewBikeCustomizationHangar::DescribeType(brolt);
        BikeCustomizationEffects::DescribeType(brolt);
        BikeMenu::DescribeType(brolt);
        ProfileBikePartsMenu::DescribeType(brolt);
        GUIViewBikeMenu::DescribeType(brolt);
        GUIItemViewBikePartType::DescribeType(brolt);
        GUIItemViewBikePartTypeMenuItem::DescribeType(brolt);
        GUIItemViewBikePartPageMenuItem::DescribeType(brolt);
        GUIItemViewBikeStatRow::DescribeType(brolt);
        GUIItemViewBikePartRow::DescribeType(brolt);
        GUIFrameMenuElementInfo::DescribeType(brolt);
        // A free function in place of a class's static, so the types it describes do not appear
        // here by name. Before adding a race type to this list, check that this function does not
        // describe it already, or it would be registered twice. The same goes for the other
        // Describe...Types calls and their areas.
        DescribeRaceScreenTypes(brolt);
        AppActionShowHelperBase::DescribeType(brolt);
        Actions::AppActionShowGUIFrame::DescribeType(brolt);
        Actions::AppActionShowPopup::DescribeType(brolt);
        Actions::AppActionHidePopup::DescribeType(brolt);
        Actions::AppActionShowMenuUnlock::DescribeType(brolt);
        Actions::AppActionShowHelper::DescribeType(brolt);
        Actions::AppActionLoadScene::DescribeType(brolt);
        Actions::AppActionChangeSubSceneActive::DescribeType(brolt);
        Actions::AppActionMessage::DescribeType(brolt);
        Actions::AppActionSetSettingsItem::DescribeType(brolt);
        Actions::AppActionResetRideInput::DescribeType(brolt);
        Actions::AppActionShowInterstitialAds::DescribeType(brolt);
        Actions::AppActionRateUs::DescribeType(brolt);
        Actions::RideActionLoading::DescribeType(brolt);
        Actions::RideActionWaitForRewards::DescribeType(brolt);
        Actions::RideActionWaitLocalPlayerProgress::DescribeType(brolt);
        Actions::RideActionCheckLevel::DescribeType(brolt);
        GUIViewAppInit::DescribeType(brolt);
        GUIViewAppInitText::DescribeType(brolt);
        // The outer view's description lists the field `languageTextArrays` but does not describe
        // the element type, so the struct needs this call. It is registered as a plain struct and
        // not as a component, under the outer name, a plus sign and its own name.
        GUIViewAppInitText::LanguageText::DescribeType(brolt);
        GUIViewCloudsEffect::DescribeType(brolt);
        GUIViewGameServerConnectSteps::DescribeType(brolt);
        GUIViewGameServerActivity::DescribeType(brolt);
        GUIItemViewServerCommand::DescribeType(brolt);
        GUIViewLoginMenu::DescribeType(brolt);
        ServerNotification::DescribeType(brolt);
        GUIItemViewServerNotification::DescribeType(brolt);
        LoginPopupManager::DescribeType(brolt);
        GarageScreenEvents::DescribeType(brolt);
        DescribeBikeItemViewTypes(brolt);
        DescribeBikeDisassembleTypes(brolt);
        DescribeBikePartCardTypes(brolt);
        CustomizationBase::DescribeType(brolt);
        RiderMenu::DescribeType(brolt);
        GUIViewRiderCustomization::DescribeType(brolt);
        ProfileCustomization::DescribeType(brolt);
        ProfileCustomizationTexture::DescribeType(brolt);
        GUIViewProfileCustomization::DescribeType(brolt);
        RiderCustomizationHangar::DescribeType(brolt);
        GUIViewRiderCustomizationHangar::DescribeType(brolt);
        RiderCustomizationAnimations::DescribeType(brolt);
        CustomizationAnimations::DescribeType(brolt);
        // The list ends with three area functions, and no step closes the module after them. A new
        // call can therefore follow the last one without disturbing any finishing work.
        DescribeNoticeTypes(brolt);
        DescribeEconomyEffectViewTypes(brolt);
        DescribeShopAndCaseViewTypes(brolt);
    });
}

}  // namespace Corvel::Brolt
