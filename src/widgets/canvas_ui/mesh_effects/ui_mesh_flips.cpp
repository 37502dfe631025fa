/*
 * Rewrites a graphic's vertices in place to mirror either its texture or its shape. Both
 * ModifyMesh overrides leave the mesh untouched when the effect is inactive or neither flip flag
 * is set; otherwise they read, change and store back one vertex at a time, so the vertex count and
 * order stay as they were. The UV flip needs only the mesh, while the vertex flip also takes the
 * size and pivot of the graphic's rectangle.
 */
#include "widgets/canvas_ui/mesh_effects/ui_mesh_flips.h"

#include "engine/canvas/canvas_graphic.h"
#include "engine/canvas/canvas_mesh.h"
#include "engine/core/component_factory.h"
#include "engine/core/rect_transform.h"
#include "engine/reflect/module.h"

namespace Corvel::CanvasUI::MeshEffects {

void UIMeshUVFlip::ModifyMesh(Engine::CanvasMesh& mesh) {
    if (!IsActive() || (!flipHorizontal && !flipVertical)) return;
    for (int32_t i = 0; i < mesh.vertexCount(); ++i) {
        Engine::CanvasVertex v = mesh.GetVertex(i);
        // Mirrored about 0.5 of the full 0 to 1 range, so 0.25 becomes 0.75.
        if (flipHorizontal) v.uv0.x = FlipUV(v.uv0.x);
        if (flipVertical) v.uv0.y = FlipUV(v.uv0.y);
        mesh.SetVertex(i, v);
    }
}

void UIMeshVertexFlip::ModifyMesh(Engine::CanvasMesh& mesh) {
    if (!IsActive() || (!flipHorizontal && !flipVertical) || graphic() == nullptr) return;
    const Engine::RectTransform& rect = graphic()->rectTransform();
    const Engine::Vector2 size = rect.rect().size();
    const Engine::Vector2& pivot = rect.pivot();
    // An axis of zero size is left out because FlipPosition divides by the size.
    const bool x = flipHorizontal && size.x != 0.0f;
    const bool y = flipVertical && size.y != 0.0f;
    if (!x && !y) return;
    for (int32_t i = 0; i < mesh.vertexCount(); ++i) {
        Engine::CanvasVertex v = mesh.GetVertex(i);
        // Positions count from the pivot: at width 100, x = 30 becomes -30 with pivot 0.5 and 70
        // with pivot 0.
        if (x) v.position.x = FlipPosition(v.position.x, size.x, pivot.x);
        if (y) v.position.y = FlipPosition(v.position.y, size.y, pivot.y);
        mesh.SetVertex(i, v);
    }
}

void UIMeshUVFlip::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<UIMeshUVFlip>(module, "Corvel.CanvasUI.MeshEffects.UIMeshUVFlip")
        .Base<Engine::CanvasMeshEffect>()
        .Field("flipHorizontal", &UIMeshUVFlip::flipHorizontal)
        .Field("flipVertical", &UIMeshUVFlip::flipVertical);
}

void UIMeshVertexFlip::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<UIMeshVertexFlip>(module, "Corvel.CanvasUI.MeshEffects.UIMeshVertexFlip")
        .Base<Engine::CanvasMeshEffect>()
        .Field("flipHorizontal", &UIMeshVertexFlip::flipHorizontal)
        .Field("flipVertical", &UIMeshVertexFlip::flipVertical);
}

}  // namespace Corvel::CanvasUI::MeshEffects
