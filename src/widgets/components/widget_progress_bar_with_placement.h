#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "widgets/placement/placement_panel.h"
#include "widgets/placement/widget_rect_transform.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Widgets {

// A progress bar that fills by moving one anchor of its foreground's rectangle transform;
// the panel places the foreground again at the end of the frame.
class WidgetProgressBarWithPlacement : public Engine::Behaviour {
public:
    enum class FillDirection : int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    // Set from scene data.
    FillDirection _fillDirection = FillDirection::LeftToRight;
    Engine::Ref<Brolt::WidgetRectTransform> _foreground;
    Engine::Ref<PlacementPanel> _placementPanel;
    float _value = 0.0f;

    float value() const { return _value; }
    // A different value (not clamped) is stored and applied; the same one changes nothing.
    void set_value(float value);
    void ForceUpdate();

    // The filled axis spans value of the parent from the start side of the direction: the
    // left, right, bottom or top edge. The other axis is left alone.
    static void UpdateRectTransform(Brolt::WidgetRectTransform& rect, float value, FillDirection fillDirection);

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Widgets
