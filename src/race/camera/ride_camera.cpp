/*
 * Moves and aims the race camera in three interchangeable ways on top of a shared base. The base
 * runs UpdateCamera on the physics step and supplies the helpers for easing and random directions.
 * One rig eases towards an offset that depends on speed and stays above the ground, one hangs at a
 * distance along a fixed direction with a wandering aim, and one is a rigid body pushed after the
 * target. Where a position and a rotation are both set, the position goes first, because the look
 * direction is measured from it.
 */
#include "race/camera/ride_camera.h"

#include <cmath>

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/lang/format.h"
#include "engine/math/mathf.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

namespace {

// A null target or one without a body gives an empty handle, which the cameras read as no speed.
Engine::Ref<Engine::Rigidbody> BodyOf(Engine::Transform* target) {
    return Engine::Ref<Engine::Rigidbody>(target != nullptr ? target->GetComponent<Engine::Rigidbody>() : nullptr);
}

}  // namespace

// ---- RideCamera

void RideCamera::Awake() {
    transform_ = Engine::Ref<Engine::Transform>(&transform());
    Init();
}

void RideCamera::FixedUpdate() { UpdateCamera(); }

Engine::Quaternion RideCamera::GetLookAt(const Engine::Vector3& from) const {
    (void)from;
    return Engine::Quaternion::identity;
}

// Cameras aim this node: the configured one if it exists, else the camera component's own.
Engine::Transform* RideCamera::cameraNode() const {
    Engine::Transform* node = cameraTransform_.get();
    return node != nullptr ? node : &transform();
}

// Compounds a per-millisecond share over the step, so the easing hardly depends on the step's
// length. Strength 8 over 0.02 s is 20 steps of 0.008, or 1 - 0.992^20, about 0.148. The step
// counts for one second at most.
float RideCamera::SpringFactor(float strength, float dt) {
    // Round half to even, as the step count of the whole milliseconds.
    const float steps = std::nearbyint(Engine::Mathf::Min(dt, 1.0f) * 1000.0f);
    // Written as a negated test so that a NaN step also gives 0, as do steps that round to no
    // whole millisecond.
    if (!(steps >= 1.0f)) return 0.0f;
    const float share = Engine::Mathf::Clamp01(strength * 0.001f);
    return 1.0f - std::pow(1.0f - share, steps);
}

Engine::Vector3 RideCamera::RandomUnitVector() {
    // An even height and an even turn spread the directions evenly over the sphere; z = 0.6 leaves
    // a circle of radius 0.8. The two draws come from the shared random source, so their number
    // and order affect what later callers draw.
    const float z = Engine::Random::Range(-1.0f, 1.0f);
    const float turn = Engine::Random::Range(0.0f, 2.0f * Engine::Mathf::PI);
    // Rounding could push the difference just below zero, and the root would then be NaN.
    const float radius = std::sqrt(Engine::Mathf::Max(0.0f, 1.0f - z * z));
    return {radius * std::cos(turn), radius * std::sin(turn), z};
}

void RideCamera::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideCamera>(module, "Corvel.Brolt.RideCamera")
        .Base<Engine::Behaviour>()
        .Field("cameraTransform", &RideCamera::cameraTransform_)
        .Method("UpdateImmediate", &RideCamera::UpdateImmediate);
}

// ---- RideCameraViaRaycast

void RideCameraViaRaycast::SetTarget(Engine::Transform* value) {
    RideCamera::SetTarget(value);
    targetBody = BodyOf(value);
}

