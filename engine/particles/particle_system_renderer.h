#pragma once

#include <vector>

#include "engine/render/renderer.h"

namespace Engine {

// Draws the live particles of the ParticleSystem on its node as camera-facing quads, with
// its first material, in the transparent pass on its node's layer: each quad the particle's
// size in world units about its position, in its colour × the material's. Alpha-blended
// materials draw back to front within the system; additive ones as they come.
class ParticleSystemRenderer final : public Renderer {
public:
    const Mesh* drawnMesh() const override { return nullptr; }
    bool AppendDrawn(RenderFrame& frame, RendererDraw& draw) const override;

    static void DescribeType(Reflect::Module& module);
};

}  // namespace Engine
