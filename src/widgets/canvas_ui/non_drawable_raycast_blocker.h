#pragma once

#include "engine/canvas/canvas_graphic.h"
#include "engine/canvas/canvas_mesh.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::CanvasUI {

// A graphic that draws nothing but still takes part in pointer raycasts: it blocks touches
// over its rectangle. Rebuild requests are ignored, as there is nothing to rebuild.
class NonDrawableRaycastBlocker final : public Engine::CanvasGraphic {
public:
    void BuildMesh(Engine::CanvasMesh& mesh) override { mesh.Clear(); }
    void SetVerticesDirty() override {}
    void SetMaterialDirty() override {}
    void SetAllDirty() override {}

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::CanvasUI
