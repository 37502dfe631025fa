#pragma once

#include "engine/canvas/canvas_behaviour.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::CanvasUI::Layout {

// Lays out its rectangle and everything under it within the call, not at the frame's pass.
class LayoutForceRebuilder : public Engine::CanvasBehaviour {
public:
    void RebuildImmediate();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool RequiresRectTransform() const override { return true; }
};

}  // namespace Corvel::CanvasUI::Layout
