/*
 * Turns drags into panel movement, then into a glide and a spring back. BeginDrag clears the
 * samples, Drag moves the content and records each move, and EndPress turns the recent ones into
 * momentum. LateUpdate spends that momentum while nothing is pressed, and hands over to a
 * WidgetPanelSpring once the content lies out of bounds. The content's box is cached in the
 * panel's space, so scrolling leaves it valid, while changed content needs a press, a reset or a
 * request to be measured again.
 */
#include "engine/widgets/widget_scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/vector4.h"
#include "engine/widgets/widget_events.h"
#include "engine/widgets/widget_math.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_panel_spring.h"
#include "engine/widgets/widget_root.h"
#include "engine/widgets/widget_world.h"

namespace Engine {

namespace {

// The offset that brings [low, high] inside [viewLow, viewHigh]: content larger than the view
// must cover it, smaller content must lie within it.
float Constrain(float low, float high, float viewLow, float viewHigh) {
    // With a view of [100, 300], content [150, 500] moves by -50 to close the gap at the low edge,
    // while content [50, 100] moves by 50 to come inside.
    if (high - low > viewHigh - viewLow) {
        if (low > viewLow) return viewLow - low;
        if (high < viewHigh) return viewHigh - high;
        return 0.0f;
    }
    if (low < viewLow) return viewLow - low;
    if (high > viewHigh) return viewHigh - high;
    return 0.0f;
}

}  // namespace

Vector2 WidgetScrollView::contentPivotOffset() const {
    const auto index = static_cast<int32_t>(contentPivot_);
    // The arithmetic takes pivots as numbered row by row from the top left, three to a row: 5
    // gives x = 1 and y = 0.5.
    return Vector2(static_cast<float>(index % 3) * 0.5f, 1.0f - static_cast<float>(index / 3) * 0.5f);
}

WidgetPanel* WidgetScrollView::panel() const { return GetComponent<WidgetPanel>(); }

const Bounds& WidgetScrollView::bounds() {
    if (!boundsValid_) {
        bounds_ = WidgetMath::RelativeBounds(transform(), transform(), false);
        boundsValid_ = true;
    }
    return bounds_;
}

void WidgetScrollView::View(Vector2& low, Vector2& high) const {
    const WidgetPanel* p = panel();
    if (p == nullptr) {
        low = high = Vector2();
        return;
    }
    // The clip region less its soft edges, where content shows fully.
    const Vector2 size = p->viewSize();
    // Without clipping the view is centred on the negated node position, which shifts against the
    // node just as the clip offset does, so the view stands still while the content scrolls.
    const Vector2 center = p->clipping() != WidgetPanel::Clipping::None
                               ? Vector2(p->clipRegion().x, p->clipRegion().y) + p->clipOffset()
                               : Vector2() - Vector2(transform().localPosition().x, transform().localPosition().y);
    low = center - size * 0.5f;
    high = center + size * 0.5f;
}

Vector3 WidgetScrollView::ConstrainOffset() {
    const Bounds& b = bounds();
    Vector2 low;
    Vector2 high;
    View(low, high);
    return Vector3(Constrain(b.min().x, b.max().x, low.x, high.x), Constrain(b.min().y, b.max().y, low.y, high.y),
                   0.0f);
}

void WidgetScrollView::MoveRelative(const Vector3& offset) {
    Transform& t = transform();
    t.set_localPosition(t.localPosition() + offset);
    if (WidgetPanel* p = panel()) p->set_clipOffset(p->clipOffset() - Vector2(offset.x, offset.y));
}

Vector3 WidgetScrollView::Movable(const Vector3& offset) const {
    return Vector3(canMoveHorizontally() ? offset.x : 0.0f, canMoveVertically() ? offset.y : 0.0f, 0.0f);
}

bool WidgetScrollView::Fits() {
    const Vector3 size = bounds().size();
    Vector2 low;
    Vector2 high;
    View(low, high);
    // An axis that cannot move counts as fitting, however large the content is along it.
    return (!canMoveHorizontally() || size.x <= high.x - low.x) && (!canMoveVertically() || size.y <= high.y - low.y);
}

void WidgetScrollView::StopSpring() {
    if (auto* spring = GetComponent<WidgetPanelSpring>()) spring->set_enabled(false);
}

void WidgetScrollView::ResetPosition() {
    boundsValid_ = false;
    const Bounds& b = bounds();
    Vector2 low;
    Vector2 high;
    View(low, high);
    const Vector2 pivot = contentPivotOffset();
    const Vector2 content(b.min().x + (b.max().x - b.min().x) * pivot.x, b.min().y + (b.max().y - b.min().y) * pivot.y);
    const Vector2 view(low.x + (high.x - low.x) * pivot.x, low.y + (high.y - low.y) * pivot.y);
    momentum_ = Vector3();
    // A spring left running would pull the node back to its old target after the move below.
    StopSpring();
    MoveRelative(Movable(Vector3(view.x - content.x, view.y - content.y, 0.0f)));
}

void WidgetScrollView::UpdateScrollBars(bool recalculateBounds) {
    if (recalculateBounds) boundsValid_ = false;
    bounds();
}

void WidgetScrollView::Press(bool pressed) {
    if (pressed) {
        pressed_ = true;
        momentum_ = Vector3();
        boundsValid_ = false;  // content may have changed since the last press
        StopSpring();
        return;
    }
    // EndPress clears dragging_, so it is read first; the event pass is told only when a drag was
    // really under way.
    const bool wasDragging = dragging_;
    EndPress();
    if (wasDragging) WidgetWorld::Current().events().DragReleased(*this);
}

void WidgetScrollView::BeginDrag() {
    pressed_ = true;
    dragging_ = true;
    sampleCount_ = 0;
    sampleNext_ = 0;
    dragStart_ = Time::unscaledTime();
    // Decided once for the whole drag, from the box cached since the last press, so content that
    // changes size midway does not start or stop following the pointer.
    blocked_ = disableDragIfFits_ && Fits();
}

void WidgetScrollView::Drag(Vector2 screenDelta) {
    if (!dragging_ || blocked_) return;
    const WidgetRoot* root = GetComponentInParent<WidgetRoot>();
    const float adjustment = root != nullptr ? root->pixelSizeAdjustment() : 1.0f;
    const Vector3 move = Movable(Vector3(screenDelta.x * adjustment, screenDelta.y * adjustment, 0.0f));
    if (move.x == 0.0f && move.y == 0.0f) return;
    Vector3 moved = move;
    if (restrictWithinPanel_) {
        const Vector3 before = ConstrainOffset();
        MoveRelative(move);
        const Vector3 after = ConstrainOffset();
        // What this move took past the bounds counts half: move back by half of it.
        Vector3 back;
        // Only growth of the overshoot is halved. From the edge, a move of 20 gives after.x = -20
        // and back.x = -10, so the content ends 10 past. A move back towards the view shrinks the
        // overshoot and is followed in full.
        if (std::abs(after.x) > std::abs(before.x))
            back.x = std::copysign((std::abs(after.x) - std::abs(before.x)) * 0.5f, after.x);
        if (std::abs(after.y) > std::abs(before.y))
            back.y = std::copysign((std::abs(after.y) - std::abs(before.y)) * 0.5f, after.y);
        if (back.x != 0.0f || back.y != 0.0f) MoveRelative(back);
        moved = move + back;
    } else {
        MoveRelative(move);
    }
    // The halved move is recorded, so the glide starts at the speed the content showed, not the
    // pointer's. Once the ring is full, the newest sample replaces the oldest.
    samples_[sampleNext_] = Sample{Time::unscaledTime(), moved};
    sampleNext_ = (sampleNext_ + 1) % kSamples;
    sampleCount_ = std::min(sampleCount_ + 1, kSamples);
}

void WidgetScrollView::EndPress() {
    pressed_ = false;
    if (!dragging_) return;
    dragging_ = false;
    // The glide starts at the average velocity of the drag's last moments.
    const float now = Time::unscaledTime();
    Vector3 sum;
    for (int32_t i = 0; i < sampleCount_; ++i) {
        // A sum needs no order, so the ring is read from slot 0. The small tolerance keeps out a
        // sample exactly one window old that rounding would let in.
        if (samples_[i].time > now - kMomentumWindow + 1e-5f) sum = sum + samples_[i].move;
    }
    // The sum is divided by the whole window, however little of it the samples cover: 30 units
    // give 300 per second. A pointer held still for longer than the window before release gives no
    // glide.
    momentum_ = blocked_ ? Vector3() : sum * (1.0f / kMomentumWindow);
    blocked_ = false;
}

void WidgetScrollView::OnDisable() {
    // With dragging_ cleared, later Drag calls do nothing and EndPress adds no momentum, until
    // another BeginDrag.
    pressed_ = false;
    dragging_ = false;
    momentum_ = Vector3();
}

void WidgetScrollView::LateUpdate() {
    // While pressed, overshooting content stays under the pointer; neither the glide nor a new
    // spring may move it.
    if (pressed_) return;
    const float delta = Time::unscaledDeltaTime();
    if (momentum_.x != 0.0f || momentum_.y != 0.0f || momentum_.z != 0.0f) {
        MoveRelative(Movable(momentum_ * delta));
        momentum_ = momentum_ * (1.0f - WidgetMath::SpringLerp(dampenStrength_, delta));
        // Damping alone only approaches zero, so a glide slower than one virtual pixel per second
        // is ended here.
        if (momentum_.magnitude() < 1.0f) momentum_ = Vector3();
    }
    if (!restrictWithinPanel_ || panel() == nullptr) return;
    const WidgetPanelSpring* spring = GetComponent<WidgetPanelSpring>();
    // A running spring keeps its target; starting it again each frame would serve nothing, as the
    // node is already on its way.
    if (spring != nullptr && spring->enabled()) return;
    const Vector3 offset = Movable(ConstrainOffset());
    if (std::abs(offset.x) < 0.01f && std::abs(offset.y) < 0.01f) return;  // the spring's own snap distance
    // A glide that crosses the bounds ends at once, or it would go on moving the node against the
    // spring.
    momentum_ = Vector3();
    WidgetPanelSpring::Begin(sceneNode(), transform().localPosition() + offset, kSpringBackStrength);
}

}  // namespace Engine
