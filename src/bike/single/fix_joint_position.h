#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Keeps a jointed body on its anchor: at creation and then before every physics step, the
// body is moved to the joint's connected anchor, so a joint that gives under load never lets
// the wheel drift off its axle.
class FixJointPosition : public Engine::Behaviour {
public:
    // Moves the body kinematically to the connected anchor in the connected body's node
    // space (world space for a joint to the world). Without joint or body: one error, no move.
    void FixPosition();

    static void DescribeType(Engine::Reflect::Module& module);

    Engine::Ref<Engine::Joint> _joint;
    Engine::Ref<Engine::Rigidbody> _rigidbody;
    Engine::Ref<Engine::Transform> _connectedBody;

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    uint32_t reported_ = 0;
};

// Where a joint's body belongs: its connected anchor, in world space.
Engine::Vector3 ConnectedAnchorPosition(const Engine::Joint& joint, const Engine::Transform* connectedBody);

}  // namespace Corvel::Brolt
