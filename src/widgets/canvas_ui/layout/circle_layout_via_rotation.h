#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"

namespace Engine {
class Transform;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::CanvasUI::Layout {

// Turns its active children round the view axis every frame, spread evenly over a turn
// (over 1 / multiplier of it): children whose content sits off their pivot form a circle.
class CircleLayoutViaRotation : public Engine::Behaviour {
public:
    float baseOffset = 0.0f;  // degrees
    int32_t multiplier = 1;

    // The children counted in the last update (kept, so a frame allocates nothing).
    const std::vector<Engine::Transform*>& activeChildren() const { return activeChildren_; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Update() override;

private:
    std::vector<Engine::Transform*> activeChildren_;
};

}  // namespace Corvel::CanvasUI::Layout
