/*
 * Describes the widget package to the reflection module and adds the reader that loads atlases.
 * Each DescribeType gives a class its reflected name, its base and the members that data and
 * bindings reach by name. Stored fields point straight at private members, so a write skips the
 * setter, and an AfterSet hook does whatever must follow it. RegisterWidgetTypes runs the
 * descriptions in sequence and then registers the atlas reader. That reader fills an atlas through
 * the described fields and checks its sprites against the texture.
 */
#include "engine/widgets/widget_types.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "engine/reflect/type.h"
#include "engine/render/texture2d.h"
#include "engine/resources/asset_loading.h"
#include "engine/resources/asset_reader.h"
#include "engine/resources/data_asset.h"
#include "engine/text/font.h"
#include "engine/widgets/widget.h"
#include "engine/widgets/widget_atlas.h"
#include "engine/widgets/widget_camera.h"
#include "engine/widgets/widget_caret.h"
#include "engine/widgets/widget_input.h"
#include "engine/widgets/widget_label.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_panel_spring.h"
#include "engine/widgets/widget_root.h"
#include "engine/widgets/widget_scroll_view.h"
#include "engine/widgets/widget_sprite.h"
#include "engine/widgets/widget_texture.h"

namespace Engine {

namespace {

using Reflect::Private;
using Reflect::Stored;

// An atlas is its stored fields; a sprite outside its texture fails the load, a repeated
// name keeps the first.
class WidgetAtlasReader final : public AssetReader {
public:
    const Reflect::Type* BaseType() const override { return Reflect::Type::Of<WidgetAtlas>(); }
    void Fill(Object& asset, const AssetDescription& description, AssetLoading& loading) const override {
        // The base reader fills the stored fields first; the checks below read the texture and
        // sprites from the filled atlas, so they cannot run earlier.
        AssetReader::Fill(asset, description, loading);
        // The cast is unchecked and relies on this reader being given only assets of the type
        // BaseType names.
        auto& atlas = static_cast<WidgetAtlas&>(asset);
        const Texture2D* texture = atlas.texture().get();
        // The bounds test needs the texture's size, so an atlas without a texture fails the load
        // even when it lists no sprites.
        if (texture == nullptr) {
            throw DataError(".fields.texture", "the atlas has no texture");
        }
        // Made anew for each atlas, so the same sprite name in two atlases is not a repeat.
        std::unordered_set<std::string> names;
        for (const WidgetSpriteData& sprite : atlas.sprites()) {
            // A sprite may touch the far edge: in a texture 256 wide, x 200 with width 56 sums to
            // 256 and passes, while width 57 gives 257 and throws. A width or height of 0 passes
            // too. Only the rectangle is tested here, not the borders or padding. The first sprite
            // that fails ends the load, so later ones are not reported.
            if (sprite.x < 0 || sprite.y < 0 || sprite.width < 0 || sprite.height < 0 ||
                sprite.x + sprite.width > texture->width() || sprite.y + sprite.height > texture->height()) {
                throw DataError(".fields.sprites", Format("the sprite \"{0}\" lies outside its {1} × {2} texture",
                                                          sprite.name, texture->width(), texture->height()));
            }
            // insert gives false in second when the name is already in the set. That only logs a
            // warning: the load goes on and the repeated entry stays in the atlas's list. Two
            // sprites with empty names count as a repeat as well.
            if (!names.insert(sprite.name).second) {
                Log::Warning(Format("The atlas {0} names the sprite \"{1}\" twice: the first is kept", atlas.name(),
                                    sprite.name));
            }
        }
    }
};

}  // namespace

// Sprite, texture, label and caret name Widget as their base, so they describe only what they add.
// Each stored field here has a hook, because a write through reflection does not pass through the
// set_ methods.
void Widget::DescribeType(Reflect::Module& module) {
    // The strings are kept apart from the C++ enumerators: renaming an enumerator leaves its
    // reflected name as it was, and a new one is unknown to the module until it is added here.
    module.Enum<Widget::Pivot>("Engine.Widget.Pivot")
        .Value("TopLeft", Pivot::TopLeft)
        .Value("Top", Pivot::Top)
        .Value("TopRight", Pivot::TopRight)
        .Value("Left", Pivot::Left)
        .Value("Center", Pivot::Center)
        .Value("Right", Pivot::Right)
        .Value("BottomLeft", Pivot::BottomLeft)
        .Value("Bottom", Pivot::Bottom)
        .Value("BottomRight", Pivot::BottomRight);
    // Fields carry the data's and bindings' writes; their hooks do what the setters do.
    auto changed = [](Widget& w) {
        // Both sizes are clamped whichever field was written, since one hook serves width, height,
        // pivot, color and autoResizeBoxCollider. A width written as 0 becomes 2, while a height
        // of 100 stays 100. The clamp comes before OnGeometryChanged so that call already sees the
        // corrected size.
        w.width_ = std::max(2, w.width_);
        w.height_ = std::max(2, w.height_);
        w.OnGeometryChanged();
    };
    // A property given one function can only be read. alpha also has a setter, so its writes go
    // through set_alpha and need no AfterSet.
    ComponentClass<Widget>(module, "Engine.Widget")
        .Base<Behaviour>()
        .NoFactory()
        .Field("width", &Widget::width_, Private | Stored)
        .AfterSet(changed)
        .Field("height", &Widget::height_, Private | Stored)
        .AfterSet(changed)
        .Field("depth", &Widget::depth_, Private | Stored)
        .AfterSet([](Widget& w) {
            // A new depth changes the drawing order and not the shape, so the panel is flagged to
            // reorder and OnGeometryChanged is not called. A widget that has no panel has no order
            // to update.
            if (w.panel_ != nullptr) w.panel_->reorder_ = true;
        })
        .Field("pivot", &Widget::pivot_, Private | Stored)
        .AfterSet(changed)
        .Field("color", &Widget::color_, Private | Stored)
        .AfterSet(changed)
        .Field("autoResizeBoxCollider", &Widget::autoResizeBoxCollider_, Private | Stored)
        .AfterSet(changed)
        .Property("pivotOffset", &Widget::pivotOffset)
        .Property("alpha", &Widget::alpha, &Widget::set_alpha)
        .Property("localSize", &Widget::localSize)
        .Property("finalAlpha", &Widget::finalAlpha)
        .Method("NotifyParentChanged", &Widget::NotifyParentChanged)
        .Method("MarkAsChanged", &Widget::MarkAsChanged);
}

void WidgetPanel::DescribeType(Reflect::Module& module) {
    module.Enum<WidgetPanel::Clipping>("Engine.WidgetPanel.Clipping")
        .Value("None", Clipping::None)
        .Value("SoftClip", Clipping::SoftClip);
    // These fields have no hooks. Depth needs none, because WidgetWorld::Fill compares the panels'
    // depth_ every frame and sorts again once the last order no longer holds: raising a panel from
    // 1 to 5 above one at 3 moves it behind that one in the list, so it is drawn later.
    ComponentClass<WidgetPanel>(module, "Engine.WidgetPanel")
        .Base<Behaviour>()
        .Field("depth", &WidgetPanel::depth_, Private | Stored)
        .Field("alpha", &WidgetPanel::alpha_, Private | Stored)
        .Field("clipping", &WidgetPanel::clipping_, Private | Stored)
        .Field("clipRegion", &WidgetPanel::clipRegion_, Private | Stored)
        .Field("clipOffset", &WidgetPanel::clipOffset_, Private | Stored)
        .Field("clipSoftness", &WidgetPanel::clipSoftness_, Private | Stored)
        .Property("width", &WidgetPanel::width)
        .Property("height", &WidgetPanel::height)
        .Property("viewSize", &WidgetPanel::viewSize)
        .Property("windowSize", &WidgetPanel::windowSize)
        .Property("finalAlpha", &WidgetPanel::finalAlpha)
        .Property("widgetCount", &WidgetPanel::widgetCount);
}

void WidgetRoot::DescribeType(Reflect::Module& module) {
    module.Enum<WidgetRoot::Scaling>("Engine.WidgetRoot.Scaling")
        .Value("Flexible", Scaling::Flexible)
        .Value("Constrained", Scaling::Constrained)
        .Value("ConstrainedOnMobiles", Scaling::ConstrainedOnMobiles);
    // No hooks here either: WidgetWorld::Fill calls UpdateScale on each root every frame, before
    // it prepares the panels. activeHeight and pixelSizeAdjustment are worked out by the root and
    // can only be read.
    ComponentClass<WidgetRoot>(module, "Engine.WidgetRoot")
        .Base<Behaviour>()
        .Field("scalingStyle", &WidgetRoot::scalingStyle_, Private | Stored)
        .Field("manualWidth", &WidgetRoot::manualWidth_, Private | Stored)
        .Field("manualHeight", &WidgetRoot::manualHeight_, Private | Stored)
        .Field("fitWidth", &WidgetRoot::fitWidth_, Private | Stored)
        .Field("fitHeight", &WidgetRoot::fitHeight_, Private | Stored)
        .Field("minimumHeight", &WidgetRoot::minimumHeight_, Private | Stored)
        .Field("maximumHeight", &WidgetRoot::maximumHeight_, Private | Stored)
        .Property("activeHeight", &WidgetRoot::activeHeight)
        .Property("pixelSizeAdjustment", &WidgetRoot::pixelSizeAdjustment);
}

void WidgetCamera::DescribeType(Reflect::Module& module) {
    // eventReceiverMask goes through its getter and setter instead of a member pointer and, unlike
    // the four fields, is not marked Stored.
    ComponentClass<WidgetCamera>(module, "Engine.WidgetCamera")
        .Base<Behaviour>()
        .Field("useMouse", &WidgetCamera::useMouse_, Private | Stored)
        .Field("useTouch", &WidgetCamera::useTouch_, Private | Stored)
        .Field("mouseDragThreshold", &WidgetCamera::mouseDragThreshold_, Private | Stored)
        .Field("touchDragThreshold", &WidgetCamera::touchDragThreshold_, Private | Stored)
        .Property("eventReceiverMask", &WidgetCamera::eventReceiverMask, &WidgetCamera::set_eventReceiverMask);
}

void WidgetScrollView::DescribeType(Reflect::Module& module) {
    module.Enum<WidgetScrollView::Movement>("Engine.WidgetScrollView.Movement")
        .Value("Horizontal", Movement::Horizontal)
        .Value("Vertical", Movement::Vertical)
        .Value("Unrestricted", Movement::Unrestricted);
    // The five fields are stored settings. momentum is exposed as a property with a setter, so it
    // can be changed by name but is not marked Stored, and isDragging can only be read.
    ComponentClass<WidgetScrollView>(module, "Engine.WidgetScrollView")
        .Base<Behaviour>()
        .Field("movement", &WidgetScrollView::movement_, Private | Stored)
        .Field("restrictWithinPanel", &WidgetScrollView::restrictWithinPanel_, Private | Stored)
        .Field("disableDragIfFits", &WidgetScrollView::disableDragIfFits_, Private | Stored)
        .Field("contentPivot", &WidgetScrollView::contentPivot_, Private | Stored)
        .Field("dampenStrength", &WidgetScrollView::dampenStrength_, Private | Stored)
        .Property("canMoveHorizontally", &WidgetScrollView::canMoveHorizontally)
        .Property("canMoveVertically", &WidgetScrollView::canMoveVertically)
        .Property("contentPivotOffset", &WidgetScrollView::contentPivotOffset)
        .Property("momentum", &WidgetScrollView::momentum, &WidgetScrollView::set_momentum)
        .Property("isDragging", &WidgetScrollView::isDragging)
        .Method("ResetPosition", &WidgetScrollView::ResetPosition)
        .Method("UpdateScrollBars", &WidgetScrollView::UpdateScrollBars)
        .Method("Press", &WidgetScrollView::Press);
}

void WidgetPanelSpring::DescribeType(Reflect::Module& module) {
    // target and strength are described without the Private and Stored flags that the other
    // components' fields carry. onFinished is exposed as an event.
    ComponentClass<WidgetPanelSpring>(module, "Engine.WidgetPanelSpring")
        .Base<Behaviour>()
        .Field("target", &WidgetPanelSpring::target)
        .Field("strength", &WidgetPanelSpring::strength)
        .Event("onFinished", &WidgetPanelSpring::onFinished);
}

void WidgetCaret::DescribeType(Reflect::Module& module) {
    // A caret adds no reflected members: size, depth, color and the rest come from Widget's
    // description.
    ComponentClass<WidgetCaret>(module, "Engine.WidgetCaret").Base<Widget>();
}

void WidgetInput::DescribeType(Reflect::Module& module) {
    // value, defaultText and label share Show as their hook, so a write to one of them is followed
    // by the same call. characterLimit has none: writing it does not by itself touch the text
    // already held in value_. Selection goes through set_isSelected, not a plain field write.
    ComponentClass<WidgetInput>(module, "Engine.WidgetInput")
        .Base<Behaviour>()
        .Field("value", &WidgetInput::value_, Private | Stored)
        .AfterSet(&WidgetInput::Show)
        .Field("defaultText", &WidgetInput::defaultText_, Private | Stored)
        .AfterSet(&WidgetInput::Show)
        .Field("label", &WidgetInput::label_, Private | Stored)
        .AfterSet(&WidgetInput::Show)
        .Field("characterLimit", &WidgetInput::characterLimit_, Private | Stored)
        .Property("isSelected", &WidgetInput::isSelected, &WidgetInput::set_isSelected)
        .Method("Submit", &WidgetInput::Submit)
        .Method("OnSelect", &WidgetInput::OnSelect)
        .Event("onSubmit", &WidgetInput::onSubmit);
}

void WidgetSprite::DescribeType(Reflect::Module& module) {
    module.Enum<WidgetSprite::Type>("Engine.WidgetSprite.Type")
        .Value("Simple", Type::Simple)
        .Value("Sliced", Type::Sliced);
    // All six fields share the hook inherited from Widget. A field added without it could be
    // written by data or a binding and leave the widget unmarked, still showing its old picture.
    ComponentClass<WidgetSprite>(module, "Engine.WidgetSprite")
        .Base<Widget>()
        .Field("atlas", &WidgetSprite::atlas_, Private | Stored)
        .AfterSet(&Widget::MarkAsChanged)
        .Field("spriteName", &WidgetSprite::spriteName_, Private | Stored)
        .AfterSet(&Widget::MarkAsChanged)
        .Field("type", &WidgetSprite::type_, Private | Stored)
        .AfterSet(&Widget::MarkAsChanged)
        .Field("applyGradient", &WidgetSprite::applyGradient_, Private | Stored)
        .AfterSet(&Widget::MarkAsChanged)
        .Field("gradientTop", &WidgetSprite::gradientTop_, Private | Stored)
        .AfterSet(&Widget::MarkAsChanged)
        .Field("gradientBottom", &WidgetSprite::gradientBottom_, Private | Stored)
        .AfterSet(&Widget::MarkAsChanged);
}

void WidgetTexture::DescribeType(Reflect::Module& module) {
    // The hooks match set_mainTexture and set_uvRect, which assign and then call MarkAsChanged, so
    // a write by either route has the same effect.
    ComponentClass<WidgetTexture>(module, "Engine.WidgetTexture")
        .Base<Widget>()
        .Field("mainTexture", &WidgetTexture::mainTexture_, Private | Stored)
        .AfterSet(&Widget::MarkAsChanged)
        .Field("uvRect", &WidgetTexture::uvRect_, Private | Stored)
        .AfterSet(&Widget::MarkAsChanged);
}

void WidgetAtlas::DescribeType(Reflect::Module& module) {
    // The element type of the atlas's sprites, described ahead of the atlas itself. x, y, width
    // and height are in texture pixels, as WidgetAtlasReader compares them with the texture's
    // size.
    module.Struct<WidgetSpriteData>("Engine.WidgetSpriteData")
        .Field("name", &WidgetSpriteData::name)
        .Field("x", &WidgetSpriteData::x)
        .Field("y", &WidgetSpriteData::y)
        .Field("width", &WidgetSpriteData::width)
        .Field("height", &WidgetSpriteData::height)
        .Field("borderLeft", &WidgetSpriteData::borderLeft)
        .Field("borderRight", &WidgetSpriteData::borderRight)
        .Field("borderTop", &WidgetSpriteData::borderTop)
        .Field("borderBottom", &WidgetSpriteData::borderBottom)
        .Field("paddingLeft", &WidgetSpriteData::paddingLeft)
        .Field("paddingRight", &WidgetSpriteData::paddingRight)
        .Field("paddingTop", &WidgetSpriteData::paddingTop)
        .Field("paddingBottom", &WidgetSpriteData::paddingBottom);
    // An atlas is an asset and not a component, so its base is Object. Its fields have no hooks:
    // the checks on texture and sprites are made by WidgetAtlasReader when an atlas is filled, not
    // on each write.
    AssetClass<WidgetAtlas>(module, "Engine.WidgetAtlas")
        .Base<Object>()
        .Field("texture", &WidgetAtlas::texture_, Private | Stored)
        .Field("sprites", &WidgetAtlas::sprites_, Private | Stored)
        .Method("GetSprite", &WidgetAtlas::GetSprite);
}

// text has a hook of its own, TextWritten, while the other nine fields share Changed. printedSize
// can only be read.
void WidgetLabel::DescribeType(Reflect::Module& module) {
    // TextAlignment is not nested in WidgetLabel, so its reflected name has no WidgetLabel part,
    // unlike the two enums after it.
    module.Enum<TextAlignment>("Engine.TextAlignment")
        .Value("Left", TextAlignment::Left)
        .Value("Center", TextAlignment::Center)
        .Value("Right", TextAlignment::Right);
    module.Enum<WidgetLabel::FontStyle>("Engine.WidgetLabel.FontStyle")
        .Value("Normal", FontStyle::Normal)
        .Value("Bold", FontStyle::Bold);
    module.Enum<WidgetLabel::Overflow>("Engine.WidgetLabel.Overflow")
        .Value("ShrinkContent", Overflow::ShrinkContent)
        .Value("ClampContent", Overflow::ClampContent)
        .Value("ResizeFreely", Overflow::ResizeFreely)
        .Value("ResizeHeight", Overflow::ResizeHeight);
    // Fields for data and bindings; their hook lays the text out again.
    ComponentClass<WidgetLabel>(module, "Engine.WidgetLabel")
        .Base<Widget>()
        .Field("text", &WidgetLabel::text_, Private | Stored)
        .AfterSet(&WidgetLabel::TextWritten)
        .Field("font", &WidgetLabel::font_, Private | Stored)
        .AfterSet(&WidgetLabel::Changed)
        .Field("fontSize", &WidgetLabel::fontSize_, Private | Stored)
        .AfterSet(&WidgetLabel::Changed)
        .Field("fontStyle", &WidgetLabel::fontStyle_, Private | Stored)
        .AfterSet(&WidgetLabel::Changed)
        .Field("alignment", &WidgetLabel::alignment_, Private | Stored)
        .AfterSet(&WidgetLabel::Changed)
        .Field("overflow", &WidgetLabel::overflow_, Private | Stored)
        .AfterSet(&WidgetLabel::Changed)
        .Field("maxLineCount", &WidgetLabel::maxLineCount_, Private | Stored)
        .AfterSet(&WidgetLabel::Changed)
        .Field("spacingX", &WidgetLabel::spacingX_, Private | Stored)
        .AfterSet(&WidgetLabel::Changed)
        .Field("spacingY", &WidgetLabel::spacingY_, Private | Stored)
        .AfterSet(&WidgetLabel::Changed)
        .Field("markup", &WidgetLabel::markup_, Private | Stored)
        .AfterSet(&WidgetLabel::Changed)
        .Property("printedSize", &WidgetLabel::printedSize)
        .Method("SetText", &WidgetLabel::SetText);
}

// Widget is described before the sprite, texture, label and caret that name it as their base; keep
// a base ahead of its derived types when adding one. Font and WidgetAtlas likewise come before the
// label and sprite whose fields refer to them.
void RegisterWidgetTypes(Reflect::Module& engine) {
    Font::DescribeType(engine);
    WidgetAtlas::DescribeType(engine);
    Widget::DescribeType(engine);
    WidgetPanel::DescribeType(engine);
    WidgetRoot::DescribeType(engine);
    WidgetCamera::DescribeType(engine);
    WidgetSprite::DescribeType(engine);
    WidgetTexture::DescribeType(engine);
    WidgetLabel::DescribeType(engine);
    WidgetScrollView::DescribeType(engine);
    WidgetPanelSpring::DescribeType(engine);
    WidgetCaret::DescribeType(engine);
    WidgetInput::DescribeType(engine);
    // Registered after the descriptions, since the reader's BaseType looks up the reflected type
    // of WidgetAtlas.
    AssetReaders::Register(std::make_shared<WidgetAtlasReader>());
}

}  // namespace Engine
