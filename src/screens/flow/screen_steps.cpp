/*
 * Flow steps that drive the app's screens: they open and close frames and popups, show helper
 * texts, load scenes, switch sub-scenes, change settings, and run adverts and the rating prompt.
 * The form steps ask GUIFormManagerUtils to open or close, then follow the form's record or
 * instance frame by frame until the wanted state is reached. Steps built on AppActionRoutine do
 * their waiting in C_Action, while the plain AppAction ones finish their work inside
 * OnStartAction, apart from the helper base, which runs a routine of its own. The advert and
 * rating steps share one flag in GameAds that tells whether an interstitial is due.
 */
#include "screens/flow/screen_steps.h"

#include <memory>
#include <utility>

#include "app/app.h"
#include "app/app_modules.h"
#include "app/build_info.h"
#include "app/db/db_text_utils.h"
#include "app/scenes/scenes.h"
#include "app/scenes/sub_scene.h"
#include "binding/delegates/message_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/core/yield.h"
#include "engine/lang/any.h"
#include "engine/reflect/member_flags.h"
#include "engine/reflect/module.h"
#include "engine/resources/data_asset.h"
#include "forms/gui_extra_utils.h"
#include "forms/gui_form.h"
#include "forms/gui_form_arg_array.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "race/ride_input_mode_info.h"
#include "screens/gui_game.h"
#include "server/rate_us.h"
#include "services/ads/game_ads.h"

namespace Corvel::Brolt {

namespace {

using Forms::GUILayerFormState;

Engine::Ref<Forms::IGUIFormInfo> FormOf(const Engine::Ref<GUIPopupInfo>& popup) {
    return Engine::Ref<Forms::IGUIFormInfo>(popup);
}

// Opens the form and waits until it is Ready; an open that failed at once ends the wait.
Engine::Routine C_OpenAndWaitReady(Engine::Ref<Forms::IGUIFormInfo> form, Forms::GUIFormArgArrayPtr args) {
    // The record is looked up after the open, so its state already reflects whether this open took
    // hold.
    Forms::GUIFormManagerUtils::SimpleOpen(form, false, std::move(args));
    const Forms::GUIFormRecordPtr record = Forms::GUIFormManagerUtils::FindRecord(form);
    if (record == nullptr || record->formState() == GUILayerFormState::None) co_return;
    co_yield GUIExtraUtils::C_WaitForState(form, GUILayerFormState::Ready);
}

// Builds a new array with a single entry for each open, so two opens never share arguments.
Forms::GUIFormArgArrayPtr Args(const char* key, Engine::Any value) {
    auto args = std::make_shared<Forms::GUIFormArgArray>();
    args->Add(key, std::move(value));
    return args;
}

}  // namespace

void AppActionShowHelperBase::OnStartAction() {
    // An older turn must be stopped before a new one starts; otherwise two C_Show routines would
    // overlap and the first to end would clear `_executed` while the other still waits.
    if (_routine.isRunning()) StopRoutine(_routine);
    // A stopped routine never reaches the last line of C_Show, so the flag is reset by hand.
    _executed = false;
    _routine = StartRoutine(C_Show());
}

void AppActionShowHelperBase::OnDisable() {
    if (!_executed) return;
    // Stopping cuts C_Show off before it can clear `_executed`; without the reset below,
    // executing() would stay true and a flow waiting on this step would hang. A helper already on
    // screen is not closed here.
    StopAllRoutines();
    _executed = false;
}

Engine::Routine AppActionShowHelperBase::C_Show() {
    // Set before the wait for a free screen, so the step counts as running while it is still
    // queued behind another helper.
    _executed = true;
    while (GUIGame::IsHelperShowed()) co_yield nullptr;
    if (!popupInfo) {
        GUIGame::ShowHelper(text());
        while (GUIGame::IsHelperShowed()) co_yield nullptr;
    } else {
        // The wait below follows this copy, so changing `popupInfo` meanwhile cannot make it watch
        // a different popup.
        const Engine::Ref<GUIPopupInfo> popup = popupInfo;
        // text() is read here, after the wait for the earlier helper, so the popup gets the text
        // as it stands when it opens.
        Forms::GUIFormManagerUtils::SimpleOpen(FormOf(popup), false, Args("text", Engine::Any(text())));
        while (GUIGame::IsPopupShowed(popup)) co_yield nullptr;
    }
    _executed = false;
}

void AppActionShowHelperBase::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionShowHelperBase>(module, "Corvel.Brolt.AppActionShowHelperBase")
        .Base<AppAction>()
        .Field("popupInfo", &AppActionShowHelperBase::popupInfo)
        .Field("customTextKey", &AppActionShowHelperBase::customTextKey)
        .Field("_executed", &AppActionShowHelperBase::_executed, Engine::Reflect::Private)
        .Property("textKey", &AppActionShowHelperBase::textKey)
        .Property("text", &AppActionShowHelperBase::text);
}

