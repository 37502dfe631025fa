/*
 * Describes the placement, safe-zone and widget binding types to the reflection registry, tying
 * each C++ member to the name by which data and tools find it. RegisterPlacementTypes is the entry
 * point: it gives the registry one function that calls the DescribeType methods in turn on a
 * single module. The name strings are independent of the C++ names, so a member can be renamed in
 * code while its string stays. Handles and caches that code fills in at run time are either marked
 * Private without Stored or not registered at all.
 */
#include "widgets/placement/placement_types.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "widgets/binding/data_receiver_widget.h"
#include "widgets/binding/gui_sprite_info.h"
#include "widgets/binding/widget_label_localized.h"
#include "widgets/placement/gui_safe_zone_manager.h"
#include "widgets/placement/pivot2d.h"
#include "widgets/placement/placement_elements.h"
#include "widgets/placement/placement_panel.h"
#include "widgets/placement/placement_utils.h"
#include "widgets/placement/widget_rect_transform.h"

namespace Reflect = Engine::Reflect;

namespace Corvel {

namespace {
// For private fields whose values are stored. Fields that code fills in itself, such as _rootPanel
// and _child, carry Private alone.
constexpr auto kStored = Reflect::Private | Reflect::Stored;
}

// The class has a deleted constructor and static members only, hence no factory. GetPivotOffset
// turns TopRight, 10 or 8 + 2, into (1, 1), and Left, 4, into (0, 0.5).
void Pivot2DUtils::DescribeType(Reflect::Module& module) {
    module.Class<Pivot2DUtils>("Corvel.Pivot2DUtils")
        .NoFactory()
        .Method("GetPivotOffset", &Pivot2DUtils::GetPivotOffset);
    // Corners are listed by name although they are sums of two sides, for example BottomLeft 5 = 1
    // + 4. None is 16 and shares no bit with a side, so GetPivotOffset gives the centre for it
    // just as for Center.
    module.Enum<Pivot2D>("Corvel.Pivot2D")
        .Value("Center", Pivot2D::Center)
        .Value("Bottom", Pivot2D::Bottom)
        .Value("Top", Pivot2D::Top)
        .Value("Left", Pivot2D::Left)
        .Value("Right", Pivot2D::Right)
        .Value("BottomLeft", Pivot2D::BottomLeft)
        .Value("TopLeft", Pivot2D::TopLeft)
        .Value("BottomRight", Pivot2D::BottomRight)
        .Value("TopRight", Pivot2D::TopRight)
        .Value("None", Pivot2D::None);
}

// FindComponents and UpdatePlacement are pure virtual here, and a call through these entries
// reaches the override of the actual element. That is why the derived elements below do not list
// them again.
void PlacementElement::DescribeType(Reflect::Module& module) {
    using T = PlacementElement;
    Engine::ComponentClass<T>(module, "Corvel.PlacementElement")
        .Base<Engine::Behaviour>()
        .Field("priority", &T::priority)
        .Field("editor", &T::editor)
        .Field("_rootPanel", &T::_rootPanel, Reflect::Private)
        .Method("MarkAsChanged", &T::MarkAsChanged)
        .Method("FindComponents", &T::FindComponents)
        .Method("UpdatePlacement", &T::UpdatePlacement);
}

// dynamicChild is the one setting. _child is looked up by FindComponents, so it is not stored, and
// the flag that limits the recursion warning is not registered.
void PlacementChildPanel::DescribeType(Reflect::Module& module) {
    using T = PlacementChildPanel;
    Engine::ComponentClass<T>(module, "Corvel.PlacementChildPanel")
        .Base<PlacementElement>()
        .Field("dynamicChild", &T::dynamicChild)
        .Field("_child", &T::_child, Reflect::Private);
}

// The element list and the running flag stay unregistered, as FindComponents and UpdatePlacement
// rebuild or set them. UpdateAll is static and acts on the enabled panels, unlike the three
// methods above it, which act on one panel.
void PlacementPanel::DescribeType(Reflect::Module& module) {
    using T = PlacementPanel;
    Engine::ComponentClass<T>(module, "Corvel.PlacementPanel")
        .Base<Engine::Behaviour>()
        .Event("updated", &T::updated)
        .Field("editor", &T::editor)
        .Field("_markedAsChanged", &T::_markedAsChanged, Reflect::Private)
        .Method("FindComponents", &T::FindComponents)
        .Method("MarkAsChanged", &T::MarkAsChanged)
        .Method("UpdatePlacement", &T::UpdatePlacement)
        .Method("UpdateAll", &T::UpdateAll);
}

}  // namespace Corvel

