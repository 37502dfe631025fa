/*
 * Holds a body on its joint's connected anchor by moving it there at creation and in every
 * FixedUpdate. Awake caches the joint, the body and the connected transform, and FixPosition works
 * from these. The anchor maths is a free function so that the hinge wheel can use it too.
 */
#include "bike/single/fix_joint_position.h"

#include "bike/single/missing_reference.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

// With the connected body at (0, 1, 0), unrotated and unscaled, an anchor of (0, 0, 2) gives (0,
// 1, 2); with no connected body it stays (0, 0, 2).
Engine::Vector3 ConnectedAnchorPosition(const Engine::Joint& joint, const Engine::Transform* connectedBody) {
    return connectedBody != nullptr ? connectedBody->TransformPoint(joint.connectedAnchor()) : joint.connectedAnchor();
}

void FixJointPosition::Awake() {
    _joint = GetComponent<Engine::Joint>();
    _rigidbody = GetComponent<Engine::Rigidbody>();
    if (Engine::Joint* joint = _joint.get()) {
        if (Engine::Rigidbody* connected = joint->connectedBody().get()) _connectedBody = &connected->transform();
    }
    // Must follow the lookups above, since FixPosition reads all three cached references.
    FixPosition();
}

void FixJointPosition::FixedUpdate() { FixPosition(); }

void FixJointPosition::FixPosition() {
    Engine::Joint* joint = _joint.get();
    Engine::Rigidbody* body = _rigidbody.get();
    if (!CheckReference(joint != nullptr, *this, "FixJointPosition", "_joint", 1, reported_)) return;
    if (!CheckReference(body != nullptr, *this, "FixJointPosition", "_rigidbody", 2, reported_)) return;
    body->MovePosition(ConnectedAnchorPosition(*joint, _connectedBody.get()));
}

void FixJointPosition::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    Engine::ComponentClass<FixJointPosition>(module, "Corvel.Brolt.FixJointPosition")
        .Base<Engine::Behaviour>()
        .Field("_joint", &FixJointPosition::_joint, Reflect::Private)
        .Field("_rigidbody", &FixJointPosition::_rigidbody, Reflect::Private)
        .Field("_connectedBody", &FixJointPosition::_connectedBody, Reflect::Private)
        .Method("FixPosition", &FixJointPosition::FixPosition);
}

}  // namespace Corvel::Brolt
