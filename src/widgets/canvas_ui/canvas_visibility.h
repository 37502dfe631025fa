#pragma once

#include "engine/canvas/canvas_group.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::CanvasUI {

// Hides and shows a canvas subtree through the alpha of the canvas group on its node
// (added at first use when missing). Raycast blocking is left to the group's own setting.
class CanvasVisibility : public Engine::Behaviour {
public:
    bool isVisible();
    void set_isVisible(bool value);

    // Alpha 1 and interactable when visible, alpha 0 and not interactable otherwise; each
    // written only when it differs.
    static void SetCanvasVisible(Engine::CanvasGroup& group, bool visible);

    static void DescribeType(Engine::Reflect::Module& module);

private:
    Engine::CanvasGroup& Group();

    Engine::Ref<Engine::CanvasGroup> group_;
};

}  // namespace Corvel::CanvasUI
