/*
 * Describes the list, scroll, depth and root-settings types to the reflection system. Each
 * DescribeType pairs name strings with member pointers, and RegisterWidgetListTypes at the end
 * calls them all on one module. A new type therefore needs both a body and a call there. The
 * compiler checks the member pointers but not the strings, so renaming a C++ member leaves its
 * reflected name as it was.
 */
#include "widgets/lists/widget_lists_types.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/widgets/widget.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_scroll_view.h"
#include "widgets/depth/widgets_depth.h"
#include "widgets/lists/gui_list_loop_scroll.h"
#include "widgets/lists/gui_list_widget_grid.h"
#include "widgets/lists/gui_view_list_items_check_bounds.h"
#include "widgets/scroll/scroll_focus.h"
#include "widgets/scroll/scroll_focus_components.h"
#include "widgets/scroll/scroll_utils.h"
#include "widgets/scroll/widget_utils.h"

namespace Reflect = Engine::Reflect;

namespace Corvel::Widgets {

namespace {
// Being in Corvel::Widgets, this name is also found from the nested Scroll namespace, but not
// unqualified from Corvel::Brolt. Fields marked with Reflect::Private alone lack the Stored flag.
constexpr auto kStored = Reflect::Private | Reflect::Stored;
}

// The four fields are the layout's inputs. The working vectors elements_ and lines_ are left out
// because each layout rebuilds them. A const member function and a static one go through the same
// Method call.
void GUIListWidgetGrid::DescribeType(Reflect::Module& module) {
    using T = GUIListWidgetGrid;
    Engine::ComponentClass<T>(module, "Corvel.Widgets.GUIListWidgetGrid")
        .Base<Forms::Lists::GUIList>()
        .Field("arrangement", &T::arrangement)
        .Field("gridPivot", &T::gridPivot)
        .Field("space", &T::space)
        .Field("getLimitFromWidget", &T::getLimitFromWidget)
        .Method("GetLineLimit", &T::GetLineLimit)
        .Method("CreateStartOffset", &T::CreateStartOffset);
    // The plus sign is the .NET way of writing a nested type's name. The enum is described
    // together with the class that owns it, so the arrangement field and its value names are
    // registered by the same call.
    module.Enum<T::Arrangement>("Corvel.Widgets.GUIListWidgetGrid+Arrangement")
        .Value("Horizontal", T::Arrangement::Horizontal)
        .Value("Vertical", T::Arrangement::Vertical);
}

// These fields are found or computed at run time by FindParts, OnListChanged and LateUpdate, hence
// Private without Stored. _bounds and _elements are not described at all, so reflection shows only
// part of the loop's state.
void GUIListLoopScroll::DescribeType(Reflect::Module& module) {
    using T = GUIListLoopScroll;
    Engine::ComponentClass<T>(module, "Corvel.Widgets.GUIListLoopScroll")
        .Base<Engine::Behaviour>()
        .Field("_list", &T::_list, Reflect::Private)
        .Field("_panel", &T::_panel, Reflect::Private)
        .Field("_scrollView", &T::_scrollView, Reflect::Private)
        .Field("_listSize", &T::_listSize, Reflect::Private)
        .Field("_scroll", &T::_scroll, Reflect::Private)
        .Method("OnListChanged", &T::OnListChanged)
        .Method("GetListSize", &T::GetListSize)
        .Method("GetScroll", &T::GetScroll);
}

// Being a member function, DescribeType may name non-public members of its class as well.
// OnReposition is not listed, since it is reached through the form's reposition event and not by
// name.
void GUIListItemLoopScroll::DescribeType(Reflect::Module& module) {
    using T = GUIListItemLoopScroll;
    Engine::ComponentClass<T>(module, "Corvel.Widgets.GUIListItemLoopScroll")
        .Base<Engine::Behaviour>()
        .Field("_listItem", &T::_listItem, Reflect::Private)
        .Field("_updated", &T::_updated, Reflect::Private)
        .Field("_startPosition", &T::_startPosition, Reflect::Private)
        .Field("_targetPosition", &T::_targetPosition, Reflect::Private)
        .Field("_panel", &T::_panel, Reflect::Private);
}

// Only the two frames are listed as fields: _transform and _list are looked up in Awake, and
// _items is rebuilt by FindListItems.
void GUIViewListItemsCheckBounds::DescribeType(Reflect::Module& module) {
    using T = GUIViewListItemsCheckBounds;
    Engine::ComponentClass<T>(module, "Corvel.Widgets.GUIViewListItemsCheckBounds")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Field("innerWidget", &T::innerWidget)
        .Field("outerWidget", &T::outerWidget)
        .Method("FindListItems", &T::FindListItems);
}

// Registered through accessors, not as fields. The setters only store the value, so a write made
// through them does not notify receivers by itself; that happens at the next refresh. Apart from
// target, which is the input, the values are overwritten whenever
// GUIViewListItemsCheckBounds::Update handles the item.
void GUIItemViewListItemCheckBounds::DescribeType(Reflect::Module& module) {
    using T = GUIItemViewListItemCheckBounds;
    Engine::ComponentClass<T>(module, "Corvel.Widgets.GUIItemViewListItemCheckBounds")
        .Base<GUIItemView>()
        .Property("target", &T::target, &T::set_target)
        .Property("targetLocalPosition", &T::targetLocalPosition, &T::set_targetLocalPosition)
        .Property("inInnerBounds", &T::inInnerBounds, &T::set_inInnerBounds)
        .Property("inOuterBounds", &T::inOuterBounds, &T::set_inOuterBounds)
        .Property("direction", &T::direction, &T::set_direction)
        .Property("innerClosestPosition", &T::innerClosestPosition, &T::set_innerClosestPosition)
        .Property("outerClosestPosition", &T::outerClosestPosition, &T::set_outerClosestPosition);
}

// Registers the name alone, without members, and NoFactory rules out creating an instance through
// reflection.
void WidgetUtils::DescribeType(Reflect::Module& module) {
    using T = WidgetUtils;
    module.Class<T>("Corvel.Widgets.WidgetUtils").NoFactory();
}

// The two references carry kStored, while selectedItemProperty and usePivot are plain fields.
// useBorders is given a single accessor, so it has no setter here.
void ScrollFocusOnListItem::DescribeType(Reflect::Module& module) {
    using T = ScrollFocusOnListItem;
    Engine::ComponentClass<T>(module, "Corvel.Widgets.ScrollFocusOnListItem")
        .Base<Engine::Behaviour>()
        .Field("selectedItemProperty", &T::selectedItemProperty)
        .Field("usePivot", &T::usePivot)
        .Field("_scrollView", &T::_scrollView, kStored)
        .Field("_list", &T::_list, kStored)
        .Property("useBorders", &T::useBorders)
        .Method("SetFocusOnSelectedListItem", &T::SetFocusOnSelectedListItem)
        .Method("ResetFocus", &T::ResetFocus)
        .Method("ResetFocusImmediate", &T::ResetFocusImmediate);
}

// The base named here is the data receiver and not Behaviour, so members described for the
// receiver are reached through that link.
void WidgetsDepth::DescribeType(Reflect::Module& module) {
    using T = WidgetsDepth;
    Engine::ComponentClass<T>(module, "Corvel.Widgets.WidgetsDepth")
        .Base<Corvel::Binding::DataReceiver>()
        .Field("startDepth", &T::startDepth)
        .Field("totalDepth", &T::totalDepth)
        .Field("depthProperty", &T::depthProperty);
}

// _oldDepth is marked Private without Stored, like the run-time fields of the loop scroll.
void AdjustDepthByLocalZ::DescribeType(Reflect::Module& module) {
    using T = AdjustDepthByLocalZ;
    Engine::ComponentClass<T>(module, "Corvel.Widgets.AdjustDepthByLocalZ")
        .Base<Engine::Behaviour>()
        .Field("_oldDepth", &T::_oldDepth, Reflect::Private);
}

// Unflagged, so dynamicWidgetList is described as an ordinary public field.
void MarkParentAsChanged::DescribeType(Reflect::Module& module) {
    using T = MarkParentAsChanged;
    Engine::ComponentClass<T>(module, "Corvel.Widgets.MarkParentAsChanged")
        .Base<Engine::Behaviour>()
        .Field("dynamicWidgetList", &T::dynamicWidgetList);
}

// Described with Struct and not ComponentClass: it is a plain value with no base and is not
// attached to a node.
void WidgetRootSettings::DescribeType(Reflect::Module& module) {
    using T = WidgetRootSettings;
    module.Struct<T>("Corvel.Widgets.WidgetRootSettings")
        .Field("cameraSize", &T::cameraSize)
        .Field("cameraLayerMask", &T::cameraLayerMask)
        .Field("resolution", &T::resolution)
        .Field("scalingStyle", &T::scalingStyle)
        .Field("fitWidth", &T::fitWidth)
        .Field("fitHeight", &T::fitHeight)
        .Method("CreateDefaultSettings", &T::CreateDefaultSettings);
}

// Described with AssetClass on top of DataAsset, so root settings can be held in an asset and not
// just in a component.
void WidgetRootSettingsInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<WidgetRootSettingsInfo>(module, "Corvel.Widgets.WidgetRootSettingsInfo")
        .Base<Engine::DataAsset>()
        .Field("rootSettings", &WidgetRootSettingsInfo::rootSettings);
}

