/*
 * Moves a scroll view to a given panel position and answers the size questions that go with it.
 * SetPanelFocus does the work in a fixed order: stop the momentum, align to the pivot, limit by
 * the content box through UseBounds, give up on content that CanScroll rejects, zero the locked
 * axes, then either start the spring or place the panel directly. CalcDepth stands apart and turns
 * a z distance into a whole depth number.
 */
#include "widgets/scroll/widget_utils.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/math/vector2.h"
#include "engine/widgets/widget_math.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_panel_spring.h"
#include "engine/widgets/widget_scroll_view.h"

namespace Corvel::Widgets {

using Engine::Vector2;
using Engine::Vector3;

void WidgetUtils::SetPanelFocus(Engine::WidgetScrollView& scrollView, bool immediate, Vector3 offset, bool useBounds,
                                bool usePivot) {
    // Cleared first, so that leftover drag speed does not carry the view away from the new focus.
    scrollView.set_momentum(Vector3());
    Engine::WidgetPanel* panel = scrollView.panel();
    if (panel == nullptr) return;
    const Vector2 soft = panel->clipSoftness();
    if (usePivot) {
        const Vector2 k = scrollView.contentPivotOffset();
        offset.x += (2.0f * k.x - 1.0f) * (panel->width() / 2.0f - soft.x);
        offset.y += (2.0f * k.y - 1.0f) * (panel->height() / 2.0f - soft.y);
    }
    if (useBounds) {
        const Engine::Bounds box =
            Engine::WidgetMath::RelativeBounds(scrollView.transform(), scrollView.transform(), false, false);
        offset = UseBounds(scrollView, box, offset);
        // This way out ignores both the offset and `immediate`. With neither setting on, content
        // that fits still goes on with the offset limited above.
        if ((usePivot || scrollView.disableDragIfFits()) && !CanScroll(scrollView, box)) {
            scrollView.ResetPosition();
            return;
        }
    }
    // Done last because the pivot and bounds steps write both axes. A locked axis goes to 0, not
    // to its current value.
    if (!scrollView.canMoveHorizontally()) offset.x = 0.0f;
    if (!scrollView.canMoveVertically()) offset.y = 0.0f;
    Engine::SceneNode& node = panel->sceneNode();
    if (!immediate) {
        Engine::WidgetPanelSpring::Begin(node, offset, kFocusStrength);
        return;
    }
    // A spring left running from an earlier eased focus would go on moving the panel after it is
    // placed here, so it is switched off.
    if (Engine::WidgetPanelSpring* spring = node.GetComponent<Engine::WidgetPanelSpring>()) {
        spring->target = offset;
        spring->set_enabled(false);
    }
    panel->set_clipOffset(Vector2(-offset.x, -offset.y));
    node.transform().set_localPosition(offset);
    // Comes after both position writes, so the bars reflect the new place.
    scrollView.UpdateScrollBars(false);
}

void WidgetUtils::SetPanelFocus(Engine::WidgetPanel& panel, bool immediate, const Vector3& offset, bool useBounds) {
    // The view is looked up on the panel's own node.
    if (auto* view = panel.GetComponent<Engine::WidgetScrollView>())
        SetPanelFocus(*view, immediate, offset, useBounds, false);
}

Vector3 WidgetUtils::UseBounds(const Engine::WidgetScrollView& scrollView, const Engine::Bounds& box,
                               const Vector3& offset) {
    const Engine::WidgetPanel* panel = scrollView.panel();
    const Vector2 view = panel != nullptr ? panel->viewSize() : Vector2();
    const Vector2 soft = panel != nullptr ? panel->clipSoftness() : Vector2();
    const Vector3 c = box.center;
    const Vector3 s = box.size();
    // Never below 0, since std::clamp needs its low end not to exceed its high end. A box 1000
    // wide in a view 400 wide with softness 10 gives 620, so the centred offset may run from -310
    // to 310.
    const Vector2 limit(std::max(s.x - view.x + 2.0f * soft.x, 0.0f), std::max(s.y - view.y + 2.0f * soft.y, 0.0f));
    // The box centre is added before the clamp and taken off after. When the limit is 0 the result
    // is minus the centre whatever was asked, which centres small content. The z passes through.
    return {std::clamp(offset.x + c.x, -limit.x / 2.0f, limit.x / 2.0f) - c.x,
            std::clamp(offset.y + c.y, -limit.y / 2.0f, limit.y / 2.0f) - c.y, offset.z};
}

bool WidgetUtils::CanScroll(const Engine::WidgetScrollView& scrollView, const Engine::Bounds& box) {
    const Engine::WidgetPanel* panel = scrollView.panel();
    const Vector2 view = panel != nullptr ? panel->viewSize() : Vector2();
    const Vector3 s = box.size();
    // Softness is not counted here, and a box exactly as large as the view does not scroll.
    return (s.x > view.x && scrollView.canMoveHorizontally()) || (s.y > view.y && scrollView.canMoveVertically());
}

int32_t WidgetUtils::CalcDepth(const Engine::Transform& target, const Engine::Transform& root, float ratioDepth) {
    const float scale = root.localScale().z;
    if (scale == 0.0f) return 0;
    // A root z of 0, target z of -2, scale of 0.5 and ratio of 10 give 40.
    const float value = (root.position().z - target.position().z) / scale * ratioDepth;
    // Must come before the clamp, which would let not-a-number through to the conversion.
    if (std::isnan(value)) return 0;
    // Saturated: an unchecked conversion of an out-of-range float is undefined.
    const double truncated = std::trunc(static_cast<double>(value));
    // The limits are compared as doubles because a float cannot hold the largest int32 exactly.
    return static_cast<int32_t>(std::clamp(truncated, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                           static_cast<double>(std::numeric_limits<int32_t>::max())));
}

}  // namespace Corvel::Widgets
