#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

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

    // The children counted in the last update, held by handle (kept, so a frame allocates
    // nothing; one destroyed since reads as none).
    const std::vector<Engine::Ref<Engine::Transform>>& activeChildren() const { return activeChildren_; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Update() override;

private:
    std::vector<Engine::Ref<Engine::Transform>> activeChildren_;
};

}  // namespace Corvel::CanvasUI::Layout
