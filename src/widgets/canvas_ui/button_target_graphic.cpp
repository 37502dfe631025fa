/*
 * Keeps a button's target graphic in step with a marker component found under a chosen root. The
 * applier searches downward from the root when it is enabled or given a new root, and a marker
 * that is enabled or moved in the hierarchy searches upward for the applier and makes it search
 * again.
 */
#include "widgets/canvas_ui/button_target_graphic.h"

#include "engine/canvas/canvas_graphic.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"

namespace Corvel::CanvasUI {

void ButtonTargetGraphicApplier::OnEnable() {
    // Until this runs button_ is empty, so a root set earlier is only stored and takes effect
    // here.
    button_ = GetComponent<Engine::CanvasButton>();
    UpdateTarget();
}

void ButtonTargetGraphicApplier::set_sourceRoot(Engine::Transform* value) {
    sourceRoot_ = value;
    UpdateTarget();
}

void ButtonTargetGraphicApplier::UpdateTarget() {
    Engine::CanvasButton* button = button_.get();
    if (button == nullptr) {
        return;
    }
    // The result starts as null and is assigned in any case: with no root, no marker, or a marker
    // without a graphic beside it, the button loses its former target.
    Engine::CanvasGraphic* graphic = nullptr;
    if (Engine::Transform* root = sourceRoot_.get()) {
        // Markers under inactive nodes count: content may be placed before it is shown.
        if (auto* marker = root->sceneNode().GetComponentInChildren<ButtonTargetGraphic>(true)) {
            graphic = marker->GetComponent<Engine::CanvasGraphic>();
        }
    }
    button->set_targetGraphic(graphic);
}

void ButtonTargetGraphic::UpdateApplier() {
    auto* applier = GetComponentInParent<ButtonTargetGraphicApplier>(true);
    if (applier == nullptr) {
        return;
    }
    Engine::Transform* root = applier->sourceRoot();
    // The nearest applier may have a source root elsewhere, in which case this marker has no
    // bearing on it. A marker on the root itself counts.
    if (root != nullptr && (&transform() == root || transform().IsChildOf(*root))) {
        applier->UpdateTarget();
    }
}

void ButtonTargetGraphicApplier::DescribeType(Engine::Reflect::Module& module) {
    // The field is bound to the member and not to the setter, so a value written through it does
    // not run UpdateTarget by itself.
    Engine::ComponentClass<ButtonTargetGraphicApplier>(module, "Corvel.CanvasUI.ButtonTargetGraphicApplier")
        .Base<Engine::Behaviour>()
        .Field("sourceRoot", &ButtonTargetGraphicApplier::sourceRoot_,
               Engine::Reflect::Private | Engine::Reflect::Stored);
}

void ButtonTargetGraphic::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ButtonTargetGraphic>(module, "Corvel.CanvasUI.ButtonTargetGraphic")
        .Base<Engine::Behaviour>();
}

}  // namespace Corvel::CanvasUI
