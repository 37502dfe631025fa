#pragma once

#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "app/scenes/scene_info.h"
#include "app/settings/setting_info.h"
#include "binding/delegates/message_delegate.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "forms/gui_frame.h"
#include "forms/gui_popup_info.h"
#include "screens/app_action.h"
#include "screens/flow/app_action_routine.h"
#include "screens/flow/composite_steps.h"
#include "screens/gui/gui_frame_menu_element_info.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Shows a text in a helper popup once no helper is on screen, and runs until its own
// helper is gone; several started together take turns.
class AppActionShowHelperBase : public AppAction {
public:
    // None: the game's helper popup.
    Engine::Ref<GUIPopupInfo> popupInfo;
    std::string customTextKey;
    bool _executed = false;

    bool executing() const override { return _executed; }
    // `customTextKey`, else "Title".
    std::string textKey() const { return customTextKey.empty() ? std::string("Title") : customTextKey; }
    virtual std::string text() const = 0;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnStartAction() override;
    // Switched off mid-turn: idle, so the flow goes on.
    void OnDisable() override;

private:
    Engine::Routine C_Show();
    Engine::RoutineHandle _routine;
};

}  // namespace Corvel::Brolt

namespace Corvel::Brolt::Actions {

// Runs until the frame is Ready; one already Ready is not opened again.
class AppActionShowGUIFrame : public AppActionRoutine {
public:
    Engine::Ref<GUIFrameInfo> frameInfo;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_Action() override;
};

// Opens the popup; the flags choose how long it runs: through the show transition
// (`waitForShowing`), until the hide begins (`waitForClose`), and through a transition
// after those (`waitForHiding`). A record whose instance is still loading is waited for.
class AppActionShowPopup : public AppActionRoutine {
public:
    Engine::Ref<GUIPopupInfo> popupInfo;
    // Handed to the popup as its "item" when set (the data item a popup shows).
    Engine::Ref<DB::DBItem> item;
    bool waitForShowing = false;
    bool waitForClose = false;
    bool waitForHiding = false;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_Action() override;
};

// Closes the popup when it is Ready (one still opening is left alone); with
// `waitForHiding`, runs until its record is None.
class AppActionHidePopup : public AppActionRoutine {
public:
    Engine::Ref<GUIPopupInfo> popupInfo;
    bool waitForHiding = false;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_Action() override;
};

// Opens `popup` with "item" = `target` and runs until it is Ready.
class AppActionShowMenuUnlock : public AppActionRoutine {
public:
    Engine::Ref<GUIFrameMenuElementInfo> target;
    Engine::Ref<GUIPopupInfo> popup;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_Action() override;
};

// The flow item's text under `textKey`.
class AppActionShowHelper : public AppActionShowHelperBase {
public:
    std::string text() const override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Loads the scene forward and runs until the load ends; a refused load ends it at once.
class AppActionLoadScene : public AppActionRoutine {
public:
    Engine::Ref<SceneInfo> sceneInfo;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_Action() override;
};

// Switches every sub-scene whose node is named exactly `sceneName`.
class AppActionChangeSubSceneActive : public AppAction {
public:
    std::string sceneName;
    bool sceneActive = true;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnStartAction() override;
};

// Invokes `messages` in order.
class AppActionMessage : public AppAction {
public:
    std::vector<Delegates::MessageDelegate> messages;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnStartAction() override;
};

// Stores `valueItem` as the setting's item (none: the empty text).
class AppActionSetSettingsItem : public AppAction {
public:
    Engine::Ref<AppSettingInfo> settingInfo;
    Engine::Ref<DB::DBItem> valueItem;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnStartAction() override;
};

// Stores the build's default ride input as the setting's item; without one it warns
// "No default ride input" and changes nothing.
class AppActionResetRideInput : public AppAction {
public:
    Engine::Ref<AppSettingInfo> settingInfo;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnStartAction() override;
};

// Shows an interstitial advert when they are on and one is due, and runs while it shows;
// only a shown advert clears the due flag.
class AppActionShowInterstitialAds : public AppActionRoutine {
public:
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_Action() override;
};

// Runs the rating prompt step when the game may ask now; a prompt that ran counts one
// question. No interstitial follows a prompt.
class AppActionRateUs : public AppActionLinkBase {
public:
    Engine::Ref<AppAction> targetAcion;

    bool canStart() const override;
    Engine::Ref<AppAction> GetLink() override { return targetAcion; }
    bool OnLinkStart() override;
    void OnLinkFinish() override;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt::Actions
