/*
 * Enters the selection interfaces and components into the reflection registry.
 * RegisterSelectionTypes passes a callback under a library name; the callback defines the module
 * and hands it to the DescribeType of each class, so what is recorded about a class is decided in
 * that class. A class missing from this list is not described by this registration.
 */
#include "forms/selection_types.h"

#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "forms/binding/gui_list_selection.h"
#include "forms/binding/selection_group_facade.h"
#include "forms/binding/selection_item_component.h"
#include "forms/extended/factory_item_gui_list_item_provider.h"
#include "forms/extended/gui_view_list_item_index.h"
#include "forms/extended/gui_view_selection_controller.h"
#include "forms/extended/item_model_i_list.h"
#include "forms/extended/simple_switcher.h"
#include "forms/extended/ui_events.h"
#include "forms/gui_list_select_next.h"
#include "forms/lists/i_selection_group.h"
#include "forms/lists/list_selection_group.h"

namespace Corvel::Forms {

void RegisterSelectionTypes() {
    // The lambda captures nothing, so it does not depend on this function still running when the
    // registry calls it.
    Engine::Reflect::Registry::RegisterLibrary("Corvel.Forms.Selection", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        // The two interfaces are entered directly, by template type and full name, instead of
        // through a DescribeType of their own.
        brolt.Interface<Lists::ISelectionGroup>("Corvel.Forms.Lists.ISelectionGroup");
        brolt.Interface<Lists::ISelectionItem>("Corvel.Forms.Lists.ISelectionItem");
        Lists::ListSelectionGroup::DescribeType(brolt);
        Binding::SelectionItemComponent::DescribeType(brolt);
        Binding::GUIListSelection::DescribeType(brolt);
        Binding::SelectionGroupFacade::DescribeType(brolt);
        GUIListSelectNext::DescribeType(brolt);
        Extended::GUIViewSelectionController::DescribeType(brolt);
        Extended::SimpleSwitcher::DescribeType(brolt);
        Extended::GUIViewListItemIndex::DescribeType(brolt);
        Extended::ItemModelIList::DescribeType(brolt);
        Extended::FactoryItemGUIListItemProvider::DescribeType(brolt);
        // These four sit in a nested C++ namespace but join the same module, because the module
        // passed in decides where a type goes.
        Extended::Buttons::UIEventArgListener::DescribeType(brolt);
        Extended::Buttons::UIEventArgSource::DescribeType(brolt);
        Extended::Buttons::UIEventListener::DescribeType(brolt);
        Extended::Buttons::UIEventSource::DescribeType(brolt);
    });
}

}  // namespace Corvel::Forms
