/*
 * Describes the canvas components, with their enums and structs, to the reflection module;
 * RegisterCanvasTypes runs the DescribeType functions in turn. Each call chain ties a name string
 * to a C++ member or enumerator, so renaming the C++ side leaves the registered name as it was
 * until the string is changed too. Component classes go through ComponentClass, while the bases
 * CanvasBehaviour, CanvasGraphic, CanvasMeshEffect and CanvasLayoutGroup use module.Class with
 * NoFactory. The functions share no state beyond the module passed in.
 */
#include "engine/canvas/canvas_types.h"

#include "engine/canvas/canvas.h"
#include "engine/canvas/canvas_button.h"
#include "engine/canvas/canvas_graphic.h"
#include "engine/canvas/canvas_group.h"
#include "engine/canvas/canvas_image.h"
#include "engine/canvas/canvas_layout_group.h"
#include "engine/canvas/canvas_mesh_effect.h"
#include "engine/canvas/canvas_raw_image.h"
#include "engine/canvas/canvas_rect_mask.h"
#include "engine/canvas/canvas_scroll_rect.h"
#include "engine/canvas/canvas_text.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace Engine {

using Reflect::Private;
using Reflect::Stored;

void Canvas::DescribeType(Reflect::Module& module) {
    module.Enum<CanvasRenderMode>("Engine.CanvasRenderMode")
        .Value("Overlay", CanvasRenderMode::Overlay)
        .Value("Camera", CanvasRenderMode::Camera);
    // The camera is stored whatever the mode, but CanvasWorld::FillLists reads it only in Camera
    // mode. The sorting order decides a root's place in CanvasWorld::SortedRoots. isRootCanvas is
    // given a getter alone, so its registration offers nothing to write it with.
    ComponentClass<Canvas>(module, "Engine.Canvas")
        .Base<CanvasBehaviour>()
        .Field("renderMode", &Canvas::renderMode_, Private | Stored)
        .Field("camera", &Canvas::camera_, Private | Stored)
        .Field("cameraDistance", &Canvas::cameraDistance_, Private | Stored)
        .Field("scaleFactor", &Canvas::scaleFactor_, Private | Stored)
        .Field("sortingOrder", &Canvas::sortingOrder_, Private | Stored)
        .Property("isRootCanvas", &Canvas::isRootCanvas);
}

void CanvasGroup::DescribeType(Reflect::Module& module) {
    // CanvasWorld::Walk reads only alpha of these, multiplying it into the node and everything
    // below; the other two play no part in what it draws.
    ComponentClass<CanvasGroup>(module, "Engine.CanvasGroup")
        .Base<CanvasBehaviour>()
        .Field("alpha", &CanvasGroup::alpha_, Private | Stored)
        .Field("interactable", &CanvasGroup::interactable_, Private | Stored)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts_, Private | Stored);
}

void CanvasGraphic::DescribeType(Reflect::Module& module) {
    // Image, raw image and text name this class as their Base, so color and raycastTarget are
    // described once, here. The tint that CanvasWorld::Emit applies on top of the colour is not
    // among the stored fields. Each Method takes a plain member address, so giving one of these
    // functions an overload would make its address ambiguous.
    module.Class<CanvasGraphic>("Engine.CanvasGraphic")
        .Base<CanvasBehaviour>()
        .NoFactory()
        .Field("color", &CanvasGraphic::color_, Private | Stored)
        .Field("raycastTarget", &CanvasGraphic::raycastTarget_, Private | Stored)
        .Method("SetVerticesDirty", &CanvasGraphic::SetVerticesDirty)
        .Method("SetAllDirty", &CanvasGraphic::SetAllDirty)
        .Method("CrossFadeColor", &CanvasGraphic::CrossFadeColor);
}

void CanvasMeshEffect::DescribeType(Reflect::Module& module) {
    // Only the name and the base are described, so a derived effect has to describe its own
    // fields.
    module.Class<CanvasMeshEffect>("Engine.CanvasMeshEffect").Base<CanvasBehaviour>().NoFactory();
}

void CanvasRectMask::DescribeType(Reflect::Module& module) {
    // The mask has no fields to describe: CanvasWorld::Walk clips to the bounds of the node's own
    // RectTransform, and the component's enabled state is the switch.
    ComponentClass<CanvasRectMask>(module, "Engine.CanvasRectMask").Base<CanvasBehaviour>();
}

void CanvasImage::DescribeType(Reflect::Module& module) {
    ComponentClass<CanvasImage>(module, "Engine.CanvasImage")
        .Base<CanvasGraphic>()
        .Field("sprite", &CanvasImage::sprite_, Private | Stored)
        .Field("type", &CanvasImage::type_, Private | Stored);
    // The registered name sits under Engine.CanvasImage although the C++ type is the free-standing
    // CanvasImageType, so the string cannot be worked out from the type. The enum also follows its
    // class here, where Canvas puts its enum first; both orders occur among these functions.
    module.Enum<CanvasImageType>("Engine.CanvasImage+Type")
        .Value("Simple", CanvasImageType::Simple)
        .Value("Sliced", CanvasImageType::Sliced);
}

