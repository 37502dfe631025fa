/*
 * Implements the setup steps that fit a freshly built bike together. Most steps look up one named
 * point and then either copy their own node's pose or sizes onto it, or bind a follower component
 * to it. The joint step looks up two names and anchors one to the other. Steps run once per build
 * and report a missing point instead of throwing, so one bad name does not stop the rest.
 */
#include "bike/assembly/bike_constructor_component.h"

#include "bike/assembly/bike_followers.h"
#include "bike/assembly/bike_wheel_model.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/lang/format.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/wheel_collider.h"
#include "engine/reflect/module.h"
#include "utility/scene/transform_utils.h"

namespace Corvel::Brolt {

namespace {

void LogMissingPoint(const std::string& name, Engine::Object* context) {
    Engine::Log::Error(Engine::Format("Bike setup doesnt have point with name \"{0}\"", name),
                       Engine::Ref<Engine::Object>(context));
}

// Reusing a present component means that a second Init on the same node rebinds it and does not
// stack another.
template <typename T>
T& GetOrAdd(Engine::SceneNode& node) {
    if (T* found = node.GetComponent<T>()) return *found;
    return node.AddComponent<T>();
}

}  // namespace

// Registers the two fields that BikeConstructor reads to order and filter the steps; derived steps
// name this base and add only their own.
void BikeConstructorComponent::DescribeType(Engine::Reflect::Module& module) {
    using M = BikeConstructorComponent;
    module.Class<M>("Corvel.Brolt.BikeConstructorComponent")
        .Base<Engine::Behaviour>()
        .Field("priority", &M::priority)
        .Field("physics", &M::physics);
}

// ---- Single-point steps

void BikeConstructorComponentSimple::Init(Engine::Transform& root, const BikePoints& points) {
    const Engine::Ref<Engine::Transform>* found = points.Find(targetName);
    // A name that was never collected and a point destroyed since then both end as null and are
    // handled alike.
    Engine::Transform* target = found != nullptr ? found->get() : nullptr;
    if (target == nullptr) {
        // Meant for optional points: the step is still skipped, only without the error.
        if (!ignoreError) LogMissingPoint(targetName, this);
        return;
    }
    // Hands over to the overload taking a resolved target, which is where the single-point steps
    // do their work.
    Init(root, *target);
}

void BikeConstructorComponentSimple::DescribeType(Engine::Reflect::Module& module) {
    using M = BikeConstructorComponentSimple;
    module.Class<M>("Corvel.Brolt.BikeConstructorComponentSimple")
        .Base<BikeConstructorComponent>()
        .Field("targetName", &M::targetName)
        .Field("ignoreError", &M::ignoreError);
}

// Data flows from the step to the point: the named point takes the pose of this step's node.
void BikeConstructorComponentPoint::Init(Engine::Transform& root, Engine::Transform& target) {
    (void)root;
    Utils::TransformUtils::AssignPRSFrom(target, transform());
}

void BikeConstructorComponentPoint::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<BikeConstructorComponentPoint>(module, "Corvel.Brolt.BikeConstructorComponentPoint")
        .Base<BikeConstructorComponentSimple>();
}

void BikeConstructorComponentCapsuleCollider::Init(Engine::Transform& root, Engine::Transform& target) {
    (void)root;
    Engine::CapsuleCollider* capsule = target.sceneNode().GetComponent<Engine::CapsuleCollider>();
    // Returns before anything is written, so a target without a capsule keeps its pose too.
    if (capsule == nullptr) {
        Engine::Log::Error(Engine::Format("Target does not have a capsule collider {0}", target.name()),
                           Engine::Ref<Engine::Object>(this));
        return;
    }
    capsule->set_radius(radius);
    // Both vectors are measured outward from the node, bottom pointing the opposite way when
    // applied. With top (0, 2, 0) and bottom (0, 1, 0) the capsule reaches from +2 to -1: height
    // 3, centre (0, 0.5, 0).
    capsule->set_height((top + bottom).magnitude());
    capsule->set_center((top - bottom) / 2.0f);
    Utils::TransformUtils::AssignPRSFrom(target, transform());
}

void BikeConstructorComponentCapsuleCollider::DescribeType(Engine::Reflect::Module& module) {
    using M = BikeConstructorComponentCapsuleCollider;
    Engine::ComponentClass<M>(module, "Corvel.Brolt.BikeConstructorComponentCapsuleCollider")
        .Base<BikeConstructorComponentSimple>()
        .Field("radius", &M::radius)
        .Field("top", &M::top)
        .Field("bottom", &M::bottom);
}

void BikeWheelModel::Init(Engine::Transform& root, Engine::Transform& target) {
    (void)root;
    Engine::SceneNode& node = target.sceneNode();
    // The colliders are independent: the target may have either, both or none, and is moved in
    // every case.
    if (Engine::SphereCollider* sphere = node.GetComponent<Engine::SphereCollider>()) sphere->set_radius(radius);
    if (Engine::WheelCollider* wheel = node.GetComponent<Engine::WheelCollider>()) wheel->set_radius(radius);
    // Only the world position is copied; the target's rotation and scale stay as authored.
    target.set_position(transform().position());
}

