/*
 * Registers the button components, the back-action interface and GUIGame with the reflection
 * registry.
 */
#include "widgets/buttons/widget_button_types.h"

#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "forms/forms_types.h"
#include "screens/gui_game.h"
#include "widgets/buttons/gui_back_frame_button.h"
#include "widgets/buttons/gui_button_frame.h"
#include "widgets/buttons/gui_button_input_key.h"
#include "widgets/buttons/gui_button_instance.h"
#include "widgets/buttons/gui_button_keyboard_input_key_info.h"
#include "widgets/buttons/gui_hold_button.h"
#include "widgets/buttons/i_custom_frame_back.h"
#include "widgets/buttons/widget_click_buttons.h"

namespace Corvel::Brolt {

// The form types are registered first, then this library with a callback that describes its own
// types. A new button component needs its DescribeType call added to that callback.
void RegisterWidgetButtonTypes() {
    Forms::RegisterFormTypes();
    Engine::Reflect::Registry::RegisterLibrary("Corvel.WidgetButtons", [] {
        // One module takes all the types below, including those whose reflected names start with
        // "Corvel.Widgets": the name comes from each DescribeType, not from the module.
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        Widgets::GUIButtonFrame::DescribeType(brolt);
        Widgets::GUIButtonPopup::DescribeType(brolt);
        Widgets::GUIHoldButton::DescribeType(brolt);
        Widgets::WidgetButtonSelectInput::DescribeType(brolt);
        Widgets::GUIButtonInputKey::DescribeType(brolt);
        Widgets::GUIButtonInputKeyMessage::DescribeType(brolt);
        // Described ahead of GUIButtonKeyboardInputKeyInfo, which names this class as its base.
        Widgets::GUIButtonInputKeyBase::DescribeType(brolt);
        WidgetChildButton::DescribeType(brolt);
        GUIScreenButton::DescribeType(brolt);
        GUIButtonPlaySound::DescribeType(brolt);
        // The interface has no DescribeType of its own, so its reflected name is given here.
        brolt.Interface<ICustomFrameBack>("Corvel.Brolt.ICustomFrameBack");
        GUIBackFrameButton::DescribeType(brolt);
        GUIBackPopup::DescribeType(brolt);
        GUIButtonInstance::DescribeType(brolt);
        GUIButtonInstanceInvoke::DescribeType(brolt);
        GUIButtonKeyboardInputKeyInfo::DescribeType(brolt);
        GUIButtonInputKeySettings::DescribeType(brolt);
        GUIGame::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
