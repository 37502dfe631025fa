/*
 * Moves the content by its anchored position in answer to drags, leftover velocity and normalised
 * positions. Bounds measures viewport and content in one space, Offset turns that into the
 * correction needed, and MoveContent makes the write and raises onValueChanged. A drag records its
 * starting points, and each drag event places the content relative to them. LateUpdate samples the
 * velocity while dragging, and after the release uses it to glide or settle.
 */
#include "engine/canvas/canvas_scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/canvas/canvas.h"
#include "engine/core/frame_time.h"
#include "engine/core/player_context.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/math/mathf.h"

namespace Engine {

namespace {

// How far an elastic pull goes for `overStretching` past the end: less and less the further.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    // Nears viewSize but does not reach it: 100 past the end of a view of 200 gives (1 - 1 /
    // 1.275) * 200, about 43.
    const float pulled = (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize;
    return overStretching < 0.0f ? -pulled : pulled;
}

}  // namespace

RectTransform& CanvasScrollRect::View() const { return viewport_ ? *viewport_ : rectTransform(); }

float CanvasScrollRect::ScaleFactor() const {
    const Canvas* canvas = this->canvas();
    const float factor = canvas != nullptr ? canvas->rootCanvas()->scaleFactor() : 1.0f;
    // OnDrag divides by this, so zero or less falls back to 1.
    return factor > 0.0f ? factor : 1.0f;
}

void CanvasScrollRect::Bounds(Rect& view, Rect& contentBounds) const {
    const RectTransform& viewRect = View();
    view = viewRect.rect();
    const RectTransform* content = content_.get();
    if (content == nullptr) {
        // Equal rectangles leave nothing hidden and nothing to correct.
        contentBounds = view;
        return;
    }
    const Rect local = content->rect();
    const Matrix4x4 toWorld = content->localToWorldMatrix();
    float x0 = std::numeric_limits<float>::infinity();
    float y0 = x0;
    float x1 = -x0;
    float y1 = -x0;
    const Vector3 corners[4] = {Vector3(local.xMin(), local.yMin(), 0), Vector3(local.xMin(), local.yMax(), 0),
                                Vector3(local.xMax(), local.yMax(), 0), Vector3(local.xMax(), local.yMin(), 0)};
    // Content may be scaled or rotated against the viewport, so all four corners are carried over
    // and the box around them is taken.
    for (const Vector3& corner : corners) {
        const Vector3 p = viewRect.InverseTransformPoint(toWorld.MultiplyPoint3x4(corner));
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    const Vector2 pivot = content->pivot();
    const float excessX = view.width - (x1 - x0);
    const float excessY = view.height - (y1 - y0);
    // Content 120 wide in a view of 200 has an excess of 80; with pivot x 0 all of it goes to the
    // right, so the content rests at the left. Afterwards the bounds are no smaller than the view,
    // and a correction at one end opens no gap at the other.
    if (excessX > 0.0f) {
        x0 -= excessX * pivot.x;
        x1 += excessX * (1.0f - pivot.x);
    }
    if (excessY > 0.0f) {
        y0 -= excessY * pivot.y;
        y1 += excessY * (1.0f - pivot.y);
    }
    contentBounds = Rect::MinMaxRect(x0, y0, x1, y1);
}

Vector2 CanvasScrollRect::Offset(const Vector2& delta) const {
    Vector2 offset;
    if (movementType_ == CanvasMovementType::Unrestricted) return offset;
    Rect view;
    Rect bounds;
    Bounds(view, bounds);
    const bool axes[2] = {horizontal_, vertical_};
    for (int32_t a = 0; a < 2; ++a) {
        if (!axes[a]) continue;
        const float min = (a == 0 ? bounds.xMin() : bounds.yMin()) + delta[a];
        const float max = (a == 0 ? bounds.xMax() : bounds.yMax()) + delta[a];
        const float minOffset = (a == 0 ? view.xMin() : view.yMin()) - min;
        const float maxOffset = (a == 0 ? view.xMax() : view.yMax()) - max;
        // View 0 to 200, bounds -50 to 350: a delta of 80 puts the low edge at 30, so the offset
        // is -30; a delta of -200 puts the high edge at 150, so it is 50. The small tolerance
        // keeps rounding from counting as out of bounds.
        if (minOffset < -0.001f) {
            offset[a] = minOffset;
        } else if (maxOffset > 0.001f) {
            offset[a] = maxOffset;
        }
    }
    return offset;
}

float CanvasScrollRect::NormalizedOn(int32_t axis) const {
    Rect view;
    Rect bounds;
    Bounds(view, bounds);
    const float hidden = axis == 0 ? bounds.width - view.width : bounds.height - view.height;
    if (hidden <= 0.0f) return 0.0f;
    // View 0 to 200 and bounds -50 to 350 hide 200, giving 50 / 200 = 0.25. Not clamped, so
    // content pulled past an end reads below 0 or above 1.
    return axis == 0 ? (view.xMin() - bounds.xMin()) / hidden : (view.yMin() - bounds.yMin()) / hidden;
}

Vector2 CanvasScrollRect::normalizedPosition() const { return Vector2(NormalizedOn(0), NormalizedOn(1)); }

void CanvasScrollRect::set_normalizedPosition(const Vector2& value) {
    // Each axis moves on its own, so listeners may be called twice, the first time with only x
    // changed.
    SetNormalizedOn(0, value.x);
    SetNormalizedOn(1, value.y);
}

void CanvasScrollRect::SetNormalizedOn(int32_t axis, float value) {
    RectTransform* content = content_.get();
    if (content == nullptr) return;
    Rect view;
    Rect bounds;
    Bounds(view, bounds);
    const float hidden = axis == 0 ? bounds.width - view.width : bounds.height - view.height;
    const float min = axis == 0 ? bounds.xMin() : bounds.yMin();
    // The inverse of NormalizedOn: 0.25 of 200 hidden puts the content's low edge 50 below the
    // view's. With nothing hidden, the value has no effect and the low edges are lined up.
    const float wanted = (axis == 0 ? view.xMin() : view.yMin()) - value * std::max(hidden, 0.0f);
    Vector2 position = content->anchoredPosition();
    position[axis] += wanted - min;
    MoveContent(position);
}

void CanvasScrollRect::MoveContent(Vector2 position) {
    RectTransform* content = content_.get();
    if (content == nullptr) return;
    const Vector2 before = content->anchoredPosition();
    if (!horizontal_) position.x = before.x;
    if (!vertical_) position.y = before.y;
    // Listeners hear only of real moves; a change on a switched-off axis alone ends here.
    if (position.x == before.x && position.y == before.y) return;
    content->set_anchoredPosition(position);
    onValueChanged.Invoke(normalizedPosition());
}

void CanvasScrollRect::OnDragStart(CanvasPointerEvent& event) {
    if (event.button != 0 || !IsActive() || content_.get() == nullptr) return;
    dragging_ = true;
    velocity_ = Vector2();
    pointerStart_ = event.pressPosition;  // the way to the drag threshold counts too
    contentStart_ = content_->anchoredPosition();
}

void CanvasScrollRect::OnDrag(CanvasPointerEvent& event) {
    if (!dragging_ || content_.get() == nullptr) return;
    // Measured from the start of the drag, not added up per event, so earlier corrections do not
    // accumulate. At scale factor 1.5, 30 pixels are 20 units.
    Vector2 position = contentStart_ + (event.position - pointerStart_) / ScaleFactor();
    // A switched-off axis gets the present position, so it adds no delta to the bounds test below.
    if (!horizontal_) position.x = content_->anchoredPosition().x;
    if (!vertical_) position.y = content_->anchoredPosition().y;
    const Vector2 offset = Offset(position - content_->anchoredPosition());
    // Goes to the nearest end first; Elastic then gives part of the overshoot back. An offset of
    // -100 in a view of 200 ends about 43 past the end.
    position += offset;
    if (movementType_ == CanvasMovementType::Elastic) {
        Rect view;
        Rect bounds;
        Bounds(view, bounds);
        if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, view.width);
        if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, view.height);
    }
    MoveContent(position);
}