// The last two fields are registered without the underscore of their C++ members, so a lookup by
// name has to use "noticeInfo" and "lockItems".
void GUIFrameMenuElementInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<GUIFrameMenuElementInfo>(module, "Corvel.Brolt.GUIFrameMenuElementInfo")
        .Base<DB::DBItem>()
        .Field("enabled", &GUIFrameMenuElementInfo::enabled)
        .Field("prioroty", &GUIFrameMenuElementInfo::prioroty)
        .Field("useTutorial", &GUIFrameMenuElementInfo::useTutorial)
        .Field("frameInfo", &GUIFrameMenuElementInfo::frameInfo)
        .Field("noticeInfo", &GUIFrameMenuElementInfo::_noticeInfo)
        .Field("lockItems", &GUIFrameMenuElementInfo::_lockItems);
}

}  // namespace Corvel::Brolt

namespace Corvel::Brolt::Actions {

Engine::Routine AppActionShowGUIFrame::C_Action() {
    const Engine::Ref<Forms::IGUIFormInfo> frame(frameInfo);
    if (!frame) co_return;
    const Forms::GUIFormRecordPtr record = Forms::GUIFormManagerUtils::FindRecord(frame);
    // Only Ready skips the open. A frame in another state, such as still showing, goes through
    // SimpleOpen and the wait for Ready.
    if (record != nullptr && record->formState() == GUILayerFormState::Ready) co_return;
    co_yield C_OpenAndWaitReady(frame, nullptr);
}

void AppActionShowGUIFrame::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionShowGUIFrame>(module, "Corvel.Brolt.Actions.AppActionShowGUIFrame")
        .Base<AppActionRoutine>()
        .Field("frameInfo", &AppActionShowGUIFrame::frameInfo);
}

Engine::Routine AppActionShowPopup::C_Action() {
    const Engine::Ref<Forms::IGUIFormInfo> popup = FormOf(popupInfo);
    if (!popup) co_return;
    // Without an item no argument array is passed at all, so the popup gets no "item" key rather
    // than an empty one.
    if (item) {
        Forms::GUIFormManagerUtils::SimpleOpen(popup, false, Args("item", Engine::Any(item)));
    } else {
        Forms::GUIFormManagerUtils::SimpleOpen(popup, false);
    }
    Engine::Ref<Forms::GUIForm> form = Forms::GUIFormManagerUtils::FindFormInstance(popup);
    // A template still loading: its record comes before its instance.
    while (!form) {
        // Looked up again on each pass, because the layer may drop the record while the template
        // loads. A missing record or one in None means the open came to nothing, and ending here
        // keeps the flow from waiting for an instance that will not come.
        const Forms::GUIFormRecordPtr record = Forms::GUIFormManagerUtils::FindRecord(popup);
        if (record == nullptr || record->formState() == GUILayerFormState::None) co_return;
        form = record->formInstance();
        if (!form) co_yield nullptr;
    }
    // `waitForClose` alone also sits through the show transition, so its own loop starts from the
    // state after it. With no flag set the step ends as soon as the instance exists. In each loop
    // a destroyed form ends the wait.
    if (waitForShowing || waitForClose) {
        while (form && form->showing()) co_yield nullptr;
    }
    if (waitForClose) {
        while (form && form->showed()) co_yield nullptr;
    }
    // Tested once the earlier waits are over. With `waitForClose` this covers the hide that ended
    // the previous loop; with `waitForHiding` alone the step ends at once unless the form is
    // hiding at that moment.
    if (waitForHiding) {
        while (form && form->hiding()) co_yield nullptr;
    }
}