// A separate struct from WidgetRootSettings: cameraDepth is not among that type's fields and has
// to be looked up here.
void WidgetRootExtraSettings::DescribeType(Reflect::Module& module) {
    module.Struct<WidgetRootExtraSettings>("Corvel.Widgets.WidgetRootExtraSettings")
        .Field("cameraDepth", &WidgetRootExtraSettings::cameraDepth);
}

}  // namespace Corvel::Widgets

namespace Corvel::Widgets::Scroll {

// Like WidgetUtils it has no factory, but it exposes one function that can be called by name.
void ScrollUtils::DescribeType(Reflect::Module& module) {
    using T = ScrollUtils;
    module.Class<T>("Corvel.Widgets.Scroll.ScrollUtils")
        .NoFactory()
        .Method("LerpScrollPosition", &T::LerpScrollPosition);
}

// The four tuning fields use kStored. scrollView has both a getter and a setter, while focusTarget
// and isScrolling have one accessor each: through these entries the focus target can be read, and
// cleared with ClearFocusTarget, but not assigned.
void ScrollFocus::DescribeType(Reflect::Module& module) {
    using T = ScrollFocus;
    Engine::ComponentClass<T>(module, "Corvel.Widgets.Scroll.ScrollFocus")
        .Base<Engine::Behaviour>()
        .Event("onFocusTargetChanged", &T::onFocusTargetChanged)
        .Field("_scrollView", &T::_scrollView, kStored)
        .Field("_contentRoot", &T::_contentRoot, kStored)
        .Field("_autoFocusSpeed", &T::_autoFocusSpeed, kStored)
        .Field("_endStepSize", &T::_endStepSize, kStored)
        .Property("scrollView", &T::scrollView, &T::set_scrollView)
        .Property("focusTarget", &T::focusTarget)
        .Property("isScrolling", &T::isScrolling)
        .Method("ClearFocusTarget", &T::ClearFocusTarget);
}

// Both fields are private and stored; the two methods are the entry points offered by name, one of
// them the immediate variant.
void ScrollFocusListSelection::DescribeType(Reflect::Module& module) {
    using T = ScrollFocusListSelection;
    Engine::ComponentClass<T>(module, "Corvel.Widgets.Scroll.ScrollFocusListSelection")
        .Base<Engine::Behaviour>()
        .Field("_updateFocusItemOnScroll", &T::_updateFocusItemOnScroll, kStored)
        .Field("_selection", &T::_selection, kStored)
        .Method("SetFocusOnSelected", &T::SetFocusOnSelected)
        .Method("SetFocusOnSelectedImmediate", &T::SetFocusOnSelectedImmediate);
}

// _scrollView is its only described field, and the reset can be called by name.
void ScrollReset::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<ScrollReset>(module, "Corvel.Widgets.Scroll.ScrollReset")
        .Base<Engine::Behaviour>()
        .Field("_scrollView", &ScrollReset::_scrollView, kStored)
        .Method("ResetScrollImmediate", &ScrollReset::ResetScrollImmediate);
}

