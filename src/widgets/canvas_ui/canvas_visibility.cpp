/*
 * Switches a canvas subtree on and off through the canvas group on its node. The getter and the
 * setter both obtain the group from Group(), which looks it up once, adds it when missing and
 * remembers it.
 */
#include "widgets/canvas_ui/canvas_visibility.h"

#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"

namespace Corvel::CanvasUI {

Engine::CanvasGroup& CanvasVisibility::Group() {
    if (Engine::CanvasGroup* group = group_.get()) {
        return *group;
    }
    Engine::CanvasGroup* group = GetComponent<Engine::CanvasGroup>();
    if (group == nullptr) {
        group = &sceneNode().AddComponent<Engine::CanvasGroup>();
    }
    group_ = group;
    return *group;
}

// Any alpha above zero counts as visible, so a group at 0.3 reads as true. Reading can also change
// the node, as Group() adds a missing canvas group.
bool CanvasVisibility::isVisible() { return Group().alpha() > 0.0f; }

void CanvasVisibility::set_isVisible(bool value) { SetCanvasVisible(Group(), value); }

void CanvasVisibility::SetCanvasVisible(Engine::CanvasGroup& group, bool visible) {
    const float alpha = visible ? 1.0f : 0.0f;
    // An exact comparison is enough, because the wanted alpha is exactly 0 or 1.
    if (group.alpha() != alpha) {
        group.set_alpha(alpha);
    }
    if (group.interactable() != visible) {
        group.set_interactable(visible);
    }
}

void CanvasVisibility::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<CanvasVisibility>(module, "Corvel.CanvasUI.CanvasVisibility")
        .Base<Engine::Behaviour>()
        .Property("isVisible", &CanvasVisibility::isVisible, &CanvasVisibility::set_isVisible);
}

}  // namespace Corvel::CanvasUI