void AppActionShowPopup::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionShowPopup>(module, "Corvel.Brolt.Actions.AppActionShowPopup")
        .Base<AppActionRoutine>()
        .Field("popupInfo", &AppActionShowPopup::popupInfo)
        .Field("item", &AppActionShowPopup::item)
        .Field("waitForShowing", &AppActionShowPopup::waitForShowing)
        .Field("waitForClose", &AppActionShowPopup::waitForClose)
        .Field("waitForHiding", &AppActionShowPopup::waitForHiding);
}

Engine::Routine AppActionHidePopup::C_Action() {
    const Engine::Ref<Forms::IGUIFormInfo> popup = FormOf(popupInfo);
    if (!popup) co_return;
    const Forms::GUIFormRecordPtr record = Forms::GUIFormManagerUtils::FindRecord(popup);
    // A popup without a record counts as already closed, so the step ends without asking for a
    // close.
    if (record == nullptr || record->formState() != GUILayerFormState::Ready) co_return;
    Forms::GUIFormManagerUtils::SimpleClose(popup, false);
    if (!waitForHiding) co_return;
    // The record the close began on, also once the layer has dropped it.
    while (record->formState() != GUILayerFormState::None) co_yield nullptr;
}

void AppActionHidePopup::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionHidePopup>(module, "Corvel.Brolt.Actions.AppActionHidePopup")
        .Base<AppActionRoutine>()
        .Field("popupInfo", &AppActionHidePopup::popupInfo)
        .Field("waitForHiding", &AppActionHidePopup::waitForHiding);
}

Engine::Routine AppActionShowMenuUnlock::C_Action() {
    const Engine::Ref<Forms::IGUIFormInfo> form = FormOf(popup);
    if (!form) co_return;
    // `target` is passed as a plain DBItem reference, the same type AppActionShowPopup stores
    // under "item", so a popup can read that argument the same way from either step.
    co_yield C_OpenAndWaitReady(form, Args("item", Engine::Any(Engine::Ref<DB::DBItem>(target))));
}

void AppActionShowMenuUnlock::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionShowMenuUnlock>(module, "Corvel.Brolt.Actions.AppActionShowMenuUnlock")
        .Base<AppActionRoutine>()
        .Field("target", &AppActionShowMenuUnlock::target)
        .Field("popup", &AppActionShowMenuUnlock::popup);
}

std::string AppActionShowHelper::text() const {
    // The reference is held in a local so that the item outlives the text lookup.
    const Engine::Ref<AppActionInfo> item = info();
    return DB::DBTextUtils::GetText(item.get(), textKey());
}

void AppActionShowHelper::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionShowHelper>(module, "Corvel.Brolt.Actions.AppActionShowHelper")
        .Base<AppActionShowHelperBase>();
}

Engine::Routine AppActionLoadScene::C_Action() {
    Scenes* scenes = Scenes::instance();
    if (scenes == nullptr || !sceneInfo) co_return;
    const Engine::RoutineHandle load = scenes->LoadScene(sceneInfo);
    // An empty handle means that the load was refused, so there is nothing to wait for.
    if (!load) co_return;
    co_yield load;
}

void AppActionLoadScene::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionLoadScene>(module, "Corvel.Brolt.Actions.AppActionLoadScene")
        .Base<AppActionRoutine>()
        .Field("sceneInfo", &AppActionLoadScene::sceneInfo);
}

void AppActionChangeSubSceneActive::OnStartAction() {
    // Taken first: a switch may create or destroy sub-scenes.
    std::vector<Engine::Ref<SubScene>> matches;
    for (SubScene* scene : SubScene::scenes()) {
        if (scene != nullptr && scene->sceneNode().name() == sceneName) matches.emplace_back(scene);
    }
    for (const Engine::Ref<SubScene>& scene : matches) {
        // Each reference is resolved just before use. If switching the first of three matches
        // destroys the second, get() gives null for that one and the third is still switched.
        if (SubScene* live = scene.get()) live->SetActive(sceneActive);
    }
}

void AppActionChangeSubSceneActive::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionChangeSubSceneActive>(module, "Corvel.Brolt.Actions.AppActionChangeSubSceneActive")
        .Base<AppAction>()
        .Field("sceneName", &AppActionChangeSubSceneActive::sceneName)
        .Field("sceneActive", &AppActionChangeSubSceneActive::sceneActive);
}

