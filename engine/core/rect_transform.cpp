/*
 * Lays out a rectangle relative to its parent's. The setters store anchors, pivot, position or
 * size delta and then call Place, which works in two phases: PlaceTree derives size and local
 * position from the parent's frame and can go on down through rect children, collecting those
 * whose size changed; then the behaviours on the collected nodes are told. LocalPositionSet goes
 * the other way, from a local position back to the anchored one.
 */
#include "engine/core/rect_transform.h"

#include <exception>

#include "engine/canvas/canvas_layout.h"
#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"

namespace Engine {

namespace {

// Exact: Vector2's own equality forgives small differences, and a size that moved by
// less still moved.
bool Same(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }

}  // namespace

void RectTransform::set_anchorMin(const Vector2& value) {
    anchorMin_ = value;
    Place();
}

void RectTransform::set_anchorMax(const Vector2& value) {
    anchorMax_ = value;
    Place();
}

void RectTransform::set_anchoredPosition(const Vector2& value) {
    anchoredPosition_ = value;
    Place();
}

void RectTransform::set_sizeDelta(const Vector2& value) {
    sizeDelta_ = value;
    Place();
}

void RectTransform::set_pivot(const Vector2& value) {
    pivot_ = value;
    Place();
}

void RectTransform::SetAll(const Vector2& anchorMin, const Vector2& anchorMax, const Vector2& anchoredPosition,
                           const Vector2& sizeDelta, const Vector2& pivot) {
    // All five values are stored before the single Place, so no callback sees a half-changed
    // layout.
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    anchoredPosition_ = anchoredPosition;
    sizeDelta_ = sizeDelta;
    pivot_ = pivot;
    Place();
}

// The lower-left corner measured from the lower-left anchor. On one axis, anchored position 10,
// size delta 100 and pivot 0.5 give -40, and offsetMax gives 60.
Vector2 RectTransform::offsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }

void RectTransform::set_offsetMin(const Vector2& value) {
    // Moves one corner and keeps the other. With the values 10, 100 and 0.5, setting -60 makes
    // offset -20, size delta 120 and anchored position 0, so offsetMax is still 60.
    const Vector2 offset = value - offsetMin();
    sizeDelta_ -= offset;
    anchoredPosition_ += Vector2::Scale(offset, Vector2::one - pivot_);
    Place();
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one - pivot_);
}

void RectTransform::set_offsetMax(const Vector2& value) {
    // The mirror case: growth is shared out by the pivot itself, which keeps offsetMin where it
    // was.
    const Vector2 offset = value - offsetMax();
    sizeDelta_ += offset;
    anchoredPosition_ += Vector2::Scale(offset, pivot_);
    Place();
}

// In local space, where the pivot is the origin: size 200 by 100 with pivot (0.5, 0) starts at x
// -100, y 0.
Rect RectTransform::rect() const { return Rect(-pivot_.x * size_.x, -pivot_.y * size_.y, size_.x, size_.y); }

void RectTransform::GetLocalCorners(std::vector<Vector3>& corners) const {
    const Rect r = rect();
    // Clockwise from the lower-left corner; earlier contents of the vector are replaced.
    corners.assign({Vector3(r.xMin(), r.yMin(), 0.0f), Vector3(r.xMin(), r.yMax(), 0.0f),
                    Vector3(r.xMax(), r.yMax(), 0.0f), Vector3(r.xMax(), r.yMin(), 0.0f)});
}

void RectTransform::GetWorldCorners(std::vector<Vector3>& corners) const {
    GetLocalCorners(corners);
    for (Vector3& corner : corners) {
        corner = TransformPoint(corner);
    }
}