void CanvasRawImage::DescribeType(Reflect::Module& module) {
    // The texture here is a stored setting, unlike the member of the same name in CanvasText,
    // which BuildMesh works out and which is not registered.
    ComponentClass<CanvasRawImage>(module, "Engine.CanvasRawImage")
        .Base<CanvasGraphic>()
        .Field("texture", &CanvasRawImage::texture_, Private | Stored)
        .Field("uvRect", &CanvasRawImage::uvRect_, Private | Stored);
}

void CanvasText::DescribeType(Reflect::Module& module) {
    // There is no italic value, as CanvasText::Parse takes italics from the markup runs alone.
    module.Enum<CanvasFontStyle>("Engine.CanvasFontStyle")
        .Value("Normal", CanvasFontStyle::Normal)
        .Value("Bold", CanvasFontStyle::Bold);
    // CanvasText::BuildMesh divides these enumerators by 3 to get row and column. A further value
    // of 9 would give row 3, which has no case there, and the text would be placed like an upper
    // row.
    module.Enum<CanvasTextAnchor>("Engine.CanvasTextAnchor")
        .Value("UpperLeft", CanvasTextAnchor::UpperLeft)
        .Value("UpperCenter", CanvasTextAnchor::UpperCenter)
        .Value("UpperRight", CanvasTextAnchor::UpperRight)
        .Value("MiddleLeft", CanvasTextAnchor::MiddleLeft)
        .Value("MiddleCenter", CanvasTextAnchor::MiddleCenter)
        .Value("MiddleRight", CanvasTextAnchor::MiddleRight)
        .Value("LowerLeft", CanvasTextAnchor::LowerLeft)
        .Value("LowerCenter", CanvasTextAnchor::LowerCenter)
        .Value("LowerRight", CanvasTextAnchor::LowerRight);
    // The two overflow enums act at different steps: Wrap lets CanvasText::Breaks split lines at
    // the width, and Truncate makes BuildMesh drop whole lines past the height.
    module.Enum<CanvasHorizontalWrapMode>("Engine.CanvasHorizontalWrapMode")
        .Value("Wrap", CanvasHorizontalWrapMode::Wrap)
        .Value("Overflow", CanvasHorizontalWrapMode::Overflow);
    module.Enum<CanvasVerticalWrapMode>("Engine.CanvasVerticalWrapMode")
        .Value("Truncate", CanvasVerticalWrapMode::Truncate)
        .Value("Overflow", CanvasVerticalWrapMode::Overflow);
    // These are addresses of the members, so a write through them passes by set_text and the other
    // setters and marks nothing dirty. The next rebuild still picks the value up, because Parse
    // compares text, size and the rich text switch with its own copies. The working buffers are
    // left out, since BuildMesh can make them again. The addresses are of private members, so this
    // function has to belong to the class.
    ComponentClass<CanvasText>(module, "Engine.CanvasText")
        .Base<CanvasGraphic>()
        .Field("text", &CanvasText::text_, Private | Stored)
        .Field("font", &CanvasText::font_, Private | Stored)
        .Field("fontSize", &CanvasText::fontSize_, Private | Stored)
        .Field("fontStyle", &CanvasText::fontStyle_, Private | Stored)
        .Field("alignment", &CanvasText::alignment_, Private | Stored)
        .Field("horizontalOverflow", &CanvasText::horizontalOverflow_, Private | Stored)
        .Field("verticalOverflow", &CanvasText::verticalOverflow_, Private | Stored)
        .Field("lineSpacing", &CanvasText::lineSpacing_, Private | Stored)
        .Field("supportRichText", &CanvasText::supportRichText_, Private | Stored);
}

void CanvasLayoutGroup::DescribeType(Reflect::Module& module) {
    // The struct's members are registered without the Private | Stored flags that the group's own
    // fields carry.
    module.Struct<CanvasPadding>("Engine.CanvasPadding")
        .Field("left", &CanvasPadding::left)
        .Field("right", &CanvasPadding::right)
        .Field("top", &CanvasPadding::top)
        .Field("bottom", &CanvasPadding::bottom);
    // The names match those of CanvasTextAnchor, but this is a separate type: a value added to one
    // does not reach the other.
    module.Enum<CanvasAlignment>("Engine.CanvasAlignment")
        .Value("UpperLeft", CanvasAlignment::UpperLeft)
        .Value("UpperCenter", CanvasAlignment::UpperCenter)
        .Value("UpperRight", CanvasAlignment::UpperRight)
        .Value("MiddleLeft", CanvasAlignment::MiddleLeft)
        .Value("MiddleCenter", CanvasAlignment::MiddleCenter)
        .Value("MiddleRight", CanvasAlignment::MiddleRight)
        .Value("LowerLeft", CanvasAlignment::LowerLeft)
        .Value("LowerCenter", CanvasAlignment::LowerCenter)
        .Value("LowerRight", CanvasAlignment::LowerRight);
    // A concrete group that names this class as its Base need not describe padding and
    // childAlignment again.
    module.Class<CanvasLayoutGroup>("Engine.CanvasLayoutGroup")
        .Base<CanvasBehaviour>()
        .NoFactory()
        .Field("padding", &CanvasLayoutGroup::padding_, Private | Stored)
        .Field("childAlignment", &CanvasLayoutGroup::childAlignment_, Private | Stored);
}

