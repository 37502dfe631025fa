/*
 * Turns the contacts reported to a wheel into forces on physics bodies and into the spin of its
 * visible model. OnCollisionStay fills the records; FixedUpdate lets Step read them and then
 * empties the count, so a step without reports means the wheel is in the air and adds no force.
 * Step leaves _inContact behind for Update, which runs per frame and uses it with the owner's
 * inputs to choose between rolling and free spinning. Those inputs persist until they are written
 * again.
 */
#include "bike/dynamics/moto_wheel_custom.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "bike/dynamics/required_field.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/module.h"

namespace Corvel::MotoPhysics {

namespace {

constexpr float kRadToDeg = 57.29578f;
// Metres to degrees of a unit wheel for the visual spin.
constexpr float kMovedToDegrees = 57.295776f;
// Large enough that the spin factor in Update clamps to 0, so the drawn wheel stands still under
// the brake unless there is throttle.
constexpr float kBrakingDamper = 2147483648.0f;
// Seconds under throttle without moving before the extra push; it lasts until this long
// after the wheel got stuck.
constexpr float kStuckDelay = 0.5f;
constexpr float kBoostUntil = 1.5f;
constexpr float kStuckDistance = 0.001f;

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

// Degrees between two vectors: acos of the clamped quotient of the dot product by the
// product of the lengths; 0 when that product is below 1e-15.
float AngleBetween(const Engine::Vector3& a, const Engine::Vector3& b) {
    const float lengths = a.magnitude() * b.magnitude();
    if (lengths < 1e-15f) return 0.0f;
    return std::acos(std::clamp(Engine::Vector3::Dot(a, b) / lengths, -1.0f, 1.0f)) * kRadToDeg;
}

}  // namespace

// _lastPos starts at the wheel's own place, so the first Update does not count the distance from
// the origin as rolling. Step dereferences the rigidbody directly, so the node must carry one.
void MotoWheelCustom::Awake() {
    _rigidbody = Engine::Ref<Engine::Rigidbody>(GetComponent<Engine::Rigidbody>());
    _sphereCollider = Engine::Ref<Engine::SphereCollider>(GetComponent<Engine::SphereCollider>());
    _capsuleCollider = Engine::Ref<Engine::CapsuleCollider>(GetComponent<Engine::CapsuleCollider>());
    _lastPos = transform().position();
}

float MotoWheelCustom::colliderRadius() const {
    if (const Engine::SphereCollider* sphere = _sphereCollider.get()) return sphere->radius();
    if (const Engine::CapsuleCollider* capsule = _capsuleCollider.get()) return capsule->radius();
    return 0.0f;
}

Engine::Collider* MotoWheelCustom::colliderCached() const {
    if (Engine::SphereCollider* sphere = _sphereCollider.get()) return sphere;
    return _capsuleCollider.get();
}

// Step uses `to` minus `from` as the heading, so their order matters and the distance between them
// does not. The heading only weighs the contacts; the push direction comes from the contact
// tangents.
void MotoWheelCustom::SetForwardDirection(Engine::Transform* from, Engine::Transform* to) {
    _bikeDirectionFrom = Engine::Ref<Engine::Transform>(from);
    _bikeDirectionTo = Engine::Ref<Engine::Transform>(to);
}

// With a share of 0.3, a force of 100 puts 30 on the target body and 70 on the wheel; with no
// target the wheel takes all 100.
void MotoWheelCustom::ApplyForce(const Engine::Vector3& force) {
    Engine::Vector3 own = force;
    if (Engine::Rigidbody* target = _targetRigidbody.get()) {
        target->AddForce(force * _targetRigidbodyPart);
        own = force * (1.0f - _targetRigidbodyPart);
    }
    _rigidbody->AddForce(own);
}

// collisionCount_ is the write position: after a step with three reports, a single new one
// overwrites record 0 and leaves two stale records, so readers must stop at the count.
void MotoWheelCustom::OnCollisionStay(const Engine::Collision& collision) {
    // Copy-assigning into a kept record reuses its point storage.
    if (static_cast<size_t>(collisionCount_) < _collisions.size()) {
        _collisions[static_cast<size_t>(collisionCount_)] = collision;
    } else {
        _collisions.push_back(collision);
    }
    ++collisionCount_;
}

bool MotoWheelCustom::Require(bool present, const char* field) {
    return Brolt::RequireField(present, warnedHeading_, "MotoWheelCustom", field, *this);
}

void MotoWheelCustom::FixedUpdate() {
    Step();
    // Reset here rather than in Step, so that its early returns also drop the records.
    collisionCount_ = 0;
}

void MotoWheelCustom::Step() {
    if (collisionCount_ == 0) {
        _contactCount = 0;
        _inContact = false;
        return;
    }
    _inContact = true;
    _contactCount = collisionCount_;
    _forcePoints.clear();
    const Engine::Transform* from = _bikeDirectionFrom.get();
    const Engine::Transform* to = _bikeDirectionTo.get();
    // Without a heading no force acts, drag included, though the wheel still counts as in contact
    // for Update.
    if (!Require(from != nullptr, "_bikeDirectionFrom") || !Require(to != nullptr, "_bikeDirectionTo")) return;

    const Engine::Vector3 wheel = transform().position();
    const Engine::Vector3 heading = to->position() - from->position();
    float total = 0.0f;
    for (int32_t i = 0; i < collisionCount_; ++i) {
        for (const Engine::ContactPoint& contact : _collisions[static_cast<size_t>(i)].contacts()) {
            // Only the offset in the y-z plane counts. The tangent is that offset turned a
            // quarter: ground right below gives (0, 0, 1), a wall straight ahead gives (0, 1, 0).
            const float dz = wheel.z - contact.point.z;
            const float dy = wheel.y - contact.point.y;
            const float length = std::sqrt(dz * dz + dy * dy);
            const Engine::Vector3 tangent =
                length > 0.00001f ? Engine::Vector3(0, -dz / length, dy / length) : Engine::Vector3::zero;
            // The angle b between tangent and heading has no sign, so the side of the cross
            // product supplies it. With a heading along +z, a contact below has a = 0, share 0.75
            // and weight 0.5625; straight ahead a = 270, share 1 and weight 1; straight behind a =
            // 90, share 0.5 and weight 0.25.
            const float c = AngleBetween(Engine::Vector3::Cross(heading, tangent), Engine::Vector3::right);
            const float b = AngleBetween(tangent, heading);
            const float a = c < 0.01f ? b : 360.0f - b;
            const float share = (360.0f - std::fmod(a + 90.0f, 360.0f)) / 360.0f;
            const float weight = share * share;
            _forcePoints.push_back({weight, tangent});
            total += weight;
        }
    }
    Engine::Vector3 push;
    for (const ForcePoint& point : _forcePoints) push += point.point * point.force / total;
    _throttleVector = push.magnitude() > 0.00001f ? push.normalized() : Engine::Vector3::zero;
    // Kept before the boost scales _throttleVector, since the brake limit below needs a unit
    // direction.
    const Engine::Vector3 ground = _throttleVector;

    const double now = Engine::Time::timeAsDouble();
    // Measured from the place where the wheel got stuck, not from the last step, so slow creeping
    // adds up and ends the hold.
    const bool held = Engine::Vector3::Distance(wheel, _stuckPos) < kStuckDistance;
    // Stuck at 10.0 s, the wheel gets the push after 10.5, with the curve read from 0; at 11.2 it
    // is read at 0.7. Once boosting, the wheel may move off and keep the push until 11.5, while
    // one still held keeps it longer. Letting go of the throttle restarts the wait.
    if (_throttle > 0 && (held || (_extraBoost && !Engine::Time::Reached(now, stuckAt_ + kBoostUntil)))) {
        if (Engine::Time::Past(now, stuckAt_ + kStuckDelay)) {
            _throttleVector = _throttleVector * _extraPower.Evaluate(static_cast<float>(now - stuckAt_ - kStuckDelay));
            _extraBoost = true;
        }
    } else {
        _extraBoost = false;
        _stuckPos = wheel;
        _stuckTime = static_cast<float>(now);
        stuckAt_ = now;
    }

    const float drive = _brake > 0 ? 0.0f : 1.0f;
    ApplyForce(_throttleVector * _throttle * Clamp01(1.0f - _slide) * drive);
    Engine::Vector3 velocity = _rigidbody->velocity();
    const float speed = velocity.magnitude();
    const Engine::Vector3 along = speed > 0.00001f ? velocity / speed : Engine::Vector3::zero;
    // Slide weakens the brake sooner than the drive: at 0.25 the drive keeps 0.75 and the brake
    // 0.5.
    float brake = (2.0f * std::pow(speed, 0.1f) + 0.1f * speed) * _brake * Clamp01(1.0f - std::sqrt(_slide));
    // The force above hardly shrinks as the wheel slows: near rest one step of it would
    // reverse the wheel, and the bike would shake back and forth for ever. Its impulse goes
    // no further than stopping the wheel's motion along the ground.
    const float stop =
        _rigidbody->mass() * std::abs(Engine::Vector3::Dot(velocity, ground)) / Engine::Time::fixedDeltaTime();
    // A mass of 10 moving at 0.05 along the ground with a 0.02 s step limits the brake to 25; with
    // no ground direction the limit is 0.
    brake = std::min(brake, stop);
    ApplyForce(-along * brake);
    velocity = _rigidbody->velocity();
    ApplyForce(-velocity * _drag);
}

void MotoWheelCustom::Update() {
    Engine::Transform& own = transform();
    const Engine::Vector3 position = own.position();
    Engine::Transform* graphics = _graphics.get();
    if (graphics != nullptr) graphics->set_position(position);
    const float moved = Engine::Vector3::Distance(_lastPos, position) * kMovedToDegrees;
    const float radius = colliderRadius();
    float angle = 0.0f;
    if (_inContact && radius > 0.0f) {
        angle = moved / radius;
    } else {
        // A wheel without a round collider cannot roll its distance; it spins as in the air.
        if (_inContact && !warnedRadius_) {
            warnedRadius_ = true;
            Engine::Log::Warning("MotoWheelCustom: no sphere or capsule collider, the wheel spins as in the air",
                                 Engine::Ref<Engine::Object>(this));
        }
        // Off the ground the throttle itself is read as degrees per frame, unless the distance
        // term is larger.
        angle = std::max(moved, _throttle);
    }
    // Off throttle, _damper holds the seconds of coasting up to the previous frame: 0 spins fully,
    // 1 s leaves about 0.47, and from 5 s on the wheel stands. _rpm below includes neither this
    // factor nor the slide.
    const float factor = _throttle > 0 ? 1.0f : std::clamp(1.0f - std::pow(0.2f * _damper, 0.4f), 0.0f, 1.0f);
    _rpm = angle / 360.0f;
    if (graphics != nullptr) {
        const Engine::Vector3 axis = position.z > _lastPos.z ? Engine::Vector3::right : Engine::Vector3::left;
        graphics->Rotate(axis, angle * factor * (_throttle * _slide + 1.0f), Engine::Space::Self);
    }
    if (_inContact || _throttle > 0) {
        _damper = 0.0f;
    } else {
        _damper += Engine::Time::deltaTime();
    }
    // Comes after the contact reset above, so the brake wins on the ground too.
    if (_brake > 0) _damper = kBrakingDamper;
    // Must stay last: the distance and the spin direction above both need the old position.
    _lastPos = position;
}

void MotoWheelCustom::ForcePoint::DescribeType(Engine::Reflect::Module& module) {
    module.Struct<ForcePoint>("Corvel.MotoPhysics.MotoWheelCustom+ForcePoint")
        .Field("force", &ForcePoint::force)
        .Field("point", &ForcePoint::point);
}

void MotoWheelCustom::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    constexpr auto stored = Reflect::Private | Reflect::Stored;
    Engine::ComponentClass<MotoWheelCustom>(module, "Corvel.MotoPhysics.MotoWheelCustom")
        .Base<Engine::Behaviour>()
        .Field("_graphics", &MotoWheelCustom::_graphics, stored)
        .Field("_extraPower", &MotoWheelCustom::_extraPower, stored)
        .Field("_targetRigidbody", &MotoWheelCustom::_targetRigidbody, stored)
        .Field("_targetRigidbodyPart", &MotoWheelCustom::_targetRigidbodyPart, stored)
        .Field("_inContact", &MotoWheelCustom::_inContact, Reflect::Private)
        .Field("_contactCount", &MotoWheelCustom::_contactCount, Reflect::Private)
        .Field("_throttleVector", &MotoWheelCustom::_throttleVector, stored)
        .Field("_lastPos", &MotoWheelCustom::_lastPos, Reflect::Private)
        .Field("_damper", &MotoWheelCustom::_damper, stored)
        .Field("_throttle", &MotoWheelCustom::_throttle, stored)
        .Field("_brake", &MotoWheelCustom::_brake, stored)
        .Field("_drag", &MotoWheelCustom::_drag, stored)
        .Field("_slide", &MotoWheelCustom::_slide, stored)
        .Field("_rpm", &MotoWheelCustom::_rpm, Reflect::Private)
        .Field("_bikeDirectionFrom", &MotoWheelCustom::_bikeDirectionFrom, stored)
        .Field("_bikeDirectionTo", &MotoWheelCustom::_bikeDirectionTo, stored)
        .Field("_stuckTime", &MotoWheelCustom::_stuckTime, Reflect::Private)
        .Field("_stuckPos", &MotoWheelCustom::_stuckPos, Reflect::Private)
        .Field("_extraBoost", &MotoWheelCustom::_extraBoost, Reflect::Private)
        .Property("colliderRadius", &MotoWheelCustom::colliderRadius)
        .Property("rpm", &MotoWheelCustom::rpm)
        .Method("UpdatePower", &MotoWheelCustom::UpdatePower)
        .Method("UpdateBrake", &MotoWheelCustom::UpdateBrake)
        .Method("UpdateDrag", &MotoWheelCustom::UpdateDrag)
        .Method("UpdateSlide", &MotoWheelCustom::UpdateSlide)
        .Method("ApplyForce", &MotoWheelCustom::ApplyForce);
}

}  // namespace Corvel::MotoPhysics
