#pragma once

#include "engine/canvas/canvas_mesh_effect.h"
#include "engine/math/vector2.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::CanvasUI::MeshEffects {

// Mirrors the texture of its graphic (uv0) horizontally and/or vertically.
class UIMeshUVFlip : public Engine::CanvasMeshEffect {
public:
    bool flipHorizontal = false;
    bool flipVertical = false;

    static float FlipUV(float uv) { return 1.0f - uv; }
    void ModifyMesh(Engine::CanvasMesh& mesh) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Mirrors the geometry of its graphic about its rectangle's centre.
class UIMeshVertexFlip : public Engine::CanvasMeshEffect {
public:
    bool flipHorizontal = false;
    bool flipVertical = false;

    // size × (1 − position / size − 2 × pivot); `size` must not be 0.
    static float FlipPosition(float position, float size, float pivot) {
        return size * (1.0f - position / size - 2.0f * pivot);
    }
    void ModifyMesh(Engine::CanvasMesh& mesh) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::CanvasUI::MeshEffects
