/*
 * Fits widgets to the screen's safe area and stretches form instances across their parent. The
 * base handler reads the current screen offsets and passes them to `ApplySafeArea`, where the rect
 * handler scales them to widget root units and writes a size and position. That handler needs its
 * rect reference filled first, by `FindComponents` or from stored data. The stretch component
 * works apart from this: it remembers the form instance it was given, sets the anchors of its
 * rect, and does so again on each placement update.
 */
#include "screens/gui/safe_area_handlers.h"

#include <cmath>

#include "engine/core/component_factory.h"
#include "engine/core/transform.h"
#include "engine/device/device.h"
#include "engine/math/vector2.h"
#include "engine/reflect/module.h"
#include "engine/widgets/widget.h"
#include "engine/widgets/widget_root.h"
#include "widgets/placement/placement_utils.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

// The four offsets are shared static values, read afresh on each call. They are passed in the
// order left, right, top, bottom, and a swap would compile unnoticed.
void SafeAreaHandlerBase::UpdatePlacement() {
    ApplySafeArea(RectOffset(PlacementUtils::screenLeftOffset, PlacementUtils::screenRightOffset,
                             PlacementUtils::screenTopOffset, PlacementUtils::screenBottomOffset));
}

// Gives the factor from screen pixels to widget root units. With an active height of 1080 on a
// screen 2160 high it is 0.5, so an offset of 100 pixels becomes 50 units. Without a transform or
// a root, the factor 1 leaves offsets as they are.
float SafeAreaHandlerBase::GetRootScale(const Engine::Transform* transform) {
    if (transform == nullptr) return 1.0f;
    const auto* root = transform->sceneNode().GetComponentInParent<Engine::WidgetRoot>(true);
    if (root == nullptr) return 1.0f;
    // A minimised window or a device that reports no screen yet would scale by infinity.
    const int32_t height = Engine::Device::screenHeight();
    if (height <= 0) return 1.0f;
    return static_cast<float>(root->activeHeight()) / static_cast<float>(height);
}

// Padding is added after scaling, so it is already in root units and neither factor changes it.
// Rounding up keeps a positive inset from falling short: an input of 45 at root scale 0.5, scale 1
// and padding 10 gives 32.5, which becomes 33.
RectOffset SafeAreaHandlerBase::AdjustRectOffset(const RectOffset& input, const RectOffset& padding,
                                                 const RectOffsetScale& scale, float rootScale) {
    return RectOffset(std::ceil(input.left * rootScale * scale.left + padding.left),
                      std::ceil(input.right * rootScale * scale.right + padding.right),
                      std::ceil(input.top * rootScale * scale.top + padding.top),
                      std::ceil(input.bottom * rootScale * scale.bottom + padding.bottom));
}

// Replaces whatever reference was there. If the node has no such component the reference becomes
// empty, and `ApplySafeArea` then does nothing.
void SafeAreaHandlerWidgetRectTransform::FindComponents() {
    _rectTransform = Engine::Ref<WidgetRectTransform>(GetComponent<WidgetRectTransform>());
}

void SafeAreaHandlerWidgetRectTransform::ApplySafeArea(const RectOffset& offset) {
    if (_direction == UILayoutDirection::Mode::None) return;
    WidgetRectTransform* rect = _rectTransform.get();
    if (rect == nullptr) return;
    const float s = GetRootScale(&rect->transform());
    const Engine::Vector2 aMin = rect->anchorMin();
    const Engine::Vector2 aMax = rect->anchorMax();
    const Engine::Vector2 p = rect->pivot();
    // Size and position start from the current values, so an axis that the direction leaves out
    // keeps what it had.
    Engine::Vector2 size = rect->sizeDelta();
    Engine::Vector2 position = rect->anchoredPosition();
    if (UILayoutDirection::IsHorizontal(_direction)) {
        // The anchors decide how much of each inset counts: a minimum of 0 takes the whole left
        // offset and a maximum of 1 the whole right one, while anchors 0 to 0.5 take all of the
        // left and half of the right. With anchors 0 and 1, pivot 0.5, no padding, scales of 1 and
        // offsets of 40 left and 0 right, size.x is -40 and position.x is 20.
        const float l = _padding.left + offset.left * (1.0f - aMin.x) * s * _scale.left;
        const float r = _padding.right + offset.right * aMax.x * s * _scale.right;
        size.x = -(l + r);
        position.x = (aMax.x - aMin.x) * (1.0f - p.x) * (l - r);
    }
    if (UILayoutDirection::IsVertical(_direction)) {
        // Y counts upward, so the bottom inset follows the minimum anchor and the top inset the
        // maximum. Anchors 0.5 to 1 take half of the bottom offset and all of the top one.
        const float b = _padding.bottom + offset.bottom * (1.0f - aMin.y) * s * _scale.bottom;
        const float t = _padding.top + offset.top * aMax.y * s * _scale.top;
        size.y = -(b + t);
        position.y = (aMax.y - aMin.y) * (1.0f - p.y) * (b - t);
    }
    // For a handled axis the new values come from anchors, pivot and offsets, not from the
    // previous size, so repeated calls do not add up.
    rect->set_sizeDelta(size);
    rect->set_anchoredPosition(position);
}

