/*
 * Registers the view and screen component types of this area with the reflection registry. The one
 * function first registers the form, placement and button types, then hands the registry a named
 * library whose callback has each type describe itself into a single module.
 */
#include "widgets/views/game_view_types.h"

#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "forms/forms_types.h"
#include "widgets/buttons/widget_button_types.h"
#include "widgets/components/context_point.h"
#include "widgets/components/data_source_screen_aspect_ratio.h"
#include "widgets/components/form_root_info_provider.h"
#include "widgets/components/gui_discrete_progress_bar.h"
#include "widgets/components/gui_view_timer_event.h"
#include "widgets/components/set_screen_position_from_3d.h"
#include "widgets/components/widget_progress_bar_with_placement.h"
#include "widgets/placement/placement_types.h"
#include "widgets/views/gui_view_arguments.h"
#include "widgets/views/gui_view_aspect_ratio.h"
#include "widgets/views/gui_view_drag.h"
#include "widgets/views/gui_view_events.h"
#include "widgets/views/gui_view_int_state.h"
#include "widgets/views/gui_view_list_item_index.h"

namespace Corvel::Brolt {

void RegisterGameViewTypes() {
    // Forms go first: views described below, such as GUIViewArguments, name a forms class as their
    // base.
    Forms::RegisterFormTypes();
    RegisterPlacementTypes();
    // The helper popup goes through the screen facade registered there.
    RegisterWidgetButtonTypes();
    // The callback captures nothing, so it does not depend on this function still running when the
    // registry calls it.
    Engine::Reflect::Registry::RegisterLibrary("Corvel.GameViews", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        // A new view needs its own line in this list, besides its include. One header may bring
        // several types: GUIViewArguments, GUIViewConfirmAction, GUIViewItemArg and
        // GUIViewMessagePopup all come from gui_view_arguments.h.
        GUIViewApplicationQuit::DescribeType(brolt);
        GUIViewArguments::DescribeType(brolt);
        GUIViewAspectRatio::DescribeType(brolt);
        GUIViewCheckMessage::DescribeType(brolt);
        GUIViewConfirmAction::DescribeType(brolt);
        GUIViewDrag::DescribeType(brolt);
        GUIViewEvents::DescribeType(brolt);
        GUIVIewFrameEvents::DescribeType(brolt);
        GUIViewIntState::DescribeType(brolt);
        GUIViewItemArg::DescribeType(brolt);
        GUIViewListItemIndex::DescribeType(brolt);
        GuiViewListItemGridIndex::DescribeType(brolt);
        GUIViewMessagePopup::DescribeType(brolt);
        GUIViewTimerEvent::DescribeType(brolt);
        ContextPoint::DescribeType(brolt);
        DataSourceScreenAspectRatio::DescribeType(brolt);
        FormRootInfoProvider::DescribeType(brolt);
        GUIDiscreteProgressBar::DescribeType(brolt);
        SetScreenPositionFrom3D::DescribeType(brolt);
        // Described into the same module as the others although its C++ namespace is Widgets.
        Widgets::WidgetProgressBarWithPlacement::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
