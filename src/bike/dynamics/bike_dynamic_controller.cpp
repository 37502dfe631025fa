/*
 * Drives the shared side of a bike's physics. Waking gathers the physics and stat parts from the
 * node tree into two lists, and later calls walk those lists in order to pass on stats and input.
 * Each fixed step strips from the body the turning and speed that would leave the race plane.
 * Since a part may destroy its owner in the middle of a walk, parts are reached through handles
 * checked at each turn.
 */
#include "bike/dynamics/bike_dynamic_controller.h"

#include <cmath>

#include "bike/dynamics/i_bike_dynamic_component.h"
#include "bike/dynamics/i_bike_dynamic_stat.h"
#include "bike/dynamics/i_bike_wheel.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/math/quaternion.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

namespace {

// A pinned rotation shorter than this (the body turned half round about y or z) has no
// turn about x left to keep and becomes the identity.
constexpr float kMinPinnedLength = 1e-6f;

// Depth first from `node`, skipping nodes switched off. The node's own flags decide, not its
// activity in the hierarchy: while a tree wakes, the root's Awake runs before its children
// are marked active.
template <typename I, typename P>
void CollectFrom(const Engine::SceneNode& node, std::vector<P>& parts) {
    // A node switched off hides its whole subtree, and since the lists are built only on waking,
    // parts switched on later stay out of them.
    if (!node.activeSelf()) return;
    for (int32_t i = 0; i < node.componentCount(); ++i) {
        Engine::Component& component = node.GetComponentAtIndex(i);
        // The handle is stored beside the raw interface pointer, which alone could not tell that
        // the component is gone.
        if (I* part = dynamic_cast<I*>(&component)) parts.push_back({Engine::Ref<Engine::Component>(&component), part});
    }
    for (int32_t i = 0; i < node.childCount(); ++i) CollectFrom<I>(node.GetChildNode(i), parts);
}

template <typename I, typename P>
void Collect(const Engine::SceneNode& root, std::vector<P>& parts) {
    parts.clear();
    CollectFrom<I>(root, parts);
}

}  // namespace

void BikeDynamicController::Awake() {
    _rigidbody = Engine::Ref<Engine::Rigidbody>(GetComponent<Engine::Rigidbody>());
    Collect<IBikeDynamicComponent>(sceneNode(), _dynamicComponents);
    Collect<IBikeDynamicStat>(sceneNode(), _dynamicStats);
    if (Engine::Rigidbody* body = _rigidbody.get()) {
        // An inertia of 5 about x against 1 about y and z makes the body five times harder to spin
        // in pitch than about the other axes.
        body->set_inertiaTensor(Engine::Vector3(5, 1, 1));
        body->set_maxAngularVelocity(5);
    }
    for (const Engine::Ref<Engine::Rigidbody>& fork : _forks) {
        if (Engine::Rigidbody* body = fork.get()) {
            body->set_maxAngularVelocity(1000);
            body->set_inertiaTensor(Engine::Vector3::one);
            body->set_centerOfMass(Engine::Vector3::zero);
        }
    }
    if (Engine::Rigidbody* rider = _rider.get()) rider->set_maxAngularVelocity(5);
}

void BikeDynamicController::FixedUpdate() {
    Engine::Rigidbody* body = _rigidbody.get();
    if (body == nullptr) return;
    const Engine::Quaternion rotation = body->rotation();
    // Keeping only x and w and rescaling to unit length leaves the turn about x. A rotation with x
    // 0.3 and w 0.4 has length 0.5 here and becomes x 0.6 and w 0.8.
    Engine::Quaternion pinned(rotation.x, 0, 0, rotation.w);
    const float length = std::sqrt(pinned.x * pinned.x + pinned.w * pinned.w);
    pinned = length < kMinPinnedLength ? Engine::Quaternion::identity
                                       : Engine::Quaternion(pinned.x / length, 0, 0, pinned.w / length);
    body->set_rotation(pinned);
    body->set_angularVelocity(Engine::Vector3(body->angularVelocity().x, 0, 0));
    // Only sideways speed is dropped, so climbing, falling and driving along the track go on: (2,
    // 3, 4) becomes (0, 3, 4).
    const Engine::Vector3 velocity = body->velocity();
    body->set_velocity(Engine::Vector3(0, velocity.y, velocity.z));
}