void RectTransform::SetSizeWithCurrentAnchors(RectTransformAxis axis, float size) {
    const auto i = static_cast<int32_t>(axis);
    Vector2 parentSize;
    Vector2 parentMin;
    ParentFrame(parentSize, parentMin);
    // PlaceTree's size formula solved for the delta. For size 150 in a 400 wide parent with
    // anchors 0.25 and 0.75, the delta is 150 - 200 = -50. The anchors stay, so a later parent
    // resize still changes the size.
    sizeDelta_[i] = size - parentSize[i] * (anchorMax_[i] - anchorMin_[i]);
    Place();
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectTransformEdge edge, float inset, float size) {
    const int32_t axis = edge == RectTransformEdge::Top || edge == RectTransformEdge::Bottom ? 1 : 0;
    const bool end = edge == RectTransformEdge::Top || edge == RectTransformEdge::Right;
    const float anchor = end ? 1.0f : 0.0f;
    // With both anchors on one edge, the parent's size drops out and sizeDelta_ is the size. For
    // Right, inset 10, size 100 and pivot 0.5, the anchored position is -60, which puts the right
    // side 10 inside the parent.
    anchorMin_[axis] = anchor;
    anchorMax_[axis] = anchor;
    sizeDelta_[axis] = size;
    anchoredPosition_[axis] = end ? -inset - size * (1.0f - pivot_[axis]) : inset + size * pivot_[axis];
    Place();
}

RectTransform* RectTransform::MakeCopy(const RectTransform& from) {
    // The caller owns the result. Fields are written directly because Place needs a scene node;
    // size_ comes along so that an unchanged size is not reported as a resize later.
    auto* copy = new RectTransform();
    copy->anchorMin_ = from.anchorMin_;
    copy->anchorMax_ = from.anchorMax_;
    copy->anchoredPosition_ = from.anchoredPosition_;
    copy->sizeDelta_ = from.sizeDelta_;
    copy->pivot_ = from.pivot_;
    copy->size_ = from.size_;
    copy->isRect_ = true;
    return copy;
}

void RectTransform::ParentFrame(Vector2& size, Vector2& min) const {
    const SceneNode* parent = sceneNode().parentNode();
    if (parent == nullptr || !parent->transform().isRect()) {
        // With no rect parent the anchors have no effect: the size is sizeDelta_ and the position
        // is anchoredPosition_.
        size = Vector2::zero;
        min = Vector2::zero;
        return;
    }
    const auto& p = static_cast<const RectTransform&>(parent->transform());
    size = p.size_;
    min = Vector2(-p.pivot_.x * p.size_.x, -p.pivot_.y * p.size_.y);
}

Vector2 RectTransform::BasePosition() const {
    Vector2 parentSize;
    Vector2 parentMin;
    ParentFrame(parentSize, parentMin);
    // The pivot picks the point between the anchors. PlaceTree repeats this formula, and the two
    // must agree or LocalPositionSet would no longer undo it.
    const Vector2 anchor = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
    return parentMin + Vector2::Scale(parentSize, anchor);
}

void RectTransform::OnActiveInHierarchyChanged(bool active) {
    (void)active;
    SceneNode* parent = sceneNode().parentNode();
    // Both turning on and turning off count, since either changes which children the parent has to
    // lay out.
    if (parent != nullptr && parent->transform().isRect() && parent->activeInHierarchy()) {
        CanvasLayout::MarkForRebuild(static_cast<RectTransform&>(parent->transform()));
    }
}

void RectTransform::LocalPositionSet() {
    // Expects localPosition_ to be written already. With a base x of 200, a local x of 150 becomes
    // an anchored x of -50.
    anchoredPosition_ = Vector2(localPosition_.x, localPosition_.y) - BasePosition();
}