// Exposes its scroll view reference and no methods, so there is nothing to call by name.
void ScrollCenterTest::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<ScrollCenterTest>(module, "Corvel.Widgets.Scroll.ScrollCenterTest")
        .Base<Engine::Behaviour>()
        .Field("_scrollView", &ScrollCenterTest::_scrollView, kStored);
}

}  // namespace Corvel::Widgets::Scroll

namespace Corvel::Brolt {

// Offers the same three method names as ScrollFocusOnListItem, but the types are separate: each is
// described on Behaviour, and a member added to one does not appear on the other.
void ScrollFocusObject::DescribeType(Reflect::Module& module) {
    using T = ScrollFocusObject;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.ScrollFocusObject")
        .Base<Engine::Behaviour>()
        .Field("usePivot", &T::usePivot)
        .Field("scrollView", &T::scrollView)
        .Property("useBorders", &T::useBorders)
        .Method("SetFocusOnSelectedListItem", &T::SetFocusOnSelectedListItem)
        .Method("ResetFocus", &T::ResetFocus)
        .Method("ResetFocusImmediate", &T::ResetFocusImmediate);
}

// Its base is the view data source, as for GUIViewListItemsCheckBounds, so it is described as a
// source for bindings and not as a bare Behaviour.
void GUIViewMapScroll::DescribeType(Reflect::Module& module) {
    using T = GUIViewMapScroll;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewMapScroll")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Field("target", &T::target)
        .Property("x", &T::x)
        .Property("y", &T::y)
        .Method("SetFocus", &T::SetFocus);
}

// Both members are plain fields without flags, and no method is offered.
void GUIViewMapScrollObject::DescribeType(Reflect::Module& module) {
    using T = GUIViewMapScrollObject;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewMapScrollObject")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Field("scroll", &T::scroll)
        .Field("zoomFactor", &T::zoomFactor);
}

// maxDistance is a field and can be set; the two properties have one accessor each and so can only
// be read.
void ScrollViewItemFocus::DescribeType(Reflect::Module& module) {
    using T = ScrollViewItemFocus;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.ScrollViewItemFocus")
        .Base<Engine::Behaviour>()
        .Field("maxDistance", &T::maxDistance)
        .Property("localPosition", &T::localPosition)
        .Property("currentDistance", &T::currentDistance);
}

}  // namespace Corvel::Brolt