namespace Corvel::Brolt {

// The four offsets are static, so these entries reach class-wide values, the same ones that
// GUISafeZoneManager::UpdateScreenSize writes. A value set here lasts until that method next runs.
void PlacementUtils::DescribeType(Reflect::Module& module) {
    using T = PlacementUtils;
    module.Class<T>("Corvel.Brolt.PlacementUtils")
        .NoFactory()
        .Field("screenLeftOffset", &T::screenLeftOffset)
        .Field("screenRightOffset", &T::screenRightOffset)
        .Field("screenTopOffset", &T::screenTopOffset)
        .Field("screenBottomOffset", &T::screenBottomOffset)
        .Method("ToPixels", &T::ToPixels);
}

// The strings drop the trailing underscore that some C++ fields carry to avoid a clash with the
// accessors. The spelling of screenOffsetScaleOnAncor is part of the registered name, so
// correcting it would cut off data that uses it. The widget, transform and measuring data are left
// out because FindComponents fills them.
void PlacementElementWidget::DescribeType(Reflect::Module& module) {
    using T = PlacementElementWidget;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.PlacementElementWidget")
        .Base<PlacementElement>()
        .Field("rotate", &T::rotate_)
        .Field("useScreenAnchor", &T::useScreenAnchor_)
        .Field("screenOffsetScaleOnAncor", &T::screenOffsetScaleOnAncor)
        .Field("anchorSource", &T::anchorSource_)
        .Field("anchorType", &T::anchorType_)
        .Field("anchorPixelPerfect", &T::anchorPixelPerfect)
        .Field("anchorRelative", &T::anchorRelative_)
        .Field("anchorRelativeOffset", &T::anchorRelativeOffset)
        .Field("anchorWidgetScale", &T::anchorWidgetScale)
        .Field("anchorDelta", &T::anchorDelta_)
        .Field("anchorConsiderInactive", &T::anchorConsiderInactive)
        .Field("useScreenSize", &T::useScreenSize)
        .Field("screenOffsetScaleOnSize", &T::screenOffsetScaleOnSize)
        .Field("sizeSource", &T::sizeSource)
        .Field("sizeType", &T::sizeType)
        .Field("sizePixelPerfect", &T::sizePixelPerfect)
        .Field("sizeScale", &T::sizeScale)
        .Field("sizeDelta", &T::sizeDelta)
        .Field("sizeConsiderInactive", &T::sizeConsiderInactive)
        .Method("UpdateSize", &T::UpdateSize);
    // The plus sign joins the outer type and the nested enum. Both is 3, the sum of Horizontal 1
    // and Vertical 2, which is how UpdateSize finds both bits set.
    module.Enum<T::SizeType>("Corvel.Brolt.PlacementElementWidget+SizeType")
        .Value("None", T::SizeType::None)
        .Value("Horizontal", T::SizeType::Horizontal)
        .Value("Vertical", T::SizeType::Vertical)
        .Value("Both", T::SizeType::Both);
}

// Has no entries for pixel rounding or inactive widgets, because this element's UpdateSize fixes
// them: rounding is requested and inactive widgets are left out.
void PlacementElementWidgetPanel::DescribeType(Reflect::Module& module) {
    using T = PlacementElementWidgetPanel;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.PlacementElementWidgetPanel")
        .Base<PlacementElement>()
        .Field("rotate", &T::rotate)
        .Field("useScreenSize", &T::useScreenSize)
        .Field("sizeSource", &T::sizeSource)
        .Field("sizeType", &T::sizeType)
        .Field("sizeScale", &T::sizeScale)
        .Field("sizeDelta", &T::sizeDelta)
        .Method("UpdateSize", &T::UpdateSize);
    // A C++ type of its own, distinct from the widget element's SizeType despite the equal values,
    // so it needs its own entry and full name.
    module.Enum<T::SizeType>("Corvel.Brolt.PlacementElementWidgetPanel+SizeType")
        .Value("None", T::SizeType::None)
        .Value("Horizontal", T::SizeType::Horizontal)
        .Value("Vertical", T::SizeType::Vertical)
        .Value("Both", T::SizeType::Both);
}

// Only anchor settings appear, since this element has no size to set. The names match the
// accessors of IPlacementAnchor, while the fields behind them end in an underscore.
void PlacementElementTranformAnchor::DescribeType(Reflect::Module& module) {
    using T = PlacementElementTranformAnchor;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.PlacementElementTranformAnchor")
        .Base<PlacementElement>()
        .Field("useScreenAnchor", &T::useScreenAnchor_)
        .Field("screenOffsetScale", &T::screenOffsetScale_)
        .Field("anchorSource", &T::anchorSource_)
        .Field("anchorType", &T::anchorType_)
        .Field("pixelPerfect", &T::pixelPerfect_)
        .Field("anchorRelative", &T::anchorRelative_)
        .Field("relativeOffset", &T::relativeOffset_)
        .Field("anchorDelta", &T::anchorDelta_)
        .Field("considerInactive", &T::considerInactive_);
}

// Adds no settings, as both sources come from the node's parent. The inherited priority still
// matters: it decides whether the link runs before the widget element it feeds.
void LocalContextPlacementLink::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<LocalContextPlacementLink>(module, "Corvel.Brolt.LocalContextPlacementLink")
        .Base<PlacementElement>();
}

