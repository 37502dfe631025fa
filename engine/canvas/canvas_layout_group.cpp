#include "engine/canvas/canvas_layout_group.h"

#include "engine/canvas/canvas_layout.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"

namespace Engine {

// Appended as it comes (a rectangle placed along both axes has two entries), so a group of
// n children records in O(n); PropertiesOf combines them.
void CanvasDrivenProperties::Add(Object& driver, RectTransform& rect, CanvasDrivenProperty properties) {
    entries_.push_back(Entry{driver.GetInstanceID(), rect.GetInstanceID(), properties});
}

CanvasDrivenProperty CanvasDrivenProperties::PropertiesOf(const RectTransform& rect) const {
    CanvasDrivenProperty result = CanvasDrivenProperty::None;
    for (const Entry& entry : entries_) {
        if (entry.rectId == rect.GetInstanceID()) result = result | entry.properties;
    }
    return result;
}

const std::vector<RectTransform*>& CanvasLayoutGroup::layoutChildren() {
    const uint64_t rebuild = CanvasLayout::CurrentRebuild();
    if (rebuild != 0 && rebuild == gatheredIn_) return children_;
    gatheredIn_ = rebuild;
    children_.clear();
    const SceneNode& node = sceneNode();
    for (int32_t i = 0; i < node.childCount(); ++i) {
        SceneNode& child = node.GetChildNode(i);
        if (!child.activeSelf() || !child.transform().isRect()) continue;
        bool ignored = false;
        for (int32_t c = 1; c < child.componentCount() && !ignored; ++c) {  // 0 is the transform
            const auto* marker = dynamic_cast<const CanvasLayoutElement*>(&child.GetComponentAtIndex(c));
            ignored = marker != nullptr && marker->enabled() && marker->ignoreLayout();
        }
        if (!ignored) children_.push_back(&static_cast<RectTransform&>(child.transform()));
    }
    return children_;
}

void CanvasLayoutGroup::SetLayoutInput(int32_t axis, float min, float preferred, float flexible) {
    const size_t i = axis == 0 ? 0 : 1;
    min_[i] = min;
    preferred_[i] = preferred;
    flexible_[i] = flexible;
}

float CanvasLayoutGroup::StartOffset(int32_t axis, float requiredSpaceWithoutPadding) {
    const float before = static_cast<float>(axis == 0 ? padding_.left : padding_.top);
    const float after = static_cast<float>(axis == 0 ? padding_.right : padding_.bottom);
    const Rect r = rectTransform().rect();
    const float available = axis == 0 ? r.width : r.height;
    const float surplus = available - (requiredSpaceWithoutPadding + before + after);
    const auto anchor = static_cast<int32_t>(childAlignment_);
    const float share = static_cast<float>(axis == 0 ? anchor % 3 : anchor / 3) * 0.5f;
    return before + surplus * share;
}

void CanvasLayoutGroup::PlaceChildAlongAxis(RectTransform& child, int32_t axis, float position, float size) {
    const bool across = axis == 0;
    const Vector2& pivot = child.pivot();
    const float anchored = across ? position + size * pivot.x : -position - size * (1.0f - pivot.y);
    // A child already where it belongs is not placed again (exact compares: Vector2's own
    // equality forgives small moves).
    const Vector2& min = child.anchorMin();
    const Vector2& max = child.anchorMax();
    const Vector2& sizeDelta = child.sizeDelta();
    const Vector2& at = child.anchoredPosition();
    const bool same = min.x == 0.0f && min.y == 1.0f && max.x == 0.0f && max.y == 1.0f &&
                      (across ? sizeDelta.x : sizeDelta.y) == size && (across ? at.x : at.y) == anchored;
    if (!same) {
        child.SetAll(Vector2(0, 1), Vector2(0, 1), across ? Vector2(anchored, at.y) : Vector2(at.x, anchored),
                     across ? Vector2(size, sizeDelta.y) : Vector2(sizeDelta.x, size), pivot);
    }
    constexpr CanvasDrivenProperty anchors = CanvasDrivenProperty::AnchorMinX | CanvasDrivenProperty::AnchorMinY |
                                             CanvasDrivenProperty::AnchorMaxX | CanvasDrivenProperty::AnchorMaxY;
    tracker_.Add(*this, child,
                 anchors | (across ? CanvasDrivenProperty::AnchoredPositionX | CanvasDrivenProperty::SizeDeltaX
                                   : CanvasDrivenProperty::AnchoredPositionY | CanvasDrivenProperty::SizeDeltaY));
}

void CanvasLayoutGroup::SetDirty() {
    if (IsActive()) CanvasLayout::MarkForRebuild(rectTransform());
}

void CanvasLayoutGroup::OnEnable() {
    CanvasBehaviour::OnEnable();
    SetDirty();
}

void CanvasLayoutGroup::OnDisable() {
    CanvasBehaviour::OnDisable();
    tracker_.Clear();
    // Whatever lays out around this node lays it out again without it.
    if (sceneNode().activeInHierarchy()) CanvasLayout::MarkForRebuild(rectTransform());
}

void CanvasLayoutGroup::OnRectTransformDimensionsChange() { SetDirty(); }

void CanvasLayoutGroup::OnTransformChildrenChanged() { SetDirty(); }

void CanvasLayoutElement::set_ignoreLayout(bool value) {
    if (ignoreLayout_ == value) return;
    ignoreLayout_ = value;
    MarkParent();
}

void CanvasLayoutElement::MarkParent() {
    SceneNode* parent = sceneNode().parentNode();
    if (parent != nullptr && parent->transform().isRect()) {
        CanvasLayout::MarkForRebuild(static_cast<RectTransform&>(parent->transform()));
    }
}

void CanvasLayoutElement::OnEnable() {
    CanvasBehaviour::OnEnable();
    MarkParent();
}

void CanvasLayoutElement::OnDisable() {
    CanvasBehaviour::OnDisable();
    MarkParent();
}

}  // namespace Engine