void BikeWheelModel::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<BikeWheelModel>(module, "Corvel.Brolt.BikeWheelModel")
        .Base<BikeConstructorComponentSimple>()
        .Field("radius", &BikeWheelModel::radius);
}

void BikeConstructorComponentLookAt::Init(Engine::Transform& root, Engine::Transform& target) {
    // Handles are made before the component is added, because adding it may wake code that
    // destroys either node.
    const Engine::Ref<Engine::Transform> rootRef(&root);
    const Engine::Ref<Engine::Transform> targetRef(&target);
    LookAt& look = GetOrAdd<LookAt>(sceneNode());
    const Engine::Ref<LookAt> lookRef(&look);
    look.relativeTo = rootRef;
    look.point = targetRef;
    // Adding it may have woken code that destroyed it.
    if (lookRef) look.ForceUpdate();
}

void BikeConstructorComponentLookAt::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<BikeConstructorComponentLookAt>(module, "Corvel.Brolt.BikeConstructorComponentLookAt")
        .Base<BikeConstructorComponentSimple>();
}

void BikeConstructorComponentScaleTo::Init(Engine::Transform& root, Engine::Transform& target) {
    const Engine::Ref<Engine::Transform> rootRef(&root);
    const Engine::Ref<Engine::Transform> targetRef(&target);
    // The size along the chosen axis, measured before adding ScaleTo can wake code that changes
    // the scale. Local scale (1, 1, 2) with direction (0, 0, 1) gives (0, 0, 2), so the base is 2.
    const float base = Engine::Vector3::Scale(transform().localScale(), direction).magnitude();
    ScaleTo& scale = GetOrAdd<ScaleTo>(sceneNode());
    const Engine::Ref<ScaleTo> scaleRef(&scale);
    scale.point = targetRef;
    scale.direction = direction;
    scale.relativeTo = rootRef;
    scale.baseScale = base;
    // The fields above must be filled first, since the update works from them.
    if (scaleRef) scale.ForceUpdate();
}

void BikeConstructorComponentScaleTo::DescribeType(Engine::Reflect::Module& module) {
    using M = BikeConstructorComponentScaleTo;
    Engine::ComponentClass<M>(module, "Corvel.Brolt.BikeConstructorComponentScaleTo")
        .Base<BikeConstructorComponentSimple>()
        .Field("direction", &M::direction);
}

void BikeConstructorComponentVisualSync::Init(Engine::Transform& root, Engine::Transform& target) {
    (void)root;
    // Authored beside this step; a node without one has nothing to bind.
    PointVisualSync* sync = GetComponent<PointVisualSync>();
    if (sync == nullptr) return;
    sync->target = Engine::Ref<Engine::Transform>(&target);
    // Enabled only after the target is set, so a sync authored as disabled never starts running
    // without one.
    sync->set_enabled(true);
}

void BikeConstructorComponentVisualSync::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<BikeConstructorComponentVisualSync>(module,
                                                               "Corvel.Brolt.BikeConstructorComponentVisualSync")
        .Base<BikeConstructorComponentSimple>();
}

// ---- Joint anchoring

void BikeConstructorComponentJoint::Init(Engine::Transform& root, const BikePoints& points) {
    (void)root;
    const Engine::Ref<Engine::Transform>* found = points.Find(jointPointName);
    Engine::Transform* jointPoint = found != nullptr ? found->get() : nullptr;
    if (jointPoint == nullptr) {
        LogMissingPoint(jointPointName, this);
        return;
    }
    // The joint must sit on the point's own node; one on a child or parent is not found.
    Engine::Joint* joint = jointPoint->sceneNode().GetComponent<Engine::Joint>();
    if (joint == nullptr) {
        Engine::Log::Error(Engine::Format("Bike setup doesnt have joint on point \"{0}\"", jointPointName),
                           Engine::Ref<Engine::Object>(this));
        return;
    }
    const Engine::Ref<Engine::Transform>* connectedFound = points.Find(connectedBodyName);
    Engine::Transform* connected = connectedFound != nullptr ? connectedFound->get() : nullptr;
    // The second name is optional: without a match the joint is anchored relative to this step's
    // own node, and no error is logged.
    if (connected == nullptr) connected = &transform();
    // The anchor is added as it stands, not turned by the point's rotation.
    const Engine::Vector3 worldAnchor = jointPoint->position() + joint->anchor();
    // While this is on, the joint works out the connected anchor itself, and the value set next
    // would not hold.
    joint->set_autoConfigureConnectedAnchor(false);
    // The anchor is stored in the connected node's local space. A point at (1, 2, 0) with anchor
    // (0, 0.5, 0) gives world (1, 2.5, 0); for an unrotated, unscaled node at (0, 2, 0) the result
    // is (1, 0.5, 0).
    joint->set_connectedAnchor(connected->InverseTransformPoint(worldAnchor));
}

void BikeConstructorComponentJoint::DescribeType(Engine::Reflect::Module& module) {
    using M = BikeConstructorComponentJoint;
    Engine::ComponentClass<M>(module, "Corvel.Brolt.BikeConstructorComponentJoint")
        .Base<BikeConstructorComponent>()
        .Field("jointPointName", &M::jointPointName)
        .Field("connectedBodyName", &M::connectedBodyName);
}

}  // namespace Corvel::Brolt
