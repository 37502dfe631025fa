/*
 * Describes the list components, their layouts, the item info asset and the item views to the
 * reflection system. A DescribeType function names its class, the base and the members to expose;
 * RegisterListTypes gathers them all into one module, together with the two enums the grid uses.
 * The names are plain strings separate from the C++ identifiers, so renaming a member in code
 * leaves its reflected name as it was.
 */
#include "forms/lists/lists_types.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/resources/data_asset.h"
#include "forms/canvas_ui/lists/gui_list_canvas_layouts.h"
#include "forms/lists/dynamic_form_gui_list_item_provider.h"
#include "forms/lists/gui_list.h"
#include "forms/lists/gui_list_item_form.h"
#include "forms/lists/gui_list_item_info.h"
#include "forms/lists/gui_list_layouts.h"
#include "forms/lists/gui_list_module.h"
#include "forms/lists/list_item_args.h"
#include "forms/lists/simple_form_info_list_item_provider.h"
#include "forms/views/gui_item_view.h"

namespace Corvel {

namespace Reflect = Engine::Reflect;

// The item and the index are given a getter and a setter, so both can be written through
// reflection. The events and methods are exposed under their C++ names.
void Forms::Lists::GUIListItemForm::DescribeType(Reflect::Module& module) {
    using T = GUIListItemForm;
    Engine::ComponentClass<T>(module, "Corvel.Forms.Lists.GUIListItemForm")
        .Base<BaseGUIForm>()
        .Event("reposition", &T::reposition)
        .Event("itemUpdated", &T::itemUpdated)
        .Property("item", &T::item, &T::set_item)
        .Property("index", &T::index, &T::set_index)
        .Method("ClearItem", &T::ClearItem)
        .Method("UpdateItem", &T::UpdateItem)
        .Method("Show", &T::Show)
        .Method("Hide", &T::Hide);
}

// Here isUpdating gets a getter alone and is therefore read-only, while asyncMode is exposed
// directly as a field. The grid, points, round and canvas layouts name this class as their base
// and do not list these members again.
void Forms::Lists::GUIList::DescribeType(Reflect::Module& module) {
    using T = GUIList;
    Engine::ComponentClass<T>(module, "Corvel.Forms.Lists.GUIList")
        .Base<Engine::Behaviour>()
        .Event("stateChanged", &T::stateChanged)
        .Event("listChanged", &T::listChanged)
        .Event("listReposition", &T::listReposition)
        .Field("asyncMode", &T::asyncMode)
        .Property("isUpdating", &T::isUpdating)
        .Method("Clear", &T::Clear)
        .Method("CheckInit", &T::CheckInit)
        .Method("ClearUpdatingCache", &T::ClearUpdatingCache);
}

// The argument name appears twice: as the private stored field and as a property that goes through
// the accessors. As a static member this function may take the address of the private field.
// Prototypes built in code set the name through set_argName.
void Forms::Lists::ListItemArgs::DescribeType(Reflect::Module& module) {
    using T = ListItemArgs;
    Engine::ComponentClass<T>(module, "Corvel.Forms.Lists.ListItemArgs")
        .Base<Engine::Behaviour>()
        .Field("_argName", &T::_argName, Reflect::Private | Reflect::Stored)
        .Property("argName", &T::argName, &T::set_argName);
}

// Only the configuration is described. The cached _isInitialized is left out because GetListItem
// works it out on its first call; changing the form reference after that does not renew the flag.
void Forms::Lists::SimpleFormInfoListItemProvider::DescribeType(Reflect::Module& module) {
    using T = SimpleFormInfoListItemProvider;
    Engine::ComponentClass<T>(module, "Corvel.Forms.Lists.SimpleFormInfoListItemProvider")
        .Base<Engine::Behaviour>()
        .Field("_formReference", &T::_formReference, Reflect::Private | Reflect::Stored)
        .Field("_argumentName", &T::_argumentName, Reflect::Private | Reflect::Stored);
}

// The type is stored as text and resolved on the first GetListItem. The resolved type is not
// described, and a new _typeName set after that call has no effect on the filter.
void Forms::Binding::DynamicFormGUIListItemProvider::DescribeType(Reflect::Module& module) {
    using T = DynamicFormGUIListItemProvider;
    Engine::ComponentClass<T>(module, "Corvel.Forms.Binding.DynamicFormGUIListItemProvider")
        .Base<Engine::Behaviour>()
        .Field("_typeName", &T::_typeName, Reflect::Private | Reflect::Stored)
        .Field("_formReference", &T::_formReference, Reflect::Private | Reflect::Stored)
        .Field("_argumentName", &T::_argumentName, Reflect::Private | Reflect::Stored);
}

// Registered as an asset class, not as a component. GUIListModule reads both fields: fullTypeName
// to resolve the item type, poolCount to size the pool, where 0 or less means that no pool is
// made.
void GUIListItemInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<GUIListItemInfo>(module, "Corvel.GUIListItemInfo")
        .Base<Forms::GUIFormInfo>()
        .Field("fullTypeName", &GUIListItemInfo::fullTypeName)
        .Field("poolCount", &GUIListItemInfo::poolCount);
}

// Nothing but the base is described, since the module's tables are static and filled at run time.
void GUIListModule::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GUIListModule>(module, "Corvel.GUIListModule").Base<Engine::Behaviour>();
}

// The arrangement and the two pivots are enum fields; the value names for those enums are
// registered in RegisterListTypes, so a new enum value has to be added there too.
void GUIListGrid::DescribeType(Reflect::Module& module) {
    using T = GUIListGrid;
    Engine::ComponentClass<T>(module, "Corvel.GUIListGrid")
        .Base<Forms::Lists::GUIList>()
        .Field("cellWidth", &T::cellWidth)
        .Field("cellHeight", &T::cellHeight)
        .Field("arrangement", &T::arrangement)
        .Field("gridPivot", &T::gridPivot)
        .Field("cellPivot", &T::cellPivot)
        .Field("cellDelta", &T::cellDelta)
        .Field("maxPerLine", &T::maxPerLine);
}