// Based on Behaviour and not on PlacementElement, so a panel does not collect it and it has no
// priority. Its panel and receivers are found in Awake.
void PlacementWidgetsEventListner::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<PlacementWidgetsEventListner>(module, "Corvel.Brolt.PlacementWidgetsEventListner")
        .Base<Engine::Behaviour>();
}

// Writing an offset through its field entry publishes nothing by itself; UpdateScreenOffsets, or
// UpdateScreenSize followed by UpdatePlacements, does that. The derived _safeZoneRect is not
// registered.
void GUISafeZoneManager::DescribeType(Reflect::Module& module) {
    using T = GUISafeZoneManager;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUISafeZoneManager")
        .Base<Engine::Behaviour>()
        .Field("leftOffset", &T::leftOffset)
        .Field("rightOffset", &T::rightOffset)
        .Field("topOffset", &T::topOffset)
        .Field("bottomOffset", &T::bottomOffset)
        .Method("UpdateScreenSize", &T::UpdateScreenSize)
        .Method("UpdatePlacements", &T::UpdatePlacements)
        .Method("UpdateScreenOffsets", &T::UpdateScreenOffsets)
        .Method("OnScreenResize", &T::OnScreenResize);
}

// Needs no settings: it reads the screen and safe area from the device and finds the manager on
// its own node.
void GUISafeZonePlatformSource::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GUISafeZonePlatformSource>(module, "Corvel.Brolt.GUISafeZonePlatformSource")
        .Base<Engine::Behaviour>();
}