IBikeWheel* BikeDynamicController::WheelOf(const Engine::Ref<Engine::SceneNode>& node, FoundWheel& found) {
    const Engine::SceneNode* wheelNode = node.get();
    if (wheelNode == nullptr) return nullptr;
    if (found.node == wheelNode) {
        // A remembered wheel counts only while its component lives. A node found without a wheel
        // leaves an empty entry, so the next call searches it again.
        if (IBikeWheel* wheel = found.wheel.get()) return wheel;
    }
    IBikeWheel* wheel = wheelNode->GetComponent<IBikeWheel>();
    found.node = wheelNode;
    found.wheel = {Engine::Ref<Engine::Component>(dynamic_cast<Engine::Component*>(wheel)), wheel};
    return wheel;
}

IBikeWheel* BikeDynamicController::frontWheel() const { return WheelOf(_frontWheel, _foundFrontWheel); }

IBikeWheel* BikeDynamicController::rearWheel() const { return WheelOf(_rearWheel, _foundRearWheel); }

void BikeDynamicController::CalculateStats(const BikeData& bikeData) {
    // A part may destroy anything, this controller included; the array itself never changes
    // after creation.
    const Engine::Ref<BikeDynamicController> self(this);
    for (size_t i = 0; i < _dynamicStats.size() && self; ++i) {
        IBikeDynamicStat* stat = _dynamicStats[i].get();
        if (stat == nullptr) continue;
        stat->CalculateStats(bikeData);
        // The part's CalculateStats may have destroyed the controller or the part, so both are
        // checked again, the controller first because the list belongs to it.
        if (self && _dynamicStats[i].get() != nullptr) stat->ReleaseStats();
    }
}

void BikeDynamicController::UpdateInput(const BikeDynamicInput& input) {
    // Stored before the walk, so a part that asks for lastInput during its update already sees the
    // new values.
    _lastInput = input;
    const Engine::Ref<BikeDynamicController> self(this);
    for (size_t i = 0; i < _dynamicComponents.size() && self; ++i) {
        if (IBikeDynamicComponent* part = _dynamicComponents[i].get()) part->DynamicUpdate(input);
    }
}

void BikeDynamicController::ForceBrake(float force) {
    Engine::Rigidbody* body = _rigidbody.operator->();
    body->AddForce(-body->velocity() * force);
}

void BikeDynamicController::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    // The body and the last input lack the Stored mark of the wheels, rider and forks, since they
    // are filled at run time.
    Engine::ComponentClass<BikeDynamicController>(module, "Corvel.Brolt.BikeDynamicController")
        .Base<Engine::Behaviour>()
        .Interface<IBikeDynamic>()
        .Field("_frontWheel", &BikeDynamicController::_frontWheel, Reflect::Private | Reflect::Stored)
        .Field("_rearWheel", &BikeDynamicController::_rearWheel, Reflect::Private | Reflect::Stored)
        .Field("_rider", &BikeDynamicController::_rider, Reflect::Private | Reflect::Stored)
        .Field("_rigidbody", &BikeDynamicController::_rigidbody, Reflect::Private)
        .Field("_forks", &BikeDynamicController::_forks, Reflect::Private | Reflect::Stored)
        .Field("_lastInput", &BikeDynamicController::_lastInput, Reflect::Private)
        .Property("lastInput", &BikeDynamicController::lastInput)
        .Method("UpdateInput", &BikeDynamicController::UpdateInput)
        .Method("ForceBrake", &BikeDynamicController::ForceBrake);
}

}  // namespace Corvel::Brolt
