#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/transform.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"

namespace Engine {

enum class RectTransformAxis { Horizontal = 0, Vertical = 1 };
enum class RectTransformEdge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

// A Transform that places its node inside its parent's rectangle (the canvas UI's kind).
// A node gets one when it is made (SceneNode::CreateRect, a node read from data with a
// "rect" entry, or a clone of such a node); it never replaces a plain Transform.
//
// With S the parent rectangle's size and m its minimum corner (both 0 when the parent is
// not a rectangle transform), the rectangle is
//     size = S × (anchorMax − anchorMin) + sizeDelta
//     local (x, y) = m + S × (anchorMin + (anchorMax − anchorMin) × pivot) + anchoredPosition
// and z stays free. Every write of a field places the node at once; when its size or
// pivot changes (so its own rectangle moved) its children are placed again in the same
// call, and once everything is placed each awake behaviour of every node whose size
// changed gets OnRectTransformDimensionsChange, in tree order. A write of the local
// position by code moves the anchored position by the same (x, y).
class RectTransform final : public Transform {
public:
    const Vector2& anchorMin() const { return anchorMin_; }
    void set_anchorMin(const Vector2& value);
    const Vector2& anchorMax() const { return anchorMax_; }
    void set_anchorMax(const Vector2& value);
    const Vector2& anchoredPosition() const { return anchoredPosition_; }
    void set_anchoredPosition(const Vector2& value);
    const Vector2& sizeDelta() const { return sizeDelta_; }
    void set_sizeDelta(const Vector2& value);
    const Vector2& pivot() const { return pivot_; }
    void set_pivot(const Vector2& value);

    // The lower left and upper right edges' offsets from their anchors. Setting one moves
    // that edge alone: size delta and anchored position change together.
    Vector2 offsetMin() const;
    void set_offsetMin(const Vector2& value);
    Vector2 offsetMax() const;
    void set_offsetMax(const Vector2& value);

    // The node's own rectangle in its own space: (−pivot × size, size).
    Rect rect() const;
    // The rectangle's corners, bottom left, top left, top right, bottom right (four entries).
    void GetLocalCorners(std::vector<Vector3>& corners) const;
    void GetWorldCorners(std::vector<Vector3>& corners) const;
    // Makes the size along `axis` `size` with the anchors as they are (the size delta follows).
    void SetSizeWithCurrentAnchors(RectTransformAxis axis, float size);
    // Anchors the node to one edge of its parent, `inset` from it and `size` long on that axis.
    void SetInsetAndSizeFromParentEdge(RectTransformEdge edge, float inset, float size);

    // Sets all five fields and places once (data loading, the cloner).
    void SetAll(const Vector2& anchorMin, const Vector2& anchorMax, const Vector2& anchoredPosition,
                const Vector2& sizeDelta, const Vector2& pivot);

    // The registration block (see RegisterCoreTypes).
    static void DescribeType(Reflect::Module& module);

private:
    friend class SceneRuntime;
    friend class SceneCloner;

    RectTransform() { isRect_ = true; }
    static RectTransform* MakeCopy(const RectTransform& from);

    void LocalPositionSet() override;
    // A child that comes or goes from its parent's layout marks that layout.
    void OnActiveInHierarchyChanged(bool active) override;
    void ParentSet() override { Place(); }

    // The parent rectangle's size and minimum corner (zero without a rectangle parent).
    void ParentFrame(Vector2& size, Vector2& min) const;
    Vector2 BasePosition() const;
    // Recomputes size and position from the fields, then the children and the callbacks.
    void Place();
    // Placement without callbacks; collects the nodes whose size changed.
    void PlaceTree(std::vector<RectTransform*>& resized);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100.0f, 100.0f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 size_{100.0f, 100.0f};  // the last size placed
};

}  // namespace Engine