// The four stored fields and the properties of similar name are separate routes: a field entry
// writes the member directly, a property goes through its setter. pivot has a getter only and
// cannot be set here. offsetMin and offsetMax have no stored field in this list.
void WidgetRectTransform::DescribeType(Reflect::Module& module) {
    using T = WidgetRectTransform;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.WidgetRectTransform")
        .Base<PlacementElement>()
        .Field("_anchorMin", &T::_anchorMin, kStored)
        .Field("_anchorMax", &T::_anchorMax, kStored)
        .Field("_anchoredPosition", &T::_anchoredPosition, kStored)
        .Field("_sizeDelta", &T::_sizeDelta, kStored)
        .Property("anchorMin", &T::anchorMin, &T::set_anchorMin)
        .Property("anchorMax", &T::anchorMax, &T::set_anchorMax)
        .Property("anchoredPosition", &T::anchoredPosition, &T::set_anchoredPosition)
        .Property("sizeDelta", &T::sizeDelta, &T::set_sizeDelta)
        .Property("pivot", &T::pivot)
        .Property("offsetMin", &T::offsetMin, &T::set_offsetMin)
        .Property("offsetMax", &T::offsetMax, &T::set_offsetMax)
        .Method("OnValueChanged", &T::OnValueChanged)
        .Method("Stretch", &T::Stretch)
        .Method("Default", &T::Default);
}

// Adds no entries; the stored anchors, position and size come from WidgetRectTransform.
void WidgetWidgetRectTransform::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<WidgetWidgetRectTransform>(module, "Corvel.Brolt.WidgetWidgetRectTransform")
        .Base<WidgetRectTransform>();
}

// Takes the same inherited entries as the widget variant and differs only in its registered name
// and type.
void WidgetPanelRectTransform::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<WidgetPanelRectTransform>(module, "Corvel.Brolt.WidgetPanelRectTransform")
        .Base<WidgetRectTransform>();
}

// This _sizeDelta belongs to the fitter itself. The base is PlacementElement, so nothing is shared
// with the field of the same name in WidgetRectTransform.
void WidgetScaleFitter::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<WidgetScaleFitter>(module, "Corvel.Brolt.WidgetScaleFitter")
        .Base<PlacementElement>()
        .Field("_sizeDelta", &WidgetScaleFitter::_sizeDelta, kStored);
}

// The base supplies its only settings here, priority and editor.
void WidgetRotateFitter::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<WidgetRotateFitter>(module, "Corvel.Brolt.WidgetRotateFitter").Base<PlacementElement>();
}

// Described as a struct, without a component base. The four sides can be written, while horizontal
// and vertical have getters only.
void RectOffset::DescribeType(Reflect::Module& module) {
    using T = RectOffset;
    module.Struct<T>("Corvel.Brolt.RectOffset")
        .Field("left", &T::left)
        .Field("right", &T::right)
        .Field("top", &T::top)
        .Field("bottom", &T::bottom)
        .Property("horizontal", &T::horizontal)
        .Property("vertical", &T::vertical);
}

// Offers two helper methods and the nested enum; no instance is created through reflection.
void UILayoutDirection::DescribeType(Reflect::Module& module) {
    module.Class<UILayoutDirection>("Corvel.Brolt.UILayoutDirection")
        .NoFactory()
        .Method("IsHorizontal", &UILayoutDirection::IsHorizontal)
        .Method("IsVertical", &UILayoutDirection::IsVertical);
    // Values are taken from the enum constants and not repeated as numbers, so this table follows
    // a change in the enum.
    module.Enum<UILayoutDirection::Mode>("Corvel.Brolt.UILayoutDirection+Mode")
        .Value("None", UILayoutDirection::Mode::None)
        .Value("Horizontal", UILayoutDirection::Mode::Horizontal)
        .Value("Vertical", UILayoutDirection::Mode::Vertical)
        .Value("Both", UILayoutDirection::Mode::Both);
}

}  // namespace Corvel::Brolt

namespace Corvel::Widgets {

// Goes through AssetClass with DataAsset as its base, unlike the components around it, which go
// through ComponentClass.
void GUISpriteInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<GUISpriteInfo>(module, "Corvel.Widgets.GUISpriteInfo")
        .Base<Engine::DataAsset>()
        .Field("atlas", &GUISpriteInfo::atlas)
        .Field("spriteName", &GUISpriteInfo::spriteName);
}

