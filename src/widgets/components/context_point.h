#pragma once

#include <utility>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/bounds.h"
#include "engine/math/vector3.h"

namespace Engine {
class Widget;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Brolt {

// Follows a target's position in its own space, held inside the box of a frame widget:
// `position` is the target's point, or the nearest point of the frame when the target is
// outside it (`inBounds` false).
class ContextPoint : public Engine::Behaviour {
public:
    // Set from scene data.
    Engine::Ref<Engine::Widget> boundsWidget;
    Engine::Ref<Engine::Transform> _target;

    const Engine::Ref<Engine::Transform>& target() const { return _target; }
    void set_target(Engine::Ref<Engine::Transform> value) { _target = std::move(value); }
    const Engine::Vector3& position() const { return _position; }
    bool inBounds() const { return _inBounds; }

    // Works out `position` and `inBounds` now; every frame does it too.
    void UpdatePoint();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Update() override { UpdatePoint(); }

private:
    Engine::Vector3 _position;
    bool _inBounds = true;
};

}  // namespace Corvel::Brolt