void CanvasLayoutElement::DescribeType(Reflect::Module& module) {
    // The element derives from CanvasBehaviour, not from the group, so it has neither padding nor
    // childAlignment.
    ComponentClass<CanvasLayoutElement>(module, "Engine.CanvasLayoutElement")
        .Base<CanvasBehaviour>()
        .Field("ignoreLayout", &CanvasLayoutElement::ignoreLayout_, Private | Stored);
}

void CanvasButton::DescribeType(Reflect::Module& module) {
    module.Struct<CanvasColorBlock>("Engine.CanvasColorBlock")
        .Field("normal", &CanvasColorBlock::normal)
        .Field("highlighted", &CanvasColorBlock::highlighted)
        .Field("pressed", &CanvasColorBlock::pressed)
        .Field("disabled", &CanvasColorBlock::disabled)
        .Field("fadeDuration", &CanvasColorBlock::fadeDuration);
    // onClick is registered through Event, without the Stored flag that the fields above it carry.
    ComponentClass<CanvasButton>(module, "Engine.CanvasButton")
        .Base<CanvasBehaviour>()
        .Field("interactable", &CanvasButton::interactable_, Private | Stored)
        .Field("targetGraphic", &CanvasButton::targetGraphic_, Private | Stored)
        .Field("colors", &CanvasButton::colors_, Private | Stored)
        .Event("onClick", &CanvasButton::onClick);
}

void CanvasScrollRect::DescribeType(Reflect::Module& module) {
    // The settings are stored fields, but the scroll position is offered only as properties.
    // Writing one therefore runs its setter, where a write through a field's address runs no code
    // of the class.
    ComponentClass<CanvasScrollRect>(module, "Engine.CanvasScrollRect")
        .Base<CanvasBehaviour>()
        .Field("content", &CanvasScrollRect::content_, Private | Stored)
        .Field("viewport", &CanvasScrollRect::viewport_, Private | Stored)
        .Field("horizontal", &CanvasScrollRect::horizontal_, Private | Stored)
        .Field("vertical", &CanvasScrollRect::vertical_, Private | Stored)
        .Field("movementType", &CanvasScrollRect::movementType_, Private | Stored)
        .Field("elasticity", &CanvasScrollRect::elasticity_, Private | Stored)
        .Field("inertia", &CanvasScrollRect::inertia_, Private | Stored)
        .Field("deceleration", &CanvasScrollRect::deceleration_, Private | Stored)
        .Property("normalizedPosition", &CanvasScrollRect::normalizedPosition,
                  &CanvasScrollRect::set_normalizedPosition)
        .Property("horizontalNormalizedPosition", &CanvasScrollRect::horizontalNormalizedPosition,
                  &CanvasScrollRect::set_horizontalNormalizedPosition)
        .Property("verticalNormalizedPosition", &CanvasScrollRect::verticalNormalizedPosition,
                  &CanvasScrollRect::set_verticalNormalizedPosition)
        .Method("StopMovement", &CanvasScrollRect::StopMovement)
        .Event("onValueChanged", &CanvasScrollRect::onValueChanged);
    module.Enum<CanvasMovementType>("Engine.CanvasScrollRect+MovementType")
        .Value("Unrestricted", CanvasMovementType::Unrestricted)
        .Value("Elastic", CanvasMovementType::Elastic)
        .Value("Clamped", CanvasMovementType::Clamped);
}

// A new canvas component takes two edits: its own DescribeType and a call here, without which this
// function leaves it undescribed.
void RegisterCanvasTypes(Reflect::Module& engine) {
    // CanvasBehaviour is described in place and first, being the Base of the classes that follow.
    // CanvasGraphic likewise precedes image, raw image and text. Keep a new type after its base to
    // preserve that order.
    engine.Class<CanvasBehaviour>("Engine.CanvasBehaviour").Base<Behaviour>().NoFactory();
    Canvas::DescribeType(engine);
    CanvasGroup::DescribeType(engine);
    CanvasGraphic::DescribeType(engine);
    CanvasMeshEffect::DescribeType(engine);
    CanvasRectMask::DescribeType(engine);
    CanvasImage::DescribeType(engine);
    CanvasRawImage::DescribeType(engine);
    CanvasText::DescribeType(engine);
    CanvasLayoutGroup::DescribeType(engine);
    CanvasLayoutElement::DescribeType(engine);
    CanvasButton::DescribeType(engine);
    CanvasScrollRect::DescribeType(engine);
}

}  // namespace Engine
