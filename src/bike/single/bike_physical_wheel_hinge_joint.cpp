/*
 * Drives a hinge's motor from the wheel's throttle and brake inputs once per physics step. Init
 * caches the joint, the body and the connected transform that the later calls read. FixedUpdate
 * has HingeWheelDrive choose between braking, driving and rolling, keeps both torques for the
 * getters and writes the result into the hinge. The optional position fix runs last and shares its
 * anchor maths with FixJointPosition.
 */
#include "bike/single/bike_physical_wheel_hinge_joint.h"

#include "bike/single/fix_joint_position.h"
#include "bike/single/joint_wheel_motor.h"
#include "bike/single/missing_reference.h"
#include "engine/core/component_factory.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void BikePhysicalWheelHingeJoint::Init() {
    _joint = GetComponent<Engine::HingeJoint>();
    _rigidbody = GetComponent<Engine::Rigidbody>();
    if (Engine::HingeJoint* joint = _joint.get()) {
        // For a joint to the world there is no connected body, so _connectedBody stays unset and
        // FixPosition takes the anchor as world coordinates.
        if (Engine::Rigidbody* connected = joint->connectedBody().get()) _connectedBody = &connected->transform();
    } else {
        // A missing hinge is reported here, once; FixedUpdate and FixPosition then return
        // silently.
        CheckReference(false, *this, "BikePhysicalWheelHingeJoint", "_joint", 1, reported_);
    }
}

void BikePhysicalWheelHingeJoint::OnDie() {
    if (Engine::HingeJoint* joint = _joint.get()) Engine::Object::Destroy(joint);
}

void BikePhysicalWheelHingeJoint::FixedUpdate() {
    Engine::HingeJoint* joint = _joint.get();
    if (joint == nullptr) return;
    const JointWheelDrive drive = HingeWheelDrive(brakeInput, brakeForce, brakeFactor, motorInput, motorForce,
                                                  motorFactor, maxSpeed, Engine::Time::deltaTime());
    _brakeTorque = drive.brakeTorque;
    _motorTorque = drive.motorTorque;
    // With neither brake nor throttle only the flag below is cleared; the last motor settings stay
    // in the hinge without effect until the motor is switched on again.
    if (drive.useMotor) joint->set_motor(drive.motor);
    joint->set_useMotor(drive.useMotor);
    if (_autoFixPosition) FixPosition();
}

void BikePhysicalWheelHingeJoint::FixPosition() {
    Engine::HingeJoint* joint = _joint.get();
    Engine::Rigidbody* body = _rigidbody.get();
    if (joint == nullptr || body == nullptr) return;
    body->MovePosition(ConnectedAnchorPosition(*joint, _connectedBody.get()));
}

void BikePhysicalWheelHingeJoint::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    Engine::ComponentClass<BikePhysicalWheelHingeJoint>(module, "Corvel.Brolt.BikePhysicalWheelHingeJoint")
        .Base<BikePhysicalWheel>()
        .Field("_autoFixPosition", &BikePhysicalWheelHingeJoint::_autoFixPosition, Reflect::Private | Reflect::Stored)
        .Property("maxRpm", &BikePhysicalWheelHingeJoint::maxRpm)
        .Method("FixPosition", &BikePhysicalWheelHingeJoint::FixPosition);
}

}  // namespace Corvel::Brolt
