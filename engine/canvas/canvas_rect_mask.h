#pragma once

#include "engine/canvas/canvas_behaviour.h"

namespace Engine {

// Clips everything drawn under its node to its rectangle (a scroll viewport's). Nested
// masks intersect; a point outside one is no raycast hit for the graphics below it.
class CanvasRectMask final : public CanvasBehaviour {
public:
    CanvasRectMask() : CanvasBehaviour(Kind::Mask) {}

    static void DescribeType(Reflect::Module& module);

protected:
    bool RequiresRectTransform() const override { return true; }
};

}  // namespace Engine