void RectTransform::PlaceTree(std::vector<RectTransform*>& resized) {
    Vector2 parentSize;
    Vector2 parentMin;
    ParentFrame(parentSize, parentMin);
    const Rect before = rect();
    const Vector2 size = Vector2::Scale(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
    const Vector2 anchor = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
    const Vector2 position = parentMin + Vector2::Scale(parentSize, anchor) + anchoredPosition_;
    // Only x and y belong to the layout; z is kept, and Written is skipped when neither moved.
    if (localPosition_.x != position.x || localPosition_.y != position.y) {
        localPosition_.x = position.x;
        localPosition_.y = position.y;
        Written();
    }
    // Must be compared before size_ is overwritten on the next line.
    const bool sizeChanged = !Same(size, size_);
    size_ = size;
    if (sizeChanged) {
        resized.push_back(this);
    }
    const Rect after = rect();
    if (before == after) {
        return;
    }
    const SceneNode& node = sceneNode();
    for (int32_t i = 0; i < node.childCount(); ++i) {
        Transform& child = node.GetChildNode(i).transform();
        // A plain transform ends the walk; rects below it see an empty parent frame, so nothing
        // here affects them.
        if (child.isRect()) {
            static_cast<RectTransform&>(child).PlaceTree(resized);
        }
    }
}

void RectTransform::Place() {
    std::vector<RectTransform*> resized;
    // The whole walk finishes before the first callback, so callbacks see the tree already placed.
    // A setter called from one runs its own Place with its own lists.
    PlaceTree(resized);
    if (resized.empty()) {
        return;
    }
    // Callbacks may move, resize or destroy anything: every target is held by handle and
    // each node's component list is taken before its first call.
    std::vector<Ref<RectTransform>> targets(resized.begin(), resized.end());
    std::vector<Ref<Behaviour>> behaviours;
    for (const Ref<RectTransform>& target : targets) {
        if (!target) {
            continue;
        }
        const SceneNode& node = target->sceneNode();
        // Templates are placed like other nodes but their behaviours are not told.
        if (node.isTemplate()) {
            continue;
        }
        behaviours.clear();
        for (int32_t i = 0; i < node.componentCount(); ++i) {
            if (auto* b = dynamic_cast<Behaviour*>(&node.GetComponentAtIndex(i)); b != nullptr && b->awake_) {
                behaviours.emplace_back(b);
            }
        }
        for (const Ref<Behaviour>& b : behaviours) {
            // An earlier callback may have destroyed this behaviour.
            if (!b) {
                continue;
            }
            try {
                b->OnRectTransformDimensionsChange();
            } catch (const std::exception& error) {
                Log::Exception(error, Ref<Object>(b.get()));
            }
        }
    }
}

void RectTransform::DescribeType(Reflect::Module& module) {
    // Writable properties are bound to the setters, so a write through them runs Place as well;
    // rect is derived and has no setter.
    module.Class<RectTransform>("Engine.RectTransform")
        .Base<Transform>()
        .NoFactory()
        .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::set_anchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::set_anchorMax)
        .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::set_anchoredPosition)
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::set_sizeDelta)
        .Property("pivot", &RectTransform::pivot, &RectTransform::set_pivot)
        .Property("offsetMin", &RectTransform::offsetMin, &RectTransform::set_offsetMin)
        .Property("offsetMax", &RectTransform::offsetMax, &RectTransform::set_offsetMax)
        .Property("rect", &RectTransform::rect)
        .Method("SetSizeWithCurrentAnchors", &RectTransform::SetSizeWithCurrentAnchors)
        .Method("SetInsetAndSizeFromParentEdge", &RectTransform::SetInsetAndSizeFromParentEdge);
    module.Enum<RectTransformAxis>("Engine.RectTransform+Axis")
        .Value("Horizontal", RectTransformAxis::Horizontal)
        .Value("Vertical", RectTransformAxis::Vertical);
    module.Enum<RectTransformEdge>("Engine.RectTransform+Edge")
        .Value("Left", RectTransformEdge::Left)
        .Value("Right", RectTransformEdge::Right)
        .Value("Top", RectTransformEdge::Top)
        .Value("Bottom", RectTransformEdge::Bottom);
}

}  // namespace Engine