void RideCameraViaRaycast::UpdateSpeedFactor() {
    if (maxTargetSpeed > 0.0f) {
        const Engine::Rigidbody* body = targetBody.get();
        const float speed = body != nullptr ? body->velocity().magnitude() : 0.0f;
        // Speed 10 with a maximum of 40 gives 0.25, a quarter of the way from the minimum to the
        // maximum offsets.
        speedFactor = Engine::Mathf::Clamp01(speed / maxTargetSpeed);
    } else {
        // No speed scale: dividing by it would turn the offsets (and the rig) into NaN.
        if (!warnedSpeed_) {
            warnedSpeed_ = true;
            Engine::Log::Warning(
                Engine::Format("maxTargetSpeed of {0} is not positive; its offsets stay at their maximum",
                               sceneNode().name()),
                Engine::Ref<Engine::Object>(this));
        }
        speedFactor = 1.0f;
    }
    moveAtDelta = Engine::Vector3::Lerp(minMoveAtDelta, maxMoveAtDelta, speedFactor);
    lookAtDelta = Engine::Vector3::Lerp(minLookAtDelta, maxLookAtDelta, speedFactor);
}

void RideCameraViaRaycast::UpdatePosition(bool immediate) {
    Engine::Transform* own = myTransform();
    if (own == nullptr) return;
    const Engine::Vector3 rig = own->position();
    const Engine::Vector3 followed = target_->position();
    float height = followed.y + moveAtDelta.y;
    Engine::RaycastHit hit;
    // The ray drops at the rig's present x and z, not the target's, so it finds the ground the
    // camera itself is over. It starts at the wanted height, and ground above that is not seen.
    if (Engine::Physics::Raycast({rig.x, height, rig.z}, Engine::Vector3::down, hit, Engine::Physics::kInfinity,
                                 mask)) {
        // The ground can only raise the camera. With the target at 2, an offset of 3, ground at 4
        // and groundHeight 2, the height goes from 5 to 9.
        height = Engine::Mathf::Max(height, hit.point.y + groundHeight + moveAtDelta.y);
    }
    targetPosition = {followed.x + moveAtDelta.x, height, followed.z + moveAtDelta.z};
    // A speed of zero or less means no easing, so the rig sits exactly on its goal. The immediate
    // path also resets currentPosition, so later easing starts from the new place.
    if (immediate || moveSpeed <= 0.0f) {
        currentPosition = targetPosition;
    } else {
        const float share = Engine::Mathf::Clamp01(SpringFactor(moveSpeed, Engine::Time::fixedDeltaTime()));
        currentPosition += (targetPosition - currentPosition) * share;
    }
    own->set_position(currentPosition);
}

void RideCameraViaRaycast::UpdateRotation(bool immediate) {
    Engine::Transform* node = cameraNode();
    targetRotation = Engine::Quaternion::LookRotation(target_->position() + lookAtDelta - node->position());
    if (immediate || lookSpeed <= 0.0f) {
        currentRotation = targetRotation;
    } else {
        // Eased by the frame's delta, unlike the position, because LateUpdate calls this rather
        // than the physics step.
        currentRotation = Engine::Quaternion::Lerp(currentRotation, targetRotation,
                                                   SpringFactor(lookSpeed, Engine::Time::deltaTime()));
    }
    node->set_rotation(currentRotation);
}

void RideCameraViaRaycast::UpdateCamera() {
    if (!hasTarget()) return;
    UpdateSpeedFactor();
    UpdatePosition(false);
}

void RideCameraViaRaycast::LateUpdate() {
    if (hasTarget()) UpdateRotation(false);
}

void RideCameraViaRaycast::UpdateImmediate() {
    if (!hasTarget()) return;
    // The offsets must be current before either part uses them, and the rig must have moved before
    // the rotation measures its direction.
    UpdateSpeedFactor();
    UpdatePosition(true);
    UpdateRotation(true);
}