void AppActionMessage::OnStartAction() {
    // A message may destroy this step: its array goes with it.
    const Engine::Ref<AppAction> self(this);
    // `self` must be tested before `messages.size()`: once the step is destroyed the reference is
    // empty and the array can no longer be read. The size is read anew on every pass, so a message
    // that changes the list moves the end of the loop.
    for (size_t i = 0; self && i < messages.size(); ++i) Delegates::MessageDelegateUtils::Invoke(messages[i]);
}

void AppActionMessage::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionMessage>(module, "Corvel.Brolt.Actions.AppActionMessage")
        .Base<AppAction>()
        .Field("messages", &AppActionMessage::messages);
}

void AppActionSetSettingsItem::OnStartAction() {
    // An unset `settingInfo` makes the step do nothing, whereas an unset `valueItem` is still
    // stored.
    if (AppSettingInfo* setting = settingInfo.get()) setting->set_item(valueItem);
}

void AppActionSetSettingsItem::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionSetSettingsItem>(module, "Corvel.Brolt.Actions.AppActionSetSettingsItem")
        .Base<AppAction>()
        .Field("settingInfo", &AppActionSetSettingsItem::settingInfo)
        .Field("valueItem", &AppActionSetSettingsItem::valueItem);
}

void AppActionResetRideInput::OnStartAction() {
    const App* app = App::instance();
    // Each link of the chain from app to build to input modes may be missing; a null is carried
    // down so that all these cases meet in the single warning below.
    const BuildInfo* build = app != nullptr ? app->buildInfo().get() : nullptr;
    const PlatformInputModeInfo* modes = build != nullptr ? build->inputMode.get() : nullptr;
    const Engine::Ref<RideInputModeInfo> mode = modes != nullptr ? modes->defaultRideInput : nullptr;
    if (!mode) {
        LogStep(Engine::LogType::Warning, "No default ride input");
        return;
    }
    // A missing setting, unlike a missing default mode, passes without a warning.
    if (AppSettingInfo* setting = settingInfo.get()) setting->set_item(Engine::Ref<DB::DBItem>(mode));
}

void AppActionResetRideInput::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionResetRideInput>(module, "Corvel.Brolt.Actions.AppActionResetRideInput")
        .Base<AppAction>()
        .Field("settingInfo", &AppActionResetRideInput::settingInfo);
}

Engine::Routine AppActionShowInterstitialAds::C_Action() {
    Ads::GameAds* ads = Ads::GameAds::instance();
    if (ads == nullptr || !ads->interstitialAdsEnabled()) co_return;
    if (!ads->needInterstitialAds()) co_return;
    Engine::RoutineHandle advert;
    // Fills `advert` with the handle to wait on. When it returns false the step ends with the due
    // flag untouched, so a later run can try again.
    if (!ads->ShowInterstitialAds(advert)) co_return;
    LogStep(Engine::LogType::Log, "Show context ads");
    co_yield advert;
    // The module is fetched again because it may have gone while the advert ran. Clearing the flag
    // only after the wait means that a step stopped during the advert leaves it set.
    if (Ads::GameAds* live = Ads::GameAds::instance()) live->set_needInterstitialAds(false);
    LogStep(Engine::LogType::Log, "Context ads showed");
}

void AppActionShowInterstitialAds::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionShowInterstitialAds>(module, "Corvel.Brolt.Actions.AppActionShowInterstitialAds")
        .Base<AppActionRoutine>();
}

bool AppActionRateUs::canStart() const {
    const RateUs* rateUs = AppModules::GetInstance<RateUs>();
    // Without the rating module the prompt cannot start.
    return rateUs != nullptr && rateUs->canAskNow();
}

bool AppActionRateUs::OnLinkStart() {
    // With the flag cleared, a later AppActionShowInterstitialAds returns at its
    // needInterstitialAds test until the flag is set again.
    if (Ads::GameAds* ads = Ads::GameAds::instance()) ads->set_needInterstitialAds(false);
    return true;
}

void AppActionRateUs::OnLinkFinish() {
    // Counted at the finish rather than at the start, so a prompt that canStart turned down uses
    // up no question.
    if (RateUs* rateUs = AppModules::GetInstance<RateUs>()) rateUs->MarkAsAked();
}

void AppActionRateUs::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionRateUs>(module, "Corvel.Brolt.Actions.AppActionRateUs")
        .Base<AppActionLinkBase>()
        .Field("targetAcion", &AppActionRateUs::targetAcion)
        .Method("GetLink", &AppActionRateUs::GetLink);
}

}  // namespace Corvel::Brolt::Actions
