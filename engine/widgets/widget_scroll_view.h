#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/math/bounds.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/widgets/widget.h"

namespace Engine {

class WidgetPanel;

// Scrolls the content of a clipping panel (the widgets below the panel's node, this
// component's node) under a fixed window. A drag that starts on a collider below it moves the
// panel's node by the drag in virtual pixels on the movable axes and its clip offset by the
// opposite, so the window stays where it is (the node's local position is the negated clip
// offset). After a release the content glides on and slows; past its bounds it springs back.
class WidgetScrollView : public Behaviour {
public:
    enum class Movement : int32_t { Horizontal, Vertical, Unrestricted };
    static constexpr float kSpringBackStrength = 12.0f;
    // The glide takes the drag's average velocity over this much unscaled time.
    static constexpr float kMomentumWindow = 0.1f;

    Movement movement() const { return movement_; }
    void set_movement(Movement value) { movement_ = value; }
    bool canMoveHorizontally() const { return movement_ != Movement::Vertical; }
    bool canMoveVertically() const { return movement_ != Movement::Horizontal; }
    // Content past its bounds follows a drag at half speed and springs back after it.
    bool restrictWithinPanel() const { return restrictWithinPanel_; }
    void set_restrictWithinPanel(bool value) { restrictWithinPanel_ = value; }
    // Content that fits the view on its movable axes is not dragged.
    bool disableDragIfFits() const { return disableDragIfFits_; }
    void set_disableDragIfFits(bool value) { disableDragIfFits_ = value; }
    Widget::Pivot contentPivot() const { return contentPivot_; }
    void set_contentPivot(Widget::Pivot value) { contentPivot_ = value; }
    // The content pivot as x from 0 (left) to 1 (right), y from 0 (bottom) to 1 (top).
    Vector2 contentPivotOffset() const;
    // Virtual pixels per second; setting 0 stops a glide.
    const Vector3& momentum() const { return momentum_; }
    void set_momentum(const Vector3& value) { momentum_ = value; }
    float dampenStrength() const { return dampenStrength_; }
    void set_dampenStrength(float value) { dampenStrength_ = value; }

    bool isDragging() const { return dragging_; }
    // The panel on this node, or null.
    WidgetPanel* panel() const;
    // The content's box in the panel's space, worked out on first use and when asked.
    const Bounds& bounds();

    // Places the content's point at the content pivot on the view's same point (on the movable
    // axes), and stops any glide or spring.
    void ResetPosition();
    // No scroll bars are built; this refreshes the cached bounds when asked.
    void UpdateScrollBars(bool recalculateBounds);
    // True begins a press: the glide and any spring stop. False ends it as a release does;
    // during a drag the drag ends (the pointer dragging it gets its drag end).
    void Press(bool pressed);

    // The pointer pass's side.
    void BeginDrag();
    void Drag(Vector2 screenDelta);
    void EndPress();

    // How far (panel space) the content must move to lie inside the view; 0 where it does.
    Vector3 ConstrainOffset();
    // Moves the content by `offset` in the panel's space: the node by it, the clip offset by
    // its opposite.
    void MoveRelative(const Vector3& offset);

    static void DescribeType(Reflect::Module& module);

protected:
    void OnDisable() override;
    void LateUpdate() override;

private:
    // The view region in the panel's space, as (min, max).
    void View(Vector2& low, Vector2& high) const;
    bool Fits();
    Vector3 Movable(const Vector3& offset) const;
    void StopSpring();

    Movement movement_ = Movement::Horizontal;
    bool restrictWithinPanel_ = true;
    bool disableDragIfFits_ = false;
    Widget::Pivot contentPivot_ = Widget::Pivot::TopLeft;
    Vector3 momentum_;
    float dampenStrength_ = 8.0f;

    Bounds bounds_;
    bool boundsValid_ = false;
    bool pressed_ = false;
    bool dragging_ = false;
    bool blocked_ = false;  // this drag moves nothing (disableDragIfFits)
    // The drag's moves over the last moments, for the glide's velocity: a ring of samples.
    struct Sample {
        float time;
        Vector3 move;
    };
    static constexpr int32_t kSamples = 32;
    Sample samples_[kSamples] = {};
    int32_t sampleCount_ = 0;
    int32_t sampleNext_ = 0;
    float dragStart_ = 0.0f;
};

}  // namespace Engine
