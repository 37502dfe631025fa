/*
 * Settles on each update which item has the focus, then eases the scroll position until that
 * item's centre meets the viewport's centre. A custom target takes precedence over the nearest
 * content item; arriving, a drag start or ClearFocusTarget drops it. A drag pauses the easing but
 * not the choice of item, so the change event can still fire during one. UpdateFocusTarget has to
 * run before MoveToTarget, which reads only focusTarget.
 */
#include "widgets/canvas_ui/scroll/scroll_focus.h"

#include <cmath>

#include "engine/core/component_factory.h"
#include "engine/core/time.h"
#include "utility/values/vector2_utils.h"
#include "widgets/canvas_ui/scroll/scroll_utils.h"

namespace Corvel::CanvasUI::Scroll {

bool ScrollFocus::IsScrollEnd(float difference) const { return endStepSize >= std::abs(difference); }

bool ScrollFocus::UpdateFocusTarget() {
    Engine::RectTransform* next = customFocusTarget.get();
    if (next == nullptr) {
        if (Engine::CanvasScrollRect* rect = scrollRect.get()) {
            next = ScrollUtils::GetClosestContentItem(*rect);
        }
    }
    // An unchanged target, null after null included, raises no event.
    if (next == focusTarget.get()) {
        return true;
    }
    // Stored before the event so that handlers already see the new target.
    focusTarget = next;
    // A handler may destroy this component.
    const Engine::Ref<ScrollFocus> alive(this);
    onFocusTargetChanged.Invoke();
    return alive.get() != nullptr;
}

bool ScrollFocus::PassesBorders() const {
    if (!disableAfterBorders || customFocusTarget.get() != nullptr) {
        return true;
    }
    // There is no null check here: the caller must have made sure that scrollRect is set.
    const Engine::CanvasScrollRect& rect = *scrollRect.get();
    const Engine::Vector2 position = rect.normalizedPosition();
    // Leaves endStepSize pixels of slack at both ends: 1 pixel over 200 pixels of travel allows
    // -0.005 to 1.005.
    const Engine::Vector2 margin = ScrollUtils::ToNormalizedPosition(rect, {endStepSize, endStepSize});
    return position.x >= -margin.x && position.x <= 1.0f + margin.x && position.y >= -margin.y &&
           position.y <= 1.0f + margin.y;
}

void ScrollFocus::MoveToTarget(bool immediate) {
    Engine::CanvasScrollRect* rect = scrollRect.get();
    Engine::RectTransform* target = focusTarget.get();
    if (rect == nullptr || target == nullptr) {
        return;
    }
    Engine::Vector2 difference = ScrollUtils::CalculateScrollFocusDifference(*rect, *target);
    if (immediate || IsScrollEnd(difference)) {
        // Arrived: the whole rest at once, and the nearest item leads again.
        customFocusTarget = nullptr;
    } else {
        difference = ScrollUtils::LerpFocusDifference(difference, autoFocusSpeed, Engine::Time::unscaledDeltaTime());
    }
    // The difference is viewport minus target, hence the subtraction: a target 50 pixels right of
    // the centre gives -50, which over 200 pixels of travel would take 0.4 to 0.65.
    const Engine::Vector2 current = rect->normalizedPosition();
    const Engine::Vector2 next =
        ScrollUtils::ClampPosition(*rect, current - ScrollUtils::ToNormalizedPosition(*rect, difference));
    if (!Utils::Vector2Utils::Approximately(next, current)) {
        rect->set_normalizedPosition(next);
    }
}

void ScrollFocus::Update() {
    if (scrollRect.get() == nullptr) {
        return;
    }
    // After a false result this object is gone, so no member may be touched.
    if (!UpdateFocusTarget()) {
        return;
    }
    if (!isScrolling && focusTarget.get() != nullptr && PassesBorders()) {
        MoveToTarget(false);
    }
}

void ScrollFocus::SetFocusTarget(Engine::RectTransform* target, bool immediate) {
    customFocusTarget = target;
    if (!UpdateFocusTarget()) {
        return;
    }
    // A null target has just fallen back to the nearest item, which is left for Update to ease in.
    if (immediate && target != nullptr) {
        MoveToTarget(true);
    }
}

void ScrollFocus::ClearFocusTarget() {
    customFocusTarget = nullptr;
    // The result can be dropped, as no member is used afterwards.
    UpdateFocusTarget();
}

void ScrollFocus::OnDragStart(Engine::CanvasPointerEvent&) {
    isScrolling = true;
    customFocusTarget = nullptr;
}

void ScrollFocus::OnDragEnd(Engine::CanvasPointerEvent&) { isScrolling = false; }

void ScrollFocus::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ScrollFocus>(module, "Corvel.CanvasUI.Scroll.ScrollFocus")
        .Base<Engine::Behaviour>()
        .Field("scrollRect", &ScrollFocus::scrollRect)
        .Field("autoFocusSpeed", &ScrollFocus::autoFocusSpeed)
        .Field("endStepSize", &ScrollFocus::endStepSize)
        .Field("disableAfterBorders", &ScrollFocus::disableAfterBorders);
}

}  // namespace Corvel::CanvasUI::Scroll
