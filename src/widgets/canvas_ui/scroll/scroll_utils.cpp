/*
 * Supplies the stateless geometry and easing behind the scroll components. Two units run through
 * it: pixels in a rectangle's local space, and normalised positions, where 0 to 1 spans the
 * distance the content can travel. ScrollFocus measures a pixel difference, eases it, converts it
 * with ToNormalizedPosition and clamps the result; ScrollSpring eases normalised positions
 * directly and asks NeedMoreMove when to stop. The CalculateNormalizedPosition pair instead works
 * out the final position that brings a point of the content to a point of the viewport.
 */
#include "widgets/canvas_ui/scroll/scroll_utils.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/canvas/canvas_layout_group.h"
#include "engine/core/scene_node.h"

namespace Corvel::CanvasUI::Scroll {

using Engine::CanvasScrollRect;
using Engine::RectTransform;
using Engine::Vector2;
using Engine::Vector3;

namespace {

Vector2 SizeOf(const RectTransform& transform) {
    const Engine::Rect rect = transform.rect();
    return {rect.width, rect.height};
}

}  // namespace

// Approaches 1 in steps of one millisecond, each covering `share` of what is left, so the result
// is 1 - (1 - share)^steps. Strength 500 gives a share of 0.5, and 2 ms then return 0.75 (0.5,
// then half of the rest), if kMaxSpringSteps is at least 2. Because the rests multiply, two short
// frames cover as much as one long frame with the same total of steps.
float ScrollUtils::SpringLerp(float strength, float deltaTime) {
    const float seconds = std::min(deltaTime, 1.0f);
    // nearbyint rounds half to even in the default rounding mode; the bound comes first so
    // that the conversion to int is always in range.
    const float milliseconds = std::nearbyint(seconds * 1000.0f);
    // A negative time, or one that rounds to 0 ms, takes no step and returns 0.
    const int steps = milliseconds > 0.0f ? std::min(static_cast<int>(milliseconds), kMaxSpringSteps) : 0;
    const float share = std::clamp(strength * 0.001f, 0.0f, 1.0f);
    float done = 0.0f;
    for (int i = 0; i < steps; ++i) {
        done += share * (1.0f - done);
    }
    return done;
}

Vector2 ScrollUtils::LerpFocusDifference(const Vector2& difference, float speed, float deltaTime) {
    // Both axes shrink by the same share, so the direction is kept; the unit may be pixels or
    // normalised.
    return difference * std::clamp(SpringLerp(speed, deltaTime), 0.0f, 1.0f);
}

Vector2 ScrollUtils::ClampPosition(const CanvasScrollRect& scrollRect, const Vector2& normalizedPosition) {
    // Only unrestricted movement may leave the 0 to 1 range; every other movement type is held to
    // it here.
    if (scrollRect.movementType() == Engine::CanvasMovementType::Unrestricted) {
        return normalizedPosition;
    }
    return {std::clamp(normalizedPosition.x, 0.0f, 1.0f), std::clamp(normalizedPosition.y, 0.0f, 1.0f)};
}

Vector2 ScrollUtils::ToNormalizedPosition(const CanvasScrollRect& scrollRect, const Vector2& pixels) {
    const RectTransform* content = scrollRect.content();
    if (content == nullptr) {
        return {0.0f, 0.0f};
    }
    const Vector2 contentSize = SizeOf(*content);
    const Vector2 ownSize = SizeOf(scrollRect.rectTransform());
    // Travel is how far the content can move: content 500 wide in a rectangle of 300 travels 200,
    // so 50 pixels become 0.25. An axis that does not scroll or has no travel yields 0, which also
    // avoids a division by zero.
    const float travelX = contentSize.x - ownSize.x;
    const float travelY = contentSize.y - ownSize.y;
    return {scrollRect.horizontal() && travelX > 0.0f ? pixels.x / travelX : 0.0f,
            scrollRect.vertical() && travelY > 0.0f ? pixels.y / travelY : 0.0f};
}

bool ScrollUtils::NeedMoreMove(const CanvasScrollRect& scrollRect, const Vector2& delta) {
    const RectTransform* content = scrollRect.content();
    if (content == nullptr) {
        return false;
    }
    const Vector2 size = SizeOf(*content);
    // Scales by the whole content size, not the travel, so it slightly overstates the pixels left:
    // for content 1000 wide, 0.002 counts as 2 pixels. Axes that do not scroll are ignored, or a
    // difference there could keep a spring running for ever.
    return (scrollRect.horizontal() && std::abs(delta.x * size.x) > kNearPixels) ||
           (scrollRect.vertical() && std::abs(delta.y * size.y) > kNearPixels);
}

RectTransform& ScrollUtils::GetScrollViewport(const CanvasScrollRect& scrollRect) {
    RectTransform* viewport = scrollRect.viewport();
    return viewport != nullptr ? *viewport : scrollRect.rectTransform();
}

bool ScrollUtils::CanUseScrollChild(const RectTransform& child) {
    // Tests the child's own active flag only, not whether its parents are active.
    if (!child.sceneNode().activeSelf()) {
        return false;
    }
    const auto* marker = child.GetComponent<Engine::CanvasLayoutElement>();
    return marker == nullptr || !marker->ignoreLayout();
}

RectTransform* ScrollUtils::GetClosestContentItem(const CanvasScrollRect& scrollRect) {
    RectTransform* content = scrollRect.content();
    RectTransform* viewport = scrollRect.viewport();
    // An explicit viewport is required here; there is no fallback to the scroll rectangle as in
    // GetScrollViewport.
    if (content == nullptr || viewport == nullptr) {
        return nullptr;
    }
    const Vector3 centre = viewport->position();
    RectTransform* closest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    const int32_t count = content->childCount();
    for (int32_t i = 0; i < count; ++i) {
        Engine::Transform& child = content->GetChild(i);
        // The static_cast below is valid only for children that pass this test.
        if (!child.isRect()) {
            continue;
        }
        auto& item = static_cast<RectTransform&>(child);
        if (!CanUseScrollChild(item)) {
            continue;
        }
        // Squared distances order the items just as real ones would, so no root is needed.
        const Vector3 offset = item.position() - centre;
        const float distance = offset.x * offset.x + offset.y * offset.y + offset.z * offset.z;
        // Strictly nearer only, so the first of equally near items stays.
        if (closest == nullptr || distance < best) {
            closest = &item;
            best = distance;
        }
    }
    return closest;
}

Vector2 ScrollUtils::CalculateContentOffset(const CanvasScrollRect& scrollRect, const RectTransform& target,
                                            const Vector2& targetPivot) {
    const RectTransform* content = scrollRect.content();
    if (content == nullptr) {
        return {0.0f, 0.0f};
    }
    const Vector3 local = content->InverseTransformPoint(target.position());
    // The local point counts from the content's pivot; adding size times pivot makes it count from
    // the lower-left corner. In content 500 wide with pivot 0.5, a target whose own pivot lies at
    // -150 gets offset 100, and if it is 100 wide with pivot 0.5, asking for targetPivot 0 gives
    // 50.
    return Vector2(local.x, local.y) + SizeOf(target) * (targetPivot - target.pivot()) +
           SizeOf(*content) * content->pivot();
}

Vector2 ScrollUtils::CalculateNormalizedPosition(const CanvasScrollRect& scrollRect, const Vector2& offset,
                                                 const Vector2& scrollPivot) {
    const RectTransform* content = scrollRect.content();
    if (content == nullptr) {
        return {0.0f, 0.0f};
    }
    const Vector2 contentSize = SizeOf(*content);
    const Vector2 viewSize = SizeOf(GetScrollViewport(scrollRect));
    Vector2 position;
    if (scrollRect.horizontal() && contentSize.x > viewSize.x) {
        // With content 500, view 300 and scrollPivot 0.5, offset 300 gives (300 - 150) / 200 =
        // 0.75. Offset 100 gives -0.25, which ClampPosition turns into 0 unless movement is
        // unrestricted.
        position.x = (offset.x - scrollPivot.x * viewSize.x) / (contentSize.x - viewSize.x);
    }
    if (scrollRect.vertical() && contentSize.y > viewSize.y) {
        position.y = (offset.y - scrollPivot.y * viewSize.y) / (contentSize.y - viewSize.y);
    }
    return ClampPosition(scrollRect, position);
}

Vector2 ScrollUtils::CalculateNormalizedPosition(const CanvasScrollRect& scrollRect, const RectTransform& target,
                                                 const Vector2& targetPivot, const Vector2& scrollPivot) {
    // targetPivot picks the point on the target and scrollPivot the place in the viewport where it
    // should land; 0.5 for both centres one on the other.
    return CalculateNormalizedPosition(scrollRect, CalculateContentOffset(scrollRect, target, targetPivot),
                                       scrollPivot);
}

Vector2 ScrollUtils::CalculateScrollFocusDifference(const CanvasScrollRect& scrollRect, const RectTransform& target) {
    return CalculateScrollFocusDifference(scrollRect, target, {0.5f, 0.5f}, {0.5f, 0.5f});
}

Vector2 ScrollUtils::CalculateScrollFocusDifference(const CanvasScrollRect& scrollRect, const RectTransform& target,
                                                    const Vector2& targetPivot, const Vector2& scrollPivot) {
    const RectTransform& space = scrollRect.rectTransform();
    // Both points are brought into the scroll rectangle's local space, so that their difference is
    // in the same pixels as the sizes ToNormalizedPosition divides by.
    const Vector3 t = space.InverseTransformPoint(GetWidgetWorldPoint(target, targetPivot));
    const Vector3 s = space.InverseTransformPoint(GetWidgetWorldPoint(GetScrollViewport(scrollRect), scrollPivot));
    // An axis that does not scroll reports 0, so it counts as arrived in ScrollFocus::IsScrollEnd.
    return {scrollRect.horizontal() ? s.x - t.x : 0.0f, scrollRect.vertical() ? s.y - t.y : 0.0f};
}

Vector3 ScrollUtils::GetWidgetWorldPoint(const RectTransform& target, const Vector2& pivot) {
    // The local position is that of the target's own pivot, so the shift leads from there to the
    // requested one: for width 200 and own pivot 0.5, pivot 1 lies 100 further right.
    const Vector2 shift = (pivot - target.pivot()) * SizeOf(target);
    const Vector3 local = target.localPosition() + Vector3(shift.x, shift.y, 0.0f);
    const Engine::Transform* parent = target.parent();
    // Without a parent, the local position is already a world position.
    return parent != nullptr ? parent->TransformPoint(local) : local;
}

Vector3 ScrollUtils::GetWorldPointInWidget(const RectTransform& target, const Vector3& worldPoint) {
    return target.InverseTransformPoint(worldPoint);
}

}  // namespace Corvel::CanvasUI::Scroll
