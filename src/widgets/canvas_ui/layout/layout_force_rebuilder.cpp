/*
 * Hands the component's own rectangle to the engine's immediate layout rebuild and registers that
 * one call for reflection; the class adds no fields of its own, so there is nothing to set up
 * first.
 */
#include "widgets/canvas_ui/layout/layout_force_rebuilder.h"

#include "engine/canvas/canvas_layout.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::CanvasUI::Layout {

void LayoutForceRebuilder::RebuildImmediate() { Engine::CanvasLayout::RebuildNow(rectTransform()); }

void LayoutForceRebuilder::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<LayoutForceRebuilder>(module, "Corvel.CanvasUI.Layout.LayoutForceRebuilder")
        .Base<Engine::CanvasBehaviour>()
        .Method("RebuildImmediate", &LayoutForceRebuilder::RebuildImmediate);
}

}  // namespace Corvel::CanvasUI::Layout
