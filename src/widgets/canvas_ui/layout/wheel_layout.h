#pragma once

#include <cstdint>

#include "engine/canvas/canvas_layout_group.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::CanvasUI::Layout {

// Places its children round a circle of radius (width + height) / 4 as arc segments that
// hang inward from it, the first at the top (with baseAngle 0), the rest clockwise. Both
// placement passes run the same update; it reports no sizes.
class WheelLayout : public Engine::CanvasLayoutGroup {
public:
    static constexpr float WheelFullAngle = 360.0f;

    float baseAngle = 0.0f;  // degrees
    float height = 100.0f;

    void CalculateSizesHorizontal() override {}
    void CalculateSizesVertical() override {}
    void PlaceHorizontal() override { UpdateLayout(); }
    void PlaceVertical() override { UpdateLayout(); }
    void UpdateLayout();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::CanvasUI::Layout
