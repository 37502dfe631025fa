#pragma once

#include "engine/canvas/canvas_scroll_rect.h"
#include "engine/core/rect_transform.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace Corvel::CanvasUI::Scroll {

// Conversions between content offsets, focus differences and normalised positions of a
// scroll rectangle, and the spring step the scrolling components share. The callers pass
// unscaled time, so scrolling goes on while the game is paused.
class ScrollUtils {
public:
    ScrollUtils() = delete;

    // Content pixels within which two positions count as the same.
    static constexpr float kNearPixels = 10.0f;
    // The longest stretch one spring step covers, in milliseconds.
    static constexpr int kMaxSpringSteps = 1000;

    // The share of the way a spring of `strength` covers in `deltaTime` seconds: one step
    // per millisecond (rounded half to even, at most 1000), each taking strength × 0.001 of
    // what is left. Stepped on purpose so that results match the step count exactly.
    static float SpringLerp(float strength, float deltaTime);
    static Engine::Vector2 LerpFocusDifference(const Engine::Vector2& difference, float speed, float deltaTime);
    // Both components within 0 .. 1, unless the movement is Unrestricted.
    static Engine::Vector2 ClampPosition(const Engine::CanvasScrollRect& scrollRect,
                                         const Engine::Vector2& normalizedPosition);
    // Pixels as a normalised delta over the scroll rectangle's own rectangle. An axis whose
    // content is not larger than the rectangle has no travel and gives 0 (a quotient by zero
    // or of the wrong sign would move the content out of sight).
    static Engine::Vector2 ToNormalizedPosition(const Engine::CanvasScrollRect& scrollRect,
                                                const Engine::Vector2& pixels);
    // True when `delta` moves the content more than 10 pixels on a scrolling axis.
    static bool NeedMoreMove(const Engine::CanvasScrollRect& scrollRect, const Engine::Vector2& delta);
    static bool IsNear(const Engine::CanvasScrollRect& scrollRect, const Engine::Vector2& a, const Engine::Vector2& b) {
        return !NeedMoreMove(scrollRect, a - b);
    }
    // The viewport, or the scroll rectangle's own rectangle without one.
    static Engine::RectTransform& GetScrollViewport(const Engine::CanvasScrollRect& scrollRect);
    // The usable content child whose world position is nearest the viewport's; the first
    // of equals; none without content, viewport or usable child.
    static Engine::RectTransform* GetClosestContentItem(const Engine::CanvasScrollRect& scrollRect);
    // Active itself and not marked to ignore layout.
    static bool CanUseScrollChild(const Engine::RectTransform& child);

    // The target's point at `targetPivot`, measured from the content's lower-left corner.
    static Engine::Vector2 CalculateContentOffset(const Engine::CanvasScrollRect& scrollRect,
                                                  const Engine::RectTransform& target,
                                                  const Engine::Vector2& targetPivot);
    // The normalised position that puts the content point `offset` at the viewport's
    // `scrollPivot`; 0 on an axis whose content is not larger than the viewport.
    static Engine::Vector2 CalculateNormalizedPosition(const Engine::CanvasScrollRect& scrollRect,
                                                       const Engine::Vector2& offset,
                                                       const Engine::Vector2& scrollPivot);
    static Engine::Vector2 CalculateNormalizedPosition(const Engine::CanvasScrollRect& scrollRect,
                                                       const Engine::RectTransform& target,
                                                       const Engine::Vector2& targetPivot,
                                                       const Engine::Vector2& scrollPivot);
    // The viewport's point less the target's, in the scroll rectangle's space, on the
    // scrolling axes (pixels).
    static Engine::Vector2 CalculateScrollFocusDifference(const Engine::CanvasScrollRect& scrollRect,
                                                          const Engine::RectTransform& target);
    static Engine::Vector2 CalculateScrollFocusDifference(const Engine::CanvasScrollRect& scrollRect,
                                                          const Engine::RectTransform& target,
                                                          const Engine::Vector2& targetPivot,
                                                          const Engine::Vector2& scrollPivot);
    // The world position of the target's point at `pivot` (0 .. 1 per axis).
    static Engine::Vector3 GetWidgetWorldPoint(const Engine::RectTransform& target, const Engine::Vector2& pivot);
    // A world point in the target's local space.
    static Engine::Vector3 GetWorldPointInWidget(const Engine::RectTransform& target,
                                                 const Engine::Vector3& worldPoint);
};

}  // namespace Corvel::CanvasUI::Scroll
