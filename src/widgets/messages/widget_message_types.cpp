/*
 * Registers the message, overlay, drag, local context and popup components for reflection under
 * one library name. The game view types are registered first, then a callback describes each class
 * into a single shared module.
 */
#include "widgets/messages/widget_message_types.h"

#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "widgets/messages/gui_swipe.h"
#include "widgets/messages/message_components.h"
#include "widgets/messages/widget_has_overlay.h"
#include "widgets/messages/widget_panel_drag_to_message.h"
#include "widgets/popups/gui_popup_hide_on_timer.h"
#include "widgets/popups/local_context_buttons.h"
#include "widgets/popups/show_action_confirmation.h"
#include "widgets/views/game_view_types.h"

namespace Corvel::Brolt {

void RegisterWidgetMessageTypes() {
    RegisterGameViewTypes();
    Engine::Reflect::Registry::RegisterLibrary("Corvel.WidgetMessages", [] {
        // Every class below goes into this one module, whose name is also the prefix of the type
        // names that the message, overlay and drag components register.
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        // A new component of this group needs its own line in this list. The nested state type of
        // MessagesTable has none because the table describes it itself.
        MessagesTable::DescribeType(brolt);
        RandomDelayMessage::DescribeType(brolt);
        SendMessageLoop::DescribeType(brolt);
        CustomBackMessages::DescribeType(brolt);
        GUILinkMessage::DescribeType(brolt);
        WidgetHasOverlay::DescribeType(brolt);
        WidgetPanelDragToMessage::DescribeType(brolt);
        GUIThumb::DescribeType(brolt);
        GUISwipe::DescribeType(brolt);
        PerspectiveCameraWidgetRoot::DescribeType(brolt);
        LocalContextWidgetDepthLink::DescribeType(brolt);
        LocalContextButton::DescribeType(brolt);
        LocalContextButtonListner::DescribeType(brolt);
        LocalContextComponent::DescribeType(brolt);
        GUIPopupHideOnTimer::DescribeType(brolt);
        ShowActionConfirmation::DescribeType(brolt);
        ShowWarningMessage::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