void GUIListPoints::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GUIListPoints>(module, "Corvel.GUIListPoints")
        .Base<Forms::Lists::GUIList>()
        .Field("points", &GUIListPoints::points);
}

void GUIListRound::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GUIListRound>(module, "Corvel.GUIListRound")
        .Base<Forms::Lists::GUIList>()
        .Field("radius", &GUIListRound::radius);
}

// Adds no members of its own to those described for GUIList.
void Forms::CanvasUI::Lists::GUIListUILayoutGroup::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GUIListUILayoutGroup>(module, "Corvel.Forms.CanvasUI.Lists.GUIListUILayoutGroup")
        .Base<Forms::Lists::GUIList>();
}

// Both fields are private in reflection but stored, unlike the public fields of the grid.
void Forms::CanvasUI::Lists::GUIListUISlots::DescribeType(Reflect::Module& module) {
    using T = GUIListUISlots;
    Engine::ComponentClass<T>(module, "Corvel.Forms.CanvasUI.Lists.GUIListUISlots")
        .Base<Forms::Lists::GUIList>()
        .Field("_stretch", &T::_stretch, Reflect::Private | Reflect::Stored)
        .Field("_slots", &T::_slots, Reflect::Private | Reflect::Stored);
}

// The interface is declared next to the base, so the reflected type carries IItemModel as well.
// The item can be written, sourceEnabled only read.
void GUIItemView::DescribeType(Reflect::Module& module) {
    using T = GUIItemView;
    Engine::ComponentClass<T>(module, "Corvel.GUIItemView")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Interface<Binding::IItemModel>()
        .Event("itemChanged", &T::itemChanged)
        .Property("item", &T::item, &T::set_item)
        .Property("sourceEnabled", &T::sourceEnabled)
        .Method("ClearItem", &T::ClearItem);
}

// Both properties are read-only; the item itself is set through the property described on
// GUIItemView.
void GUIDBItemView::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GUIDBItemView>(module, "Corvel.GUIDBItemView")
        .Base<GUIItemView>()
        .Property("dbItem", &GUIDBItemView::dbItem)
        .Property("itemName", &GUIDBItemView::itemName);
}

// All of these values are getters without setters, so through reflection they change only by way
// of the view's item.
void GUIItemViewTimeSpan::DescribeType(Reflect::Module& module) {
    using T = GUIItemViewTimeSpan;
    Engine::ComponentClass<T>(module, "Corvel.GUIItemViewTimeSpan")
        .Base<GUIItemView>()
        .Property("time", &T::time)
        .Property("seconds", &T::seconds)
        .Property("minutes", &T::minutes)
        .Property("hours", &T::hours)
        .Property("days", &T::days)
        .Property("totalSeconds", &T::totalSeconds)
        .Property("totalMinutes", &T::totalMinutes)
        .Property("totalHours", &T::totalHours);
}

void Forms::Lists::RegisterListTypes() {
    // The work sits in a callback handed to the registry, which captures nothing and so can run
    // independently of this call.
    Reflect::Registry::RegisterLibrary("Corvel.Forms.Lists", [] {
        Reflect::Module& brolt = Reflect::Registry::DefineModule("Corvel.Brolt");
        GUIListItemForm::DescribeType(brolt);
        // Described ahead of the five layouts that name it as their base; GUIItemView likewise
        // comes before its two derived views below.
        GUIList::DescribeType(brolt);
        ListItemArgs::DescribeType(brolt);
        SimpleFormInfoListItemProvider::DescribeType(brolt);
        Binding::DynamicFormGUIListItemProvider::DescribeType(brolt);
        GUIListItemInfo::DescribeType(brolt);
        GUIListModule::DescribeType(brolt);
        GUIListGrid::DescribeType(brolt);
        // The plus sign joins the outer class and the nested type in the reflected name. The texts
        // are the value names, paired with the C++ constants.
        brolt.Enum<GUIListGrid::Arrangement>("Corvel.GUIListGrid+Arrangement")
            .Value("Horizontal", GUIListGrid::Arrangement::Horizontal)
            .Value("Vertical", GUIListGrid::Arrangement::Vertical);
        // In C++ this enum stands outside the grid, which only has an alias for it, yet it is
        // registered under the nested name. One registration serves both gridPivot and cellPivot.
        brolt.Enum<GUIListGridPivot>("Corvel.GUIListGrid+Pivot")
            .Value("TopLeft", GUIListGridPivot::TopLeft)
            .Value("Top", GUIListGridPivot::Top)
            .Value("TopRight", GUIListGridPivot::TopRight)
            .Value("Left", GUIListGridPivot::Left)
            .Value("Center", GUIListGridPivot::Center)
            .Value("Right", GUIListGridPivot::Right)
            .Value("BottomLeft", GUIListGridPivot::BottomLeft)
            .Value("Bottom", GUIListGridPivot::Bottom)
            .Value("BottomRight", GUIListGridPivot::BottomRight);
        GUIListPoints::DescribeType(brolt);
        GUIListRound::DescribeType(brolt);
        CanvasUI::Lists::GUIListUILayoutGroup::DescribeType(brolt);
        CanvasUI::Lists::GUIListUISlots::DescribeType(brolt);
        GUIItemView::DescribeType(brolt);
        GUIDBItemView::DescribeType(brolt);
        GUIItemViewTimeSpan::DescribeType(brolt);
    });
}

}  // namespace Corvel
