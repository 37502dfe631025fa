#pragma once

#include <cstdint>

#include "engine/math/bounds.h"
#include "engine/math/vector3.h"

namespace Engine {
class Transform;
class WidgetPanel;
class WidgetScrollView;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Widgets {

// Steering scroll views from code. The scroll position is the panel's clip offset; the
// panel node's local position is always its negation, so the window stays in place while
// the content (below the panel node) moves.
class WidgetUtils {
public:
    WidgetUtils() = delete;

    // The spring strength of an eased focus.
    static constexpr float kFocusStrength = 8.0f;

    // Brings `offset` (the panel node's target local position: pass −p to centre content
    // point p) into view, at once or through the panel's spring. `useBounds` keeps it inside
    // the content box of the widgets on the view's own node; `usePivot` aligns it to the
    // view's content pivot. Content that cannot scroll resets the view instead (with
    // `usePivot` or the view's disable-drag-when-fits setting).
    static void SetPanelFocus(Engine::WidgetScrollView& scrollView, bool immediate, Engine::Vector3 offset,
                              bool useBounds, bool usePivot);
    // The same on the panel's scroll view (nothing without one), without pivot alignment.
    static void SetPanelFocus(Engine::WidgetPanel& panel, bool immediate, const Engine::Vector3& offset,
                              bool useBounds);
    // The offset limited so that the box stays over the view (its softness kept clear).
    static Engine::Vector3 UseBounds(const Engine::WidgetScrollView& scrollView, const Engine::Bounds& box,
                                     const Engine::Vector3& offset);
    // The box is wider than the view on a horizontal view, or taller on a vertical one.
    static bool CanScroll(const Engine::WidgetScrollView& scrollView, const Engine::Bounds& box);
    // (root's world z − target's world z) / root's local z scale × ratioDepth, truncated
    // towards zero and saturated at the int range; 0 for a zero scale or not-a-number.
    static int32_t CalcDepth(const Engine::Transform& target, const Engine::Transform& root, float ratioDepth);

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Widgets
