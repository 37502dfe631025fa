#pragma once

#include "engine/math/bounds.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "widgets/scroll/widget_utils.h"

namespace Engine {
class Transform;
class WidgetPanel;
class WidgetScrollView;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Widgets::Scroll {

// Reading and moving scroll positions (the panel's clip offset) and the carousel's maths.
class ScrollUtils {
public:
    ScrollUtils() = delete;

    // The clip offset, 0 on an axis the view cannot move along.
    static Engine::Vector2 GetScrollPosition(const Engine::WidgetScrollView& scrollView);
    // The raw clip offset.
    static Engine::Vector2 GetScrollPosition(const Engine::WidgetPanel& panel);
    // Clip offset = position, panel node local position = −position (z 0).
    static void SetScrollPosition(Engine::WidgetPanel& panel, const Engine::Vector2& position);
    static void SetScrollPosition(Engine::WidgetScrollView& scrollView, const Engine::Vector2& position);
    // A spring on the panel node gets (position, 0) as its target and is disabled.
    static void StopSpringOn(Engine::WidgetPanel& panel, const Engine::Vector2& position);
    // The same after zeroing the view's momentum.
    static void StopSpringOn(Engine::WidgetScrollView& scrollView, const Engine::Vector2& position);
    // The world point of the scroll position in the view's space: the window's centre.
    static Engine::Vector3 GetViewportCenter(const Engine::WidgetScrollView& scrollView);
    static bool CanUseScrollChild(const Engine::Transform& child);
    // The usable direct child of `content` nearest the window's centre; the first wins a tie.
    static Engine::Transform* GetClosestContentItem(const Engine::WidgetScrollView* scrollView,
                                                    const Engine::Transform* content);
    // The target's position in the view's space; the pivot is not used.
    static Engine::Vector2 CalculateTargetOffset(const Engine::WidgetScrollView& scrollView,
                                                 const Engine::Transform& target, const Engine::Vector2& targetPivot);
    // The scroll position that shows `offset` at the scroll pivot's point of the window
    // (inside the softness), 0 on an axis the view cannot move along.
    static Engine::Vector2 CalculateScrollFocusPosition(const Engine::WidgetScrollView& scrollView,
                                                        const Engine::Vector2& offset,
                                                        const Engine::Vector2& scrollPivot);
    // The target at the view's content pivot.
    static Engine::Vector2 CalculateScrollFocusPosition(const Engine::WidgetScrollView& scrollView,
                                                        const Engine::Transform& target);
    static Engine::Vector2 CalculateScrollFocusPosition(const Engine::WidgetScrollView& scrollView,
                                                        const Engine::Transform& target,
                                                        const Engine::Vector2& targetPivot,
                                                        const Engine::Vector2& scrollPivot);
    // from + (to − from) × the package's spring factor for (speed, deltaTime), clamped to [0, 1].
    static Engine::Vector2 LerpScrollPosition(const Engine::Vector2& from, const Engine::Vector2& to,
                                              float autoFocusSpeed, float deltaTime);

    // The focus operations themselves, shared with WidgetUtils.
    static void SetPanelFocus(Engine::WidgetScrollView& scrollView, bool immediate, const Engine::Vector3& offset,
                              bool useBounds, bool usePivot) {
        WidgetUtils::SetPanelFocus(scrollView, immediate, offset, useBounds, usePivot);
    }
    static void SetPanelFocus(Engine::WidgetPanel& panel, bool immediate, const Engine::Vector3& offset,
                              bool useBounds) {
        WidgetUtils::SetPanelFocus(panel, immediate, offset, useBounds);
    }
    static Engine::Vector3 UseBounds(const Engine::WidgetScrollView& scrollView, const Engine::Bounds& box,
                                     const Engine::Vector3& offset) {
        return WidgetUtils::UseBounds(scrollView, box, offset);
    }
    static bool CanScroll(const Engine::WidgetScrollView& scrollView, const Engine::Bounds& box) {
        return WidgetUtils::CanScroll(scrollView, box);
    }

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Widgets::Scroll
