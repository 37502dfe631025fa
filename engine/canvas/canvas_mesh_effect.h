#pragma once

#include "engine/canvas/canvas_behaviour.h"

namespace Engine {

class CanvasGraphic;
class CanvasMesh;

// The base of mesh modifiers: ModifyMesh rewrites its node's graphic's mesh after each
// rebuild while the effect is enabled (effects run in component order). Enabling or
// disabling it, or a setter calling SetGraphicDirty, asks the graphic to rebuild.
class CanvasMeshEffect : public CanvasBehaviour {
public:
    // The graphic on this node; null when none.
    CanvasGraphic* graphic() const;
    virtual void ModifyMesh(CanvasMesh& mesh) = 0;

    static void DescribeType(Reflect::Module& module);

protected:
    CanvasMeshEffect() = default;
    void OnEnable() override;
    void OnDisable() override;
    // Asks the graphic for a rebuild (a setter of the effect's fields calls it).
    void SetGraphicDirty() const;
};

}  // namespace Engine
