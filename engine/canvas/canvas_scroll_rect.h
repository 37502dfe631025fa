#pragma once

#include "engine/canvas/canvas_behaviour.h"
#include "engine/canvas/canvas_pointer_event.h"
#include "engine/core/rect_transform.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"

namespace Engine {

enum class CanvasMovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

// Moves `content` inside `viewport` (its own rectangle when none) when dragged, on the
// switched-on axes, in canvas units (the screen delta ÷ the canvas's scale factor). After a
// release the content keeps its velocity (with inertia, losing all but `deceleration` of
// it per second) and settles by the movement type: Clamped never leaves the bounds, Elastic
// may and is pulled back over about `elasticity` seconds. Runs on unscaled time.
//
// The normalised position is the content's travel within the viewport, 0 to 1 per axis
// (vertically 1 is the top); an axis whose content is not larger than the viewport reads 0.
class CanvasScrollRect final : public CanvasBehaviour,
                               public ICanvasDragStartHandler,
                               public ICanvasDragHandler,
                               public ICanvasDragEndHandler {
public:
    Event<Vector2> onValueChanged;

    RectTransform* content() const { return content_.get(); }
    void set_content(RectTransform* value) { content_ = value; }
    RectTransform* viewport() const { return viewport_.get(); }
    void set_viewport(RectTransform* value) { viewport_ = value; }
    bool horizontal() const { return horizontal_; }
    void set_horizontal(bool value) { horizontal_ = value; }
    bool vertical() const { return vertical_; }
    void set_vertical(bool value) { vertical_ = value; }
    CanvasMovementType movementType() const { return movementType_; }
    void set_movementType(CanvasMovementType value) { movementType_ = value; }
    float elasticity() const { return elasticity_; }
    void set_elasticity(float value) { elasticity_ = value; }
    bool inertia() const { return inertia_; }
    void set_inertia(bool value) { inertia_ = value; }
    float deceleration() const { return deceleration_; }
    void set_deceleration(float value) { deceleration_ = value; }
    const Vector2& velocity() const { return velocity_; }
    void set_velocity(const Vector2& value) { velocity_ = value; }
    void StopMovement() { velocity_ = Vector2(); }

    Vector2 normalizedPosition() const;
    void set_normalizedPosition(const Vector2& value);
    float horizontalNormalizedPosition() const { return NormalizedOn(0); }
    void set_horizontalNormalizedPosition(float value) { SetNormalizedOn(0, value); }
    float verticalNormalizedPosition() const { return NormalizedOn(1); }
    void set_verticalNormalizedPosition(float value) { SetNormalizedOn(1, value); }

    void OnDragStart(CanvasPointerEvent& event) override;
    void OnDrag(CanvasPointerEvent& event) override;
    void OnDragEnd(CanvasPointerEvent& event) override;

    static void DescribeType(Reflect::Module& module);

protected:
    void LateUpdate() override;
    void OnDisable() override;
    bool RequiresRectTransform() const override { return true; }

private:
    RectTransform& View() const;
    // The viewport's rectangle and the content's bounds, in the viewport's space; the
    // content's grown to the viewport's size around its pivot where it is smaller.
    void Bounds(Rect& view, Rect& content) const;
    // How far the content, moved by `delta`, must move back to lie in bounds.
    Vector2 Offset(const Vector2& delta) const;
    float NormalizedOn(int32_t axis) const;
    void SetNormalizedOn(int32_t axis, float value);
    void MoveContent(Vector2 position);
    float ScaleFactor() const;

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    CanvasMovementType movementType_ = CanvasMovementType::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float deceleration_ = 0.1f;
    Vector2 velocity_;
    bool dragging_ = false;
    Vector2 pointerStart_;
    Vector2 contentStart_;
    Vector2 previous_;
    bool hasPrevious_ = false;
};

}  // namespace Engine