// Setting key through this entry is a plain field write, and Refresh is offered beside it as a
// separate call.
void WidgetLabelLocalized::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<WidgetLabelLocalized>(module, "Corvel.Widgets.WidgetLabelLocalized")
        .Base<Engine::Behaviour>()
        .Field("key", &WidgetLabelLocalized::key)
        .Method("Refresh", &WidgetLabelLocalized::Refresh);
}

}  // namespace Corvel::Widgets

namespace Corvel::Widgets::Binding {

// Common base of the widget receivers below. The Corvel:: prefix is needed because plain Binding
// would mean Corvel::Widgets::Binding at this point. This is also the type whose update event
// PlacementWidgetsEventListner subscribes to.
void DataReceiverWidget::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<DataReceiverWidget>(module, "Corvel.Widgets.Binding.DataReceiverWidget")
        .Base<Corvel::Binding::DataReceiver>();
}

// Registers the two size fields once; the sprite info, texture info and texture receivers inherit
// them through their base entry.
void DateReceiverWidgetBasicSprite::DescribeType(Reflect::Module& module) {
    using T = DateReceiverWidgetBasicSprite;
    Engine::ComponentClass<T>(module, "Corvel.Widgets.Binding.DateReceiverWidgetBasicSprite")
        .Base<DataReceiverWidget>()
        .Field("_minSize", &T::_minSize, kStored)
        .Field("_maxSize", &T::_maxSize, kStored);
}

// _sourceProperty is described here and not in a base, so each receiver that uses one lists its
// own.
void DataReceiverGUISpriteInfo::DescribeType(Reflect::Module& module) {
    using T = DataReceiverGUISpriteInfo;
    Engine::ComponentClass<T>(module, "Corvel.Widgets.Binding.DataReceiverGUISpriteInfo")
        .Base<DateReceiverWidgetBasicSprite>()
        .Field("_sourceProperty", &T::_sourceProperty, kStored)
        .Field("_saveWidgetSize", &T::_saveWidgetSize, kStored)
        .Field("_usePadding", &T::_usePadding, kStored);
}

// Lists the same three names as the sprite info receiver, but as members of a separate class: a
// setting added to one does not reach the other.
void DataReceiverGUITextureInfo::DescribeType(Reflect::Module& module) {
    using T = DataReceiverGUITextureInfo;
    Engine::ComponentClass<T>(module, "Corvel.Widgets.Binding.DataReceiverGUITextureInfo")
        .Base<DateReceiverWidgetBasicSprite>()
        .Field("_sourceProperty", &T::_sourceProperty, kStored)
        .Field("_saveWidgetSize", &T::_saveWidgetSize, kStored)
        .Field("_usePadding", &T::_usePadding, kStored);
}

// Has the source and the size setting of the two receivers above but no _usePadding entry, so data
// cannot set padding here.
void DataReceiverWidgetTexture::DescribeType(Reflect::Module& module) {
    using T = DataReceiverWidgetTexture;
    Engine::ComponentClass<T>(module, "Corvel.Widgets.Binding.DataReceiverWidgetTexture")
        .Base<DateReceiverWidgetBasicSprite>()
        .Field("_sourceProperty", &T::_sourceProperty, kStored)
        .Field("_saveWidgetSize", &T::_saveWidgetSize, kStored);
}

// Derives from DataReceiverWidget directly and so has no size fields. UpdateSource is registered
// as a method, which lets it be called by name.
void DateReceiverWidgetInput::DescribeType(Reflect::Module& module) {
    using T = DateReceiverWidgetInput;
    Engine::ComponentClass<T>(module, "Corvel.Widgets.Binding.DateReceiverWidgetInput")
        .Base<DataReceiverWidget>()
        .Field("clearWhitespaces", &T::clearWhitespaces)
        .Field("_sourceProperty", &T::_sourceProperty, kStored)
        .Method("UpdateSource", &T::UpdateSource);
}

// The source property is its only setting; like the input receiver, it skips the sprite base and
// its size fields.
void DateReceiverWidgetLabel::DescribeType(Reflect::Module& module) {
    using T = DateReceiverWidgetLabel;
    Engine::ComponentClass<T>(module, "Corvel.Widgets.Binding.DateReceiverWidgetLabel")
        .Base<DataReceiverWidget>()
        .Field("_sourceProperty", &T::_sourceProperty, kStored);
}

