/*
 * Gathers the children a layout group arranges, computes where their block starts and writes their
 * rectangles, and asks CanvasLayout for a rebuild when something relevant changes. The sizes
 * passes leave their results through SetLayoutInput, and placement then works from StartOffset and
 * the gathered list. The layout element takes part only through its parent: it marks the parent's
 * rectangle, and the next gathering sees the new flag.
 */
#include "engine/canvas/canvas_layout_group.h"

#include "engine/canvas/canvas_layout.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"

namespace Engine {

CanvasDrivenProperty CanvasDrivenProperties::PropertiesOf(const RectTransform& rect) const {
    CanvasDrivenProperty result = CanvasDrivenProperty::None;
    for (const Entry& entry : entries_) {
        // Goes on after a match, so several entries for one rectangle are combined; no match gives
        // None.
        if (entry.rectId == rect.GetInstanceID()) result = result | entry.properties;
    }
    return result;
}

const std::vector<RectTransform*>& CanvasLayoutGroup::layoutChildren() {
    const uint64_t rebuild = CanvasLayout::CurrentRebuild();
    // Number 0 means no rebuild is running and never counts as a match, so calls outside one
    // gather afresh. The returned reference is to the member list, which the next gathering
    // overwrites.
    if (rebuild != 0 && rebuild == gatheredIn_) return children_;
    gatheredIn_ = rebuild;
    children_.clear();
    const SceneNode& node = sceneNode();
    const int32_t n = node.childCount();
    // The marker is a component: with no child holding one besides its transform, none is looked for.
    if (node.childrenWithComponents() == 0) {
        for (int32_t i = 0; i < n; ++i) {
            SceneNode& child = node.GetChildNode(i);
            if (child.activeSelf() && child.transform().isRect()) {
                children_.push_back(&static_cast<RectTransform&>(child.transform()));
            }
        }
        return children_;
    }
    for (int32_t i = 0; i < n; ++i) {
        SceneNode& child = node.GetChildNode(i);
        if (!child.activeSelf() || !child.transform().isRect()) continue;
        bool ignored = false;
        for (int32_t c = 1; c < child.componentCount() && !ignored; ++c) {  // 0 is the transform
            const auto* marker = dynamic_cast<const CanvasLayoutElement*>(&child.GetComponentAtIndex(c));
            // A disabled marker counts for nothing, and one enabled marker that ignores layout is
            // enough.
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
    // Negative when the block is too large: centred it then overflows both sides, while a left or
    // top alignment still starts at the padding.
    const float surplus = available - (requiredSpaceWithoutPadding + before + after);
    const auto anchor = static_cast<int32_t>(childAlignment_);
    // Column or row 0, 1, 2 becomes 0, 0.5, 1. With width 200, paddings of 10 and a block of 100,
    // the surplus is 80; MiddleCenter (4 % 3 = 1) starts at 10 + 80 * 0.5 = 50.
    const float share = static_cast<float>(axis == 0 ? anchor % 3 : anchor / 3) * 0.5f;
    return before + surplus * share;
}

void CanvasLayoutGroup::MoveChildAlongAxis(RectTransform& child, bool across, float anchored, float size) {
    const Vector2 at = child.anchoredPosition();
    const Vector2 sizeDelta = child.sizeDelta();
    // Both anchors coincide, so the size delta is the size itself. The other axis keeps its
    // numbers until its own placement.
    child.SetAll(Vector2(0, 1), Vector2(0, 1), across ? Vector2(anchored, at.y) : Vector2(at.x, anchored),
                 across ? Vector2(size, sizeDelta.y) : Vector2(sizeDelta.x, size), child.pivot());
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
    // Starts at the parent because its group's child list is what changes.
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
    // With the marker off, the child returns to its group's layout.
    MarkParent();
}

}  // namespace Engine