// The instance is remembered even when either node lacks a widget, so a later `UpdatePlacement`
// can try again.
void FormReferenceUIWidgetStretch::InitForm(Engine::SceneNode& instance) {
    _instance = Engine::Ref<Engine::SceneNode>(&instance);
    auto* own = GetComponent<Engine::Widget>();
    auto* child = instance.GetComponent<Engine::Widget>();
    if (own != nullptr && child != nullptr) Stretch(own, child, x, y);
}

void FormReferenceUIWidgetStretch::Stretch(Engine::Widget* parentWidget, Engine::Widget* childWidget, bool x, bool y) {
    (void)parentWidget;
    if (childWidget == nullptr) return;
    auto* rect = childWidget->GetComponent<WidgetWidgetRectTransform>();
    if (rect == nullptr) {
        rect = &childWidget->sceneNode().AddComponent<WidgetWidgetRectTransform>();
        // A rect added just now has to find its components before its anchors are read and set
        // below.
        rect->FindComponents();
        InitPlacement(rect);
    }
    Engine::Vector2 anchorMin = rect->anchorMin();
    Engine::Vector2 anchorMax = rect->anchorMax();
    // Each flag spans its own axis from 0 to 1; an axis whose flag is false keeps the anchors it
    // had.
    if (x) {
        anchorMin.x = 0.0f;
        anchorMax.x = 1.0f;
    }
    if (y) {
        anchorMin.y = 0.0f;
        anchorMax.y = 1.0f;
    }
    rect->set_anchorMin(anchorMin);
    rect->set_anchorMax(anchorMax);
    rect->MarkAsChanged();
}

// `Stretch` calls this only for a rect it has just added, so one already on the child keeps its
// own priority. The priority is set before the panel above looks for its components again, so the
// panel meets the element with its final value.
void FormReferenceUIWidgetStretch::InitPlacement(PlacementElement* childPlacement) {
    if (childPlacement == nullptr) return;
    childPlacement->priority = -1000;
    if (auto* panel = childPlacement->sceneNode().GetComponentInParent<PlacementPanel>(true)) panel->FindComponents();
}

// Does nothing until `InitForm` has supplied an instance, or once that instance is gone. The
// instance's own panel is updated last, after the anchors it depends on have been set.
void FormReferenceUIWidgetStretch::UpdatePlacement() {
    Engine::SceneNode* instance = _instance.get();
    if (instance == nullptr) return;
    InitForm(*instance);
    // Stretching may have run scene code: the instance is taken again.
    instance = _instance.get();
    if (instance == nullptr) return;
    if (auto* panel = instance->GetComponent<PlacementPanel>()) panel->UpdatePlacement();
}

void RectOffsetScale::DescribeType(Reflect::Module& module) {
    module.Struct<RectOffsetScale>("Corvel.Brolt.RectOffsetScale")
        .Field("left", &RectOffsetScale::left)
        .Field("right", &RectOffsetScale::right)
        .Field("top", &RectOffsetScale::top)
        .Field("bottom", &RectOffsetScale::bottom)
        .Property("one", &RectOffsetScale::one);
}

void SafeAreaHandlerBase::DescribeType(Reflect::Module& module) {
    using T = SafeAreaHandlerBase;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.SafeAreaHandlerBase")
        .Base<PlacementElement>()
        .Field("_padding", &T::_padding, Reflect::Private | Reflect::Stored)
        .Field("_scale", &T::_scale, Reflect::Private | Reflect::Stored)
        .Property("padding", &T::padding)
        .Property("scale", &T::scale)
        .Method("UpdatePlacement", &T::UpdatePlacement)
        .Method("AdjustRectOffset", &T::AdjustRectOffset)
        .Method("ApplySafeArea", &T::ApplySafeArea);
}

void SafeAreaHandlerWidgetRectTransform::DescribeType(Reflect::Module& module) {
    using T = SafeAreaHandlerWidgetRectTransform;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.SafeAreaHandlerWidgetRectTransform")
        .Base<SafeAreaHandlerBase>()
        .Field("_direction", &T::_direction, Reflect::Private | Reflect::Stored)
        .Field("_rectTransform", &T::_rectTransform, Reflect::Private | Reflect::Stored)
        .Method("FindComponents", &T::FindComponents);
}

// `_instance` is not stored because it refers to a form supplied at run time through `InitForm`.
void FormReferenceUIWidgetStretch::DescribeType(Reflect::Module& module) {
    using T = FormReferenceUIWidgetStretch;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.FormReferenceUIWidgetStretch")
        .Base<PlacementElement>()
        .Field("x", &T::x)
        .Field("y", &T::y)
        .Field("_instance", &T::_instance, Reflect::Private | Reflect::DoNotStore)
        .Method("UpdatePlacement", &T::UpdatePlacement)
        .Method("FindComponents", &T::FindComponents);
}

}  // namespace Corvel::Brolt
