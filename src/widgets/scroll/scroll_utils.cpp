/*
 * Reads, moves and computes scroll positions. To focus a target, CalculateTargetOffset maps it
 * into the view's space, CalculateScrollFocusPosition turns that into a scroll position, and
 * LerpScrollPosition can step towards it with SetScrollPosition applying each step. No state is
 * kept here between calls: it lives in the panel, its spring and the view. A view without a panel
 * reads as position zero, and writes meant for its panel are skipped.
 */
#include "widgets/scroll/scroll_utils.h"

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/widgets/widget_math.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_panel_spring.h"
#include "engine/widgets/widget_scroll_view.h"

namespace Corvel::Widgets::Scroll {

using Engine::Vector2;
using Engine::Vector3;

Vector2 ScrollUtils::GetScrollPosition(const Engine::WidgetScrollView& scrollView) {
    const Engine::WidgetPanel* panel = scrollView.panel();
    if (panel == nullptr) return {};
    const Vector2 offset = panel->clipOffset();
    // A locked axis reads 0 even if the panel's clip offset is not 0 there; the panel overload
    // below gives the offset unfiltered.
    return {scrollView.canMoveHorizontally() ? offset.x : 0.0f, scrollView.canMoveVertically() ? offset.y : 0.0f};
}

Vector2 ScrollUtils::GetScrollPosition(const Engine::WidgetPanel& panel) { return panel.clipOffset(); }

void ScrollUtils::SetScrollPosition(Engine::WidgetPanel& panel, const Vector2& position) {
    panel.set_clipOffset(position);
    // Must change together with the clip offset: a position of (120, 0) puts the node at (-120,
    // 0), so the content moves and the window stays. Any z the node had is replaced by 0.
    panel.transform().set_localPosition(Vector3(-position.x, -position.y, 0.0f));
}

void ScrollUtils::SetScrollPosition(Engine::WidgetScrollView& scrollView, const Vector2& position) {
    if (Engine::WidgetPanel* panel = scrollView.panel()) SetScrollPosition(*panel, position);
}

void ScrollUtils::StopSpringOn(Engine::WidgetPanel& panel, const Vector2& position) {
    if (auto* spring = panel.GetComponent<Engine::WidgetPanelSpring>()) {
        spring->target = Vector3(position.x, position.y, 0.0f);
        spring->set_enabled(false);
    }
}

void ScrollUtils::StopSpringOn(Engine::WidgetScrollView& scrollView, const Vector2& position) {
    // Momentum belongs to the view, so it is cleared even when there is no panel to look for a
    // spring on.
    scrollView.set_momentum(Vector3());
    if (Engine::WidgetPanel* panel = scrollView.panel()) StopSpringOn(*panel, position);
}

Vector3 ScrollUtils::GetViewportCenter(const Engine::WidgetScrollView& scrollView) {
    const Vector2 position = GetScrollPosition(scrollView);
    return scrollView.transform().TransformPoint(Vector3(position.x, position.y, 0.0f));
}

// Looks only at the node's own active flag, so an inactive parent does not rule the child out.
bool ScrollUtils::CanUseScrollChild(const Engine::Transform& child) { return child.sceneNode().activeSelf(); }

Engine::Transform* ScrollUtils::GetClosestContentItem(const Engine::WidgetScrollView* scrollView,
                                                      const Engine::Transform* content) {
    if (scrollView == nullptr || content == nullptr) return nullptr;
    // World space, to match the children's world positions compared with it below.
    const Vector3 center = GetViewportCenter(*scrollView);
    Engine::Transform* best = nullptr;
    float bestDistance = 0.0f;
    for (int32_t i = 0; i < content->childCount(); ++i) {
        Engine::Transform& child = content->GetChild(i);
        if (!CanUseScrollChild(child)) continue;
        // Squared distances order the same as real ones and need no square root. They include z,
        // so a child set deeper counts as farther away.
        const float distance = (child.position() - center).sqrMagnitude();
        // Strictly nearer: the first in child order keeps a tie.
        if (best == nullptr || distance < bestDistance) {
            best = &child;
            bestDistance = distance;
        }
    }
    return best;
}

Vector2 ScrollUtils::CalculateTargetOffset(const Engine::WidgetScrollView& scrollView, const Engine::Transform& target,
                                           const Vector2& targetPivot) {
    (void)targetPivot;
    // The result is in the same space as the clip offset, which lets it serve directly as the
    // offset of CalculateScrollFocusPosition.
    const Vector3 p = scrollView.transform().InverseTransformPoint(target.position());
    return {p.x, p.y};
}

Vector2 ScrollUtils::CalculateScrollFocusPosition(const Engine::WidgetScrollView& scrollView, const Vector2& offset,
                                                  const Vector2& scrollPivot) {
    const Engine::WidgetPanel* panel = scrollView.panel();
    const float width = panel != nullptr ? panel->width() : 0.0f;
    const float height = panel != nullptr ? panel->height() : 0.0f;
    const Vector2 soft = panel != nullptr ? panel->clipSoftness() : Vector2();
    // The pivot term runs from -1 to 1 times the half window less its softness. With width 400 and
    // softness 10, pivot 0.5 adds nothing and pivot 1 adds 190. Without a panel the sizes are 0
    // and the offset passes through unchanged.
    return {
        scrollView.canMoveHorizontally() ? offset.x + (2.0f * scrollPivot.x - 1.0f) * (width / 2.0f - soft.x) : 0.0f,
        scrollView.canMoveVertically() ? offset.y + (2.0f * scrollPivot.y - 1.0f) * (height / 2.0f - soft.y) : 0.0f};
}

Vector2 ScrollUtils::CalculateScrollFocusPosition(const Engine::WidgetScrollView& scrollView,
                                                  const Engine::Transform& target) {
    return CalculateScrollFocusPosition(scrollView, target, Vector2(), scrollView.contentPivotOffset());
}

Vector2 ScrollUtils::CalculateScrollFocusPosition(const Engine::WidgetScrollView& scrollView,
                                                  const Engine::Transform& target, const Vector2& targetPivot,
                                                  const Vector2& scrollPivot) {
    return CalculateScrollFocusPosition(scrollView, CalculateTargetOffset(scrollView, target, targetPivot),
                                        scrollPivot);
}

Vector2 ScrollUtils::LerpScrollPosition(const Vector2& from, const Vector2& to, float autoFocusSpeed, float deltaTime) {
    // The clamp keeps a long frame from overshooting the goal. With a factor of 0.25, going from 0
    // to 100 gives 25, then 43.75 on the next call; a factor of 1 lands on the goal at once.
    const float t = Engine::Mathf::Clamp01(Engine::WidgetMath::SpringLerp(autoFocusSpeed, deltaTime));
    return from + (to - from) * t;
}

}  // namespace Corvel::Widgets::Scroll