// Built on a database translator and not on DataReceiverWidget. The registered name keeps the
// spelling GUISprte, which data has to match. spriteInfo has no setter, so only _key can be set.
void DataTranslatorDBItemGUISprteInfo::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorDBItemGUISprteInfo;
    Engine::ComponentClass<T>(module, "Corvel.Widgets.Binding.DataTranslatorDBItemGUISprteInfo")
        .Base<DB::Binding::DataTranslatorDBItemValue>()
        .Field("_key", &T::_key, kStored)
        .Property("spriteInfo", &T::spriteInfo);
}

// Counterpart of the sprite translator for textures, with its own stored _key and a textureInfo
// that can only be read.
void DataTranslatorDBItemGUITextureInfo::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorDBItemGUITextureInfo;
    Engine::ComponentClass<T>(module, "Corvel.Widgets.Binding.DataTranslatorDBItemGUITextureInfo")
        .Base<DB::Binding::DataTranslatorDBItemValue>()
        .Field("_key", &T::_key, kStored)
        .Property("textureInfo", &T::textureInfo);
}

}  // namespace Corvel::Widgets::Binding

namespace Corvel::Brolt {

// All types go into the one module Corvel.Brolt, even those from the namespaces Corvel and
// Corvel::Widgets; their full names still carry their own namespace. A new type needs a call in
// this list, as its DescribeType is not reached from here otherwise.
void RegisterPlacementTypes() {
    Reflect::Registry::RegisterLibrary("Corvel.Placement", [] {
        Reflect::Module& brolt = Reflect::Registry::DefineModule("Corvel.Brolt");
        Pivot2DUtils::DescribeType(brolt);
        // Bases come before the types built on them: this one before the elements,
        // WidgetRectTransform before its two variants, and DataReceiverWidget before the
        // receivers.
        PlacementElement::DescribeType(brolt);
        PlacementChildPanel::DescribeType(brolt);
        PlacementPanel::DescribeType(brolt);
        PlacementUtils::DescribeType(brolt);
        PlacementElementWidget::DescribeType(brolt);
        PlacementElementWidgetPanel::DescribeType(brolt);
        PlacementElementTranformAnchor::DescribeType(brolt);
        LocalContextPlacementLink::DescribeType(brolt);
        PlacementWidgetsEventListner::DescribeType(brolt);
        GUISafeZoneManager::DescribeType(brolt);
        GUISafeZonePlatformSource::DescribeType(brolt);
        WidgetRectTransform::DescribeType(brolt);
        WidgetWidgetRectTransform::DescribeType(brolt);
        WidgetPanelRectTransform::DescribeType(brolt);
        WidgetScaleFitter::DescribeType(brolt);
        WidgetRotateFitter::DescribeType(brolt);
        RectOffset::DescribeType(brolt);
        UILayoutDirection::DescribeType(brolt);
        Widgets::GUISpriteInfo::DescribeType(brolt);
        Widgets::WidgetLabelLocalized::DescribeType(brolt);
        Widgets::Binding::DataReceiverWidget::DescribeType(brolt);
        // Comes after its base and before the three receivers that name it as theirs.
        Widgets::Binding::DateReceiverWidgetBasicSprite::DescribeType(brolt);
        Widgets::Binding::DataReceiverGUISpriteInfo::DescribeType(brolt);
        Widgets::Binding::DataReceiverGUITextureInfo::DescribeType(brolt);
        Widgets::Binding::DataReceiverWidgetTexture::DescribeType(brolt);
        Widgets::Binding::DateReceiverWidgetInput::DescribeType(brolt);
        Widgets::Binding::DateReceiverWidgetLabel::DescribeType(brolt);
        Widgets::Binding::DataTranslatorDBItemGUISprteInfo::DescribeType(brolt);
        Widgets::Binding::DataTranslatorDBItemGUITextureInfo::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
