#pragma once

#include "engine/canvas/canvas_button.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "utility/scene/hierarchy_change_handler.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::CanvasUI {

// On a button: its target graphic is the graphic of the first marker under `sourceRoot`,
// so a button whose content is replaced at run time tints the new graphic.
class ButtonTargetGraphicApplier : public Engine::Behaviour {
public:
    Engine::Transform* sourceRoot() const { return sourceRoot_.get(); }
    void set_sourceRoot(Engine::Transform* value);
    void UpdateTarget();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;

private:
    Engine::Ref<Engine::CanvasButton> button_;
    Engine::Ref<Engine::Transform> sourceRoot_;
};

// Marks the graphic on its node as the one the button above should tint.
class ButtonTargetGraphic : public Engine::Behaviour, public Utils::IHierarchyChangeHandler {
public:
    // Asks the nearest applier at or above this node to update, when this marker lies under
    // its source root.
    void UpdateApplier();
    void OnHierarchyChanged() override { UpdateApplier(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override { UpdateApplier(); }
};

}  // namespace Corvel::CanvasUI
