/*
 * Keeps nodes attached to tracked points by turning, stretching or moving them. LookAt, ScaleTo
 * and MoveTo share one pattern: Update does nothing while the point is unset and otherwise calls
 * ForceUpdate, which can also be called directly to apply the pose at once and so checks the point
 * itself. These three read the point and write their own node, whereas PointVisualSync works the
 * other way in the physics step and writes its node's pose to the target. The two authoring aids
 * carry data and destroy themselves in Start.
 */
#include "bike/assembly/bike_followers.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/math/quaternion.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

// ---- LookAt

void LookAt::ForceUpdate() {
    const Engine::Transform* target = point.get();
    if (target == nullptr) return;
    const Engine::Transform* axes = relativeTo.get();
    // The normal is authored in the axes of relativeTo, so it is rotated into world space before
    // it serves as the up direction. Without relativeTo the identity rotation leaves it a world
    // direction.
    const Engine::Quaternion turn = axes != nullptr ? axes->rotation() : Engine::Quaternion::identity;
    transform().LookAt(target->position(), turn * normal);
}

void LookAt::Update() {
    if (point) ForceUpdate();
}

void LookAt::DescribeType(Engine::Reflect::Module& module) {
    using M = LookAt;
    Engine::ComponentClass<M>(module, "Corvel.Brolt.LookAt")
        .Base<Engine::Behaviour>()
        .Field("relativeTo", &M::relativeTo)
        .Field("point", &M::point)
        .Field("normal", &M::normal)
        .Method("ForceUpdate", &M::ForceUpdate);
}

// ---- ScaleTo

void ScaleTo::ForceUpdate() {
    const Engine::Transform* target = point.get();
    if (target == nullptr) return;
    Engine::Transform& own = transform();
    float d = Engine::Vector3::Distance(own.position(), target->position());
    if (const Engine::Transform* axes = relativeTo.get()) {
        const Engine::Vector3 s = axes->lossyScale();
        // Brings the world distance into the units of relativeTo. With a world distance of 3 and a
        // scale of (2, 2, 2) the mean is 2, so d becomes 1.5. The lower bound keeps a scale near
        // zero from causing a division by zero.
        d /= std::max(std::abs(s.x + s.y + s.z) / 3.0f, 1e-6f);
    }
    // Tested before the division is kept, because a bad value written to localScale would spread
    // to the child nodes. The flag limits the warning to one per component, since this can run
    // every frame.
    if (baseScale == 0 || !std::isfinite(d / baseScale)) {
        if (!_warned) {
            _warned = true;
            Engine::Log::Warning("ScaleTo: no finite scale without a base length, the scale is kept",
                                 Engine::Ref<Engine::Object>(this));
        }
        return;
    }
    d /= baseScale;
    // Only the axis in direction is stretched and the others stay at 1. With d = 3 and direction
    // (0, 0, 1) the sum is (0, 0, 3) + (1, 1, 1) - (0, 0, 1) = (1, 1, 3).
    own.set_localScale(direction * d + Engine::Vector3::one - direction);
}

void ScaleTo::Update() {
    if (point) ForceUpdate();
}

void ScaleTo::DescribeType(Engine::Reflect::Module& module) {
    using M = ScaleTo;
    Engine::ComponentClass<M>(module, "Corvel.Brolt.ScaleTo")
        .Base<Engine::Behaviour>()
        .Field("point", &M::point)
        .Field("relativeTo", &M::relativeTo)
        .Field("direction", &M::direction)
        .Field("baseScale", &M::baseScale)
        .Method("ForceUpdate", &M::ForceUpdate);
}

// ---- MoveTo

void MoveTo::ForceUpdate() {
    // The offset is added in world axes, so it does not turn with the point.
    if (const Engine::Transform* target = point.get()) transform().set_position(target->position() + delta);
}

void MoveTo::Update() {
    if (point) ForceUpdate();
}

void MoveTo::DescribeType(Engine::Reflect::Module& module) {
    using M = MoveTo;
    Engine::ComponentClass<M>(module, "Corvel.Brolt.MoveTo")
        .Base<Engine::Behaviour>()
        .Field("point", &M::point)
        .Field("delta", &M::delta)
        .Method("ForceUpdate", &M::ForceUpdate);
}

// ---- PointVisualSync

void PointVisualSync::FixedUpdate() {
    Engine::Transform* synced = target.get();
    if (synced == nullptr) {
        // Once disabled, the component gets no further physics steps, so setting a new target
        // later also requires enabling it again.
        set_enabled(false);
        return;
    }
    const Engine::Transform& own = transform();
    if (syncPosition) synced->set_position(own.position());
    if (syncRotation) synced->set_rotation(own.rotation());
}

void PointVisualSync::DescribeType(Engine::Reflect::Module& module) {
    using M = PointVisualSync;
    Engine::ComponentClass<M>(module, "Corvel.Brolt.PointVisualSync")
        .Base<Engine::Behaviour>()
        .Field("target", &M::target)
        .Field("syncPosition", &M::syncPosition)
        .Field("syncRotation", &M::syncRotation);
}

// ---- Authoring aids

void BikeModelPointFollower::Start() { Engine::Object::Destroy(Engine::Ref<Engine::Object>(this)); }

void BikeModelPointFollower::DescribeType(Engine::Reflect::Module& module) {
    using M = BikeModelPointFollower;
    Engine::ComponentClass<M>(module, "Corvel.Brolt.BikeModelPointFollower")
        .Base<Engine::Behaviour>()
        .Field("source", &M::source)
        .Field("positionMask", &M::positionMask)
        .Field("anglesMask", &M::anglesMask)
        .Field("deltaPosition", &M::deltaPosition)
        .Field("deltaAngles", &M::deltaAngles);
}

void BikePointMirror::Start() { Engine::Object::Destroy(Engine::Ref<Engine::Object>(this)); }

void BikePointMirror::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<BikePointMirror>(module, "Corvel.Brolt.BikePointMirror")
        .Base<Engine::Behaviour>()
        .Field("source", &BikePointMirror::source);
}

}  // namespace Corvel::Brolt
