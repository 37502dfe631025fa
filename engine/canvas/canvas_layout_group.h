#pragma once

#include <cstdint>
#include <vector>

#include "engine/canvas/canvas_behaviour.h"
#include "engine/canvas/canvas_driven_properties.h"
#include "engine/core/rect_transform.h"
#include "engine/math/vector2.h"

namespace Engine {

class RectTransform;

struct CanvasPadding {
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;

    friend bool operator==(const CanvasPadding&, const CanvasPadding&) = default;
};

// Nine placements of a block inside a rectangle, rows from the top.
enum class CanvasAlignment {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

// Something the layout passes call to size its own rectangle (the kit's fitters). On one
// node the passes call a group before a self-controller.
class ICanvasLayoutSelfController {
public:
    virtual ~ICanvasLayoutSelfController() = default;
    virtual void PlaceHorizontal() = 0;
    virtual void PlaceVertical() = 0;
};

// The base of layout groups: asked for its sizes (children before parents), then to place
// its children (parents before children), horizontally, then vertically, by CanvasLayout.
// Axis 0 is horizontal, 1 vertical.
class CanvasLayoutGroup : public CanvasBehaviour {
public:
    const CanvasPadding& padding() const { return padding_; }
    void set_padding(const CanvasPadding& value) { SetProperty(padding_, value); }
    CanvasAlignment childAlignment() const { return childAlignment_; }
    void set_childAlignment(CanvasAlignment value) { SetProperty(childAlignment_, value); }

    // The child rectangles that are active themselves and not marked to ignore layout, in
    // child order: gathered once per rebuild of the layout passes, and by each call outside one.
    const std::vector<RectTransform*>& layoutChildren();

    // The sizes the last sizes pass gave.
    float minWidth() const { return min_[0]; }
    float preferredWidth() const { return preferred_[0]; }
    float flexibleWidth() const { return flexible_[0]; }
    float minHeight() const { return min_[1]; }
    float preferredHeight() const { return preferred_[1]; }
    float flexibleHeight() const { return flexible_[1]; }

    // The passes, called by CanvasLayout.
    virtual void CalculateSizesHorizontal() = 0;
    virtual void CalculateSizesVertical() = 0;
    virtual void PlaceHorizontal() = 0;
    virtual void PlaceVertical() = 0;

    // Which properties of which children this group drives (cleared before each
    // horizontal placement).
    CanvasDrivenProperties& tracker() { return tracker_; }

    static void DescribeType(Reflect::Module& module);

protected:
    CanvasLayoutGroup() = default;

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnTransformChildrenChanged() override;
    bool RequiresRectTransform() const override { return true; }

    // Stores `value` and marks the layout for rebuild, only when it changed.
    template <typename T>
    void SetProperty(T& field, const T& value) {
        if (field == value) return;
        field = value;
        SetDirty();
    }
    void SetLayoutInput(int32_t axis, float min, float preferred, float flexible);
    // Where a block of `requiredSpaceWithoutPadding` starts on `axis`: the padding before
    // it plus the alignment's share of the free space.
    float StartOffset(int32_t axis, float requiredSpaceWithoutPadding);
    // Anchors the child at the top left ((0, 1) on both) and puts it `position` from the
    // left (axis 0) or top (axis 1) edge, `size` long on that axis. Inline: a group places
    // every child along both axes each pass, and most are where they belong already.
    void PlaceChildAlongAxis(RectTransform& child, int32_t axis, float position, float size) {
        const bool across = axis == 0;
        const Vector2& pivot = child.pivot();
        const float anchored = across ? position + size * pivot.x : -position - size * (1.0f - pivot.y);
        // A child already where it belongs is not placed again (exact compares: Vector2's own
        // equality forgives small moves).
        const Vector2& min = child.anchorMin();
        const Vector2& max = child.anchorMax();
        const bool same = min.x == 0.0f && min.y == 1.0f && max.x == 0.0f && max.y == 1.0f &&
                          (across ? child.sizeDelta().x : child.sizeDelta().y) == size &&
                          (across ? child.anchoredPosition().x : child.anchoredPosition().y) == anchored;
        if (!same) MoveChildAlongAxis(child, across, anchored, size);
        constexpr CanvasDrivenProperty anchors = CanvasDrivenProperty::AnchorMinX | CanvasDrivenProperty::AnchorMinY |
                                                 CanvasDrivenProperty::AnchorMaxX | CanvasDrivenProperty::AnchorMaxY;
        tracker_.Add(*this, child,
                     anchors | (across ? CanvasDrivenProperty::AnchoredPositionX | CanvasDrivenProperty::SizeDeltaX
                                       : CanvasDrivenProperty::AnchoredPositionY | CanvasDrivenProperty::SizeDeltaY));
    }
    // Marks this group's layout for rebuild (when it is active).
    void SetDirty();

private:
    // The write of PlaceChildAlongAxis, for a child that moves.
    static void MoveChildAlongAxis(RectTransform& child, bool across, float anchored, float size);

    CanvasPadding padding_;
    CanvasAlignment childAlignment_ = CanvasAlignment::UpperLeft;
    std::vector<RectTransform*> children_;
    uint64_t gatheredIn_ = 0;
    float min_[2] = {};
    float preferred_[2] = {};
    float flexible_[2] = {};
    CanvasDrivenProperties tracker_;
};

// The marker that keeps a child out of its group's layout.
class CanvasLayoutElement final : public CanvasBehaviour {
public:
    bool ignoreLayout() const { return ignoreLayout_; }
    void set_ignoreLayout(bool value);

    static void DescribeType(Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
    bool RequiresRectTransform() const override { return true; }

private:
    void MarkParent();

    bool ignoreLayout_ = false;
};

}  // namespace Engine
