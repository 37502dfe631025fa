#pragma once

#include <vector>

#include "engine/canvas/canvas_behaviour.h"
#include "engine/core/rect_transform.h"
#include "engine/core/ref.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "widgets/canvas_ui/ui_layout_direction.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::CanvasUI {

// Keeps a group of bubble elements inside the visible screen after every frame, by moving
// each item's anchored position on the chosen axes.
class BubbleRoot : public Engine::CanvasBehaviour {
public:
    UILayoutDirection::Mode direction = UILayoutDirection::Mode::None;
    // Margins: half of each component is kept free on each side of the screen.
    Engine::Vector2 screenDeltaSize;
    // Along these axes every item takes the edges of the union of all items.
    UILayoutDirection::Mode contentDirection = UILayoutDirection::Mode::None;
    std::vector<Engine::Ref<Engine::RectTransform>> items;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void LateUpdate() override;
    void OnTransformParentChanged() override;
    void OnCanvasHierarchyChanged() override { screen_ = nullptr; }

private:
    Engine::RectTransform* Screen();
    // The item's rectangle in the screen's space as if its anchored position were (0, 0).
    Engine::Rect ItemRect(const Engine::RectTransform& screen, const Engine::RectTransform& item) const;

    Engine::Ref<Engine::RectTransform> screen_;
};

}  // namespace Corvel::CanvasUI
