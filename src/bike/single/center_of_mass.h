#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Puts its node's body's centre of mass where a marker node of the template lies.
class CenterOfMass : public Engine::Behaviour {
public:
    // The body's centre of mass = the marker's position in the body node's local space.
    // Without a marker or a body it logs one error and leaves the automatic centre.
    void UpdateCenterOfMass();

    static void DescribeType(Engine::Reflect::Module& module);

    Engine::Ref<Engine::Transform> _centerOfMass;
    Engine::Ref<Engine::Rigidbody> _rigidbody;

protected:
    void Awake() override;

private:
    uint32_t reported_ = 0;
};

}  // namespace Corvel::Brolt
