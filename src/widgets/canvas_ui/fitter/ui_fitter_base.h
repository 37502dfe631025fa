#pragma once

#include "engine/canvas/canvas_behaviour.h"
#include "engine/canvas/canvas_layout_group.h"
#include "engine/math/vector2.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::CanvasUI::Fitter {

// The base of the fitters: components that size their own rectangle from its parent, a
// target or its children. The update runs when the component is enabled, when its
// rectangle's dimensions change and in both placement passes of the layout system, only
// while active, and never inside itself: a size change the fitter makes does not enter it
// again.
class UIFitterBase : public Engine::CanvasBehaviour, public Engine::ICanvasLayoutSelfController {
public:
    bool isUpdating() const { return isUpdating_; }

    // The guarded entry.
    void UpdateRectTransform();
    // The parent's rectangle size; (0, 0) when the parent has no rectangle.
    Engine::Vector2 GetParentSize() const;

    void PlaceHorizontal() override { UpdateRectTransform(); }
    void PlaceVertical() override { UpdateRectTransform(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    UIFitterBase() = default;

    void OnEnable() override;
    void OnRectTransformDimensionsChange() override { UpdateRectTransform(); }
    bool RequiresRectTransform() const override { return true; }

    virtual void UpdateRectTransform(Engine::RectTransform& rectTransform) = 0;

private:
    bool isUpdating_ = false;
};

}  // namespace Corvel::CanvasUI::Fitter