namespace Corvel::Widgets {

// The callback captures nothing and fetches the module itself, so it does not depend on when the
// registry runs it. Brolt:: and Scroll:: resolve from here because lookup goes outwards from
// Corvel::Widgets to Corvel.
void RegisterWidgetListTypes() {
    Reflect::Registry::RegisterLibrary("Corvel.WidgetLists", [] {
        // All the types go into this one module, even those whose names begin with Corvel.Widgets.
        // Each description spells out its full name, so the prefix does not reveal the module.
        Reflect::Module& brolt = Reflect::Registry::DefineModule("Corvel.Brolt");
        GUIListWidgetGrid::DescribeType(brolt);
        GUIListLoopScroll::DescribeType(brolt);
        GUIListItemLoopScroll::DescribeType(brolt);
        GUIViewListItemsCheckBounds::DescribeType(brolt);
        GUIItemViewListItemCheckBounds::DescribeType(brolt);
        WidgetUtils::DescribeType(brolt);
        ScrollFocusOnListItem::DescribeType(brolt);
        Scroll::ScrollUtils::DescribeType(brolt);
        Scroll::ScrollFocus::DescribeType(brolt);
        Scroll::ScrollFocusListSelection::DescribeType(brolt);
        Scroll::ScrollReset::DescribeType(brolt);
        Scroll::ScrollCenterTest::DescribeType(brolt);
        Brolt::ScrollFocusObject::DescribeType(brolt);
        Brolt::GUIViewMapScroll::DescribeType(brolt);
        Brolt::GUIViewMapScrollObject::DescribeType(brolt);
        Brolt::ScrollViewItemFocus::DescribeType(brolt);
        WidgetsDepth::DescribeType(brolt);
        AdjustDepthByLocalZ::DescribeType(brolt);
        MarkParentAsChanged::DescribeType(brolt);
        WidgetRootSettings::DescribeType(brolt);
        WidgetRootSettingsInfo::DescribeType(brolt);
        WidgetRootExtraSettings::DescribeType(brolt);
    });
}

}  // namespace Corvel::Widgets
