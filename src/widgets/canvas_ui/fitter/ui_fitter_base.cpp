/*
 * Provides the shared entry through which the fitters resize their rectangle, and the parent size
 * many of them start from. The public UpdateRectTransform checks the state, raises the flag and
 * calls the overload that each fitter implements.
 */
#include "widgets/canvas_ui/fitter/ui_fitter_base.h"

#include "engine/core/component_factory.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"

namespace Corvel::CanvasUI::Fitter {

void UIFitterBase::OnEnable() {
    CanvasBehaviour::OnEnable();
    UpdateRectTransform();
}

void UIFitterBase::UpdateRectTransform() {
    if (!IsActive() || isUpdating_) return;
    // The destructor clears the flag on every way out, an exception included; a flag left set
    // would block all later updates.
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(isUpdating_);
    UpdateRectTransform(rectTransform());
}

Engine::Vector2 UIFitterBase::GetParentSize() const {
    const Engine::Transform* parent = transform().parent();
    // The isRect test must come before the cast, which is unchecked.
    if (parent == nullptr || !parent->isRect()) return {};
    return static_cast<const Engine::RectTransform*>(parent)->rect().size();
}

void UIFitterBase::DescribeType(Engine::Reflect::Module& module) {
    module.Class<UIFitterBase>("Corvel.CanvasUI.Fitter.UIFitterBase").Base<Engine::CanvasBehaviour>().NoFactory();
}

}  // namespace Corvel::CanvasUI::Fitter