void CanvasScrollRect::OnDragEnd(CanvasPointerEvent& event) {
    if (event.button != 0) return;
    // The velocity stays, for LateUpdate to carry on with.
    dragging_ = false;
}

void CanvasScrollRect::OnDisable() {
    CanvasBehaviour::OnDisable();
    dragging_ = false;
    velocity_ = Vector2();
    // Keeps the first velocity sample after enabling again from spanning the time switched off.
    hasPrevious_ = false;
}

void CanvasScrollRect::LateUpdate() {
    RectTransform* content = content_.get();
    if (content == nullptr) return;
    const auto dt = static_cast<float>(sceneNode().context().time().unscaledDeltaTime());
    // The velocity sample below divides by dt.
    if (dt <= 0.0f) return;
    const Vector2 offset = Offset(Vector2());
    // While dragging, OnDrag alone places the content.
    if (!dragging_ && (offset.x != 0.0f || offset.y != 0.0f || velocity_.x != 0.0f || velocity_.y != 0.0f)) {
        Vector2 position = content->anchoredPosition();
        for (int32_t a = 0; a < 2; ++a) {
            if (movementType_ == CanvasMovementType::Elastic && offset[a] != 0.0f) {
                float speed = velocity_[a];
                // The target is the nearest end, and the damping carries its speed in velocity_
                // from frame to frame.
                position[a] = Mathf::SmoothDamp(position[a], position[a] + offset[a], speed, elasticity_,
                                                std::numeric_limits<float>::infinity(), dt);
                if (std::fabs(speed) < 1.0f) speed = 0.0f;
                velocity_[a] = speed;
            } else if (inertia_) {
                // The power makes the loss independent of frame rate: at 0.1, half a second keeps
                // about 0.32, and two such steps keep 0.1.
                velocity_[a] *= std::pow(deceleration_, dt);
                if (std::fabs(velocity_[a]) < 1.0f) velocity_[a] = 0.0f;
                position[a] += velocity_[a] * dt;
            } else {
                velocity_[a] = 0.0f;
            }
        }
        if (movementType_ == CanvasMovementType::Clamped) {
            // Tests the position after the glide, and stops an axis that hit its end. Content
            // already out of bounds with no velocity is brought back here too.
            const Vector2 back = Offset(position - content->anchoredPosition());
            position += back;
            for (int32_t a = 0; a < 2; ++a) {
                if (back[a] != 0.0f) velocity_[a] = 0.0f;
            }
        }
        MoveContent(position);
    }
    // Read again, because MoveContent may have held an axis back.
    const Vector2 now = content->anchoredPosition();
    if (dragging_ && inertia_ && hasPrevious_) {
        const Vector2 moved = (now - previous_) / dt;
        // Blends towards the measured speed: a dt of 0.02 takes 20% of the difference, 0.1 or more
        // takes all of it. Holding the pointer still before release therefore lets the velocity
        // fade.
        velocity_ = velocity_ + (moved - velocity_) * std::min(dt * 10.0f, 1.0f);
    }
    previous_ = now;
    hasPrevious_ = true;
}

}  // namespace Engine
