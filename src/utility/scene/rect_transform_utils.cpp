/*
 * Computes anchors, offsets and sizes of rectangle transforms from their parent's rectangle.
 * RectParent guards the calculations that need that parent: on null, the callers either leave the
 * node alone or take its anchored size as zero. SetSize builds on GetAnchoredSize, since the size
 * delta is what a node measures beyond the span of its anchors.
 */
#include "utility/scene/rect_transform_utils.h"

namespace Corvel::Utils {

namespace {

const Engine::RectTransform* RectParent(const Engine::Transform& transform) {
    const Engine::Transform* parent = transform.parent();
    // The static_cast below checks nothing itself, so isRect has to be tested first.
    if (parent == nullptr || !parent->isRect()) {
        return nullptr;
    }
    return static_cast<const Engine::RectTransform*>(parent);
}

}  // namespace

void RectTransformUtils::Stretch(Engine::RectTransform& transform, bool horizonatal, bool vertical) {
    const Engine::Vector2 position = transform.anchoredPosition();
    const Engine::Vector2 offsetMin = transform.offsetMin();
    const Engine::Vector2 offsetMax = transform.offsetMax();
    const Engine::Vector2 anchorMin = transform.anchorMin();
    const Engine::Vector2 anchorMax = transform.anchorMax();
    // Each write places the node, so the order matters: offsets first, then anchors, then
    // the position, each from the values read before any write.
    transform.set_offsetMin({horizonatal ? 0.0f : offsetMin.x, vertical ? 0.0f : offsetMin.y});
    transform.set_offsetMax({horizonatal ? 0.0f : offsetMax.x, vertical ? 0.0f : offsetMax.y});
    // With only the horizontal axis chosen, anchors at (0.5, 0.5) become a minimum of (0, 0.5) and
    // a maximum of (1, 0.5).
    transform.set_anchorMin({horizonatal ? 0.0f : anchorMin.x, vertical ? 0.0f : anchorMin.y});
    transform.set_anchorMax({horizonatal ? 1.0f : anchorMax.x, vertical ? 1.0f : anchorMax.y});
    transform.set_anchoredPosition({horizonatal ? 0.0f : position.x, vertical ? 0.0f : position.y});
}

void RectTransformUtils::SetAnchorsWithCurrentSize(Engine::RectTransform& transform) {
    const Engine::RectTransform* parent = RectParent(transform);
    if (parent == nullptr) {
        return;
    }
    const Engine::Rect parentRect = parent->rect();
    const Engine::Vector2 parentSize{parentRect.width, parentRect.height};
    if (parentSize.x == 0.0f || parentSize.y == 0.0f) {
        return;
    }
    const Engine::Vector2 pivot = transform.pivot();
    const Engine::Rect own = transform.rect();
    const Engine::Vector2 size{own.width, own.height};
    const Engine::Vector2 position = transform.anchoredPosition();
    // Pivot, rectangle and position are all read above this first write, because the formulas
    // below need the old placement.
    transform.set_pivot({0.5f, 0.5f});
    // Example for one axis, with anchors at the parent's centre: parent width 200, own width 100,
    // pivot 0.5 and position 20 give bx = 0.25 and ax = 0.1. The anchors become 0.35 and 0.85, a
    // span of 100 units as before.
    const float bx = pivot.x * (1.0f - size.x / parentSize.x);
    const float by = pivot.y * (1.0f - size.y / parentSize.y);
    const float ax = position.x / parentSize.x;
    const float ay = position.y / parentSize.y;
    transform.set_anchorMin({ax + bx, ay + by});
    transform.set_anchorMax({ax + 1.0f - bx, ay + 1.0f - by});
    // With no size delta the anchor span alone sets the size, and the zero position below centres
    // the node in that span.
    transform.set_sizeDelta({0.0f, 0.0f});
    transform.set_anchoredPosition({0.0f, 0.0f});
}

Engine::Vector2 RectTransformUtils::GetAnchoredSize(const Engine::RectTransform& transform) {
    const Engine::RectTransform* parent = RectParent(transform);
    if (parent == nullptr) {
        return {0.0f, 0.0f};
    }
    const Engine::Rect parentRect = parent->rect();
    const Engine::Vector2 span = transform.anchorMax() - transform.anchorMin();
    return {span.x * parentRect.width, span.y * parentRect.height};
}

void RectTransformUtils::SetSize(Engine::RectTransform& transform, const Engine::Vector2& size) {
    // Anchors at 0.25 and 0.75 in a parent 400 wide span 200, so a wanted width of 300 stores a
    // delta of 100. When the anchors coincide, the delta is the size itself.
    transform.set_sizeDelta(size - GetAnchoredSize(transform));
}

bool RectTransformUtils::IsOnScreen(const Engine::RectTransform& transform,
                                    const Engine::RectTransform& screenTransform) {
    const Engine::Vector3 local = screenTransform.InverseTransformPoint(transform.position());
    Engine::Rect rect = transform.rect();
    // The rectangle is relative to the node's pivot, so adding the converted position places it: x
    // = -50 with local.x = 100 becomes 50. Width and height are used as they are.
    rect.x += local.x;
    rect.y += local.y;
    return screenTransform.rect().Overlaps(rect);
}

void RectTransformUtils::GetRectChildren(Engine::Transform& transform, std::vector<Engine::RectTransform*>& result) {
    GetRectChildren(transform, result, [](Engine::RectTransform*) { return true; });
}

}  // namespace Corvel::Utils