void RideCameraViaRaycast::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideCameraViaRaycast>(module, "Corvel.Brolt.RideCameraViaRaycast")
        .Base<RideCamera>()
        .Field("maxTargetSpeed", &RideCameraViaRaycast::maxTargetSpeed)
        .Field("groundHeight", &RideCameraViaRaycast::groundHeight)
        .Field("mask", &RideCameraViaRaycast::mask)
        .Field("minMoveAtDelta", &RideCameraViaRaycast::minMoveAtDelta)
        .Field("maxMoveAtDelta", &RideCameraViaRaycast::maxMoveAtDelta)
        .Field("moveSpeed", &RideCameraViaRaycast::moveSpeed)
        .Field("minLookAtDelta", &RideCameraViaRaycast::minLookAtDelta)
        .Field("maxLookAtDelta", &RideCameraViaRaycast::maxLookAtDelta)
        .Field("lookSpeed", &RideCameraViaRaycast::lookSpeed);
}

// ---- RideCamera2

void RideCamera2::Init() {
    // Made unit length so that distance alone sets how far away the camera is: {0, 3, -4} becomes
    // {0, 0.6, -0.8}. A direction too short to normalise becomes zero, which puts the camera on
    // the target apart from deltaPosition.
    direction = direction.magnitude() > 0.00001f ? direction.normalized() : Engine::Vector3::zero;
    errorTime = Engine::Time::time();
}

void RideCamera2::SetTarget(Engine::Transform* value) {
    RideCamera::SetTarget(value);
    targetBody = BodyOf(value);
}

void RideCamera2::UpdateCamera() {
    if (!hasTarget()) return;
    const float dt = Engine::Time::fixedDeltaTime();
    Engine::Transform* node = cameraNode();
    const Engine::Vector3 followed = target_->position();
    const Engine::Vector3 placed = followed + direction * distance + deltaPosition;
    node->set_position(placed);

    Engine::Vector3 error = RandomUnitVector();
    const float now = Engine::Time::time();
    // Forgiving the floats' rounding: a plain comparison would draw on a step that depends on
    // the time the race began, and every later draw of the shared source would move with it.
    if (Engine::Time::Past(now, errorTime + 1.0f)) {
        error = RandomUnitVector();
        errorTime = now;
    }
    // Goes only dt of the way to the drawn direction, 2% in a 0.02 s step, so the jumpy draws
    // blend into a slow drift of the aim.
    targetError += (error - targetError) * Engine::Mathf::Clamp01(dt);

    const Engine::Rigidbody* body = targetBody.get();
    const float speed = body != nullptr ? body->velocity().magnitude() : 0.0f;
    // Full distance is reached at speed 20. At speed 10, limits of 4 and 10 give 7, and the line
    // below closes 4% of the remaining gap in a 0.02 s step.
    const float wanted = minDistance + Engine::Mathf::Min(speed / 20.0f, 1.0f) * (maxDistance - minDistance);
    distance += (wanted - distance) * Engine::Mathf::Clamp01(2.0f * dt);

    // The goal uses the distance just updated and leaves out deltaPosition, so a 0.02 s step keeps
    // nine tenths of that offset. Nothing builds up, since placed is computed afresh from the
    // target on each step.
    node->set_position(Engine::Vector3::Lerp(placed, followed + direction * distance, 5.0f * dt));
    // Reads the node's position back after the move, so the aim is taken from where the camera now
    // stands.
    node->set_rotation(Engine::Quaternion::Lerp(node->rotation(), GetLookAt(node->position()), 5.0f * dt));
}

Engine::Quaternion RideCamera2::GetLookAt(const Engine::Vector3& from) const {
    // The drift is halved before it shifts the aim. Without a target the camera looks near the
    // world's origin.
    const Engine::Vector3 aim = (hasTarget() ? target_->position() : Engine::Vector3::zero) + targetError * 0.5f;
    return Engine::Quaternion::LookRotation(aim - from) * Engine::Quaternion::AngleAxis(angle, Engine::Vector3::up);
}

