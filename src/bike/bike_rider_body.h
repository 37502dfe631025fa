#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/physics/collision.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class BikeDynamic;

// A leftover of the rider's body on a bike: a contact with anything but a bike only writes a
// warning at the end of that frame, while a race runs.
class BikeRiderBody : public Engine::Behaviour {
public:
    // With a bike and a running race: the warning "Update method"; nothing else.
    void OnLocalPlayerDie();
    // Destroys its own node.
    void Die();

    BikeDynamic* dynamic() const { return _dynamic.get(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Start() override;
    void OnCollisionEnter(const Engine::Collision& collision) override;

private:
    Engine::Routine C_LocalPlayerDieAtEndOfFrame();

    // Not read.
    Engine::Ref<Engine::Transform> _centerOfMass;
    Engine::Ref<BikeDynamic> _dynamic;
};

}  // namespace Corvel::Brolt