void RideCamera2::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideCamera2>(module, "Corvel.Brolt.RideCamera2")
        .Base<RideCamera>()
        .Field("direction", &RideCamera2::direction)
        .Field("distance", &RideCamera2::distance)
        .Field("angle", &RideCamera2::angle)
        .Field("minDistance", &RideCamera2::minDistance)
        .Field("maxDistance", &RideCamera2::maxDistance)
        .Field("deltaPosition", &RideCamera2::deltaPosition);
}

// ---- PhysicalRideCamera

void PhysicalRideCamera::Init() { rigidbody = Engine::Ref<Engine::Rigidbody>(GetComponent<Engine::Rigidbody>()); }

void PhysicalRideCamera::SetTarget(Engine::Transform* value) {
    RideCamera::SetTarget(value);
    targetBody = BodyOf(value);
}

void PhysicalRideCamera::UpdateCamera() {
    const Engine::Rigidbody* followed = targetBody.get();
    Engine::Vector3 goal = oldPosition;
    // The body's position is preferred to the node's, to match the velocity used below. Once the
    // target is lost, the last goal is kept.
    if (hasTarget()) goal = (followed != nullptr ? followed->position() : target_->position()) + deltaPosition;
    oldPosition = goal;
    Engine::Rigidbody* body = rigidbody.get();
    if (body == nullptr) return;
    const Engine::Vector3 v = followed != nullptr ? followed->velocity() : Engine::Vector3::zero;
    const Engine::Vector3 p = body->position();
    const Engine::Vector3 u = body->velocity();
    const float t = Engine::Time::time();
    // Adds the gap in position to the gap in velocity, so the push fades as the camera matches the
    // target's speed. The x part is zero, so this force never moves the camera sideways. In z it
    // aims 3 to 5 units behind the goal, swaying once in about 31 seconds.
    const Engine::Vector3 error{0.0f, goal.y - p.y + v.y - u.y, std::sin(0.2f * t) - 4.0f + goal.z - p.z + v.z - u.z};
    const float size = error.magnitude();
    if (size <= 0.00001f) return;
    // Multiplying by the size makes the push grow with its square: an error of 2 gives 1.2, an
    // error of 4 gives 4.8.
    body->AddForce(error * (0.3f * size), Engine::ForceMode::Acceleration);
}

Engine::Vector3 PhysicalRideCamera::LookPoint() const {
    const Engine::Vector3 ahead{0.0f, 0.0f, 4.0f};
    // Looks 4 units ahead of the followed point in z. oldPosition already contains deltaPosition,
    // so it is not added again there.
    return hasTarget() ? target_->position() + deltaPosition + ahead : oldPosition + ahead;
}

void PhysicalRideCamera::LateUpdate() {
    Engine::Transform* node = cameraNode();
    node->set_rotation(GetLookAt(node->position()));
}

Engine::Quaternion PhysicalRideCamera::GetLookAt(const Engine::Vector3& from) const {
    return Engine::Quaternion::LookRotation(LookPoint() - from);
}

void PhysicalRideCamera::UpdateImmediate() {
    if (!hasTarget()) return;
    const Engine::Vector3 followed = target_->position();
    Engine::Transform& own = transform();
    // Keeps the camera's own x, which UpdateCamera does not steer either, and takes a fixed height
    // of 2 above the target.
    const Engine::Vector3 placed{own.position().x, followed.y + 2.0f, followed.z};
    if (Engine::Rigidbody* body = rigidbody.get()) {
        body->Sleep();
        body->set_position(placed);
    }
    // The node gets the same place as the body, so the two agree at once, and a camera without a
    // body still moves.
    own.set_position(placed);
}

void PhysicalRideCamera::DescribeType(Engine::Reflect::Module& module) {
    // Only the offset is registered; Init and SetTarget fill the two body handles at run time.
    Engine::ComponentClass<PhysicalRideCamera>(module, "Corvel.Brolt.PhysicalRideCamera")
        .Base<RideCamera>()
        .Field("deltaPosition", &PhysicalRideCamera::deltaPosition);
}

}  // namespace Corvel::Brolt
