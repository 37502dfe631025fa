/*
 * Passes the positions and rotations of scene nodes to an animator's inverse-kinematics setters,
 * by two separate routes. RiderIK collects the RiderIKPoint components under its node, binds them
 * by name to nodes below a given root and applies them in the layer 0 pass; it does nothing there
 * before Init or after Clear. RiderIKPart components carry their own animator and target and act
 * when their UpdateIK is called. EditorRiderIK drives the first route for a preview, running Init,
 * UpdateIK and Clear within one animator pass.
 */
#include "bike/rider/rider_ik.h"

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

namespace {

// The first node named `name` in scene-tree order, `transform` included.
Engine::Transform* FindNamed(Engine::Transform& transform, const std::string& name) {
    if (transform.name() == name) return &transform;
    // Each child's subtree is searched in full before the next child, so in root(A(X), X) the X
    // under A is returned, not the shallower one.
    for (int32_t i = 0; i < transform.childCount(); ++i) {
        if (Engine::Transform* found = FindNamed(transform.GetChild(i), name)) return found;
    }
    return nullptr;
}

}  // namespace

// Sets the body pose outright, without reading `weight`. Like the other points it dereferences
// `point` unchecked, relying on RiderIK::UpdateIK to skip points without a live target.
void RiderIKPointAvatarBody::UpdateIK(Engine::Animator& animator) {
    animator.set_bodyPosition(point->position());
    animator.set_bodyRotation(point->rotation());
}

void RiderIKPointAvatarGoal::UpdateIK(Engine::Animator& animator) {
    animator.SetIKPositionWeight(goal, weight);
    animator.SetIKRotationWeight(goal, weight);
    animator.SetIKPosition(goal, point->position());
    animator.SetIKRotation(goal, point->rotation());
}

void RiderIKPointAvatarHead::UpdateIK(Engine::Animator& animator) {
    // Only the first argument varies by point; the rest are class constants, which RiderIKHead
    // reuses.
    animator.SetLookAtWeight(weight, BodyWeight, HeadWeight, EyesWeight, ClampWeight);
    animator.SetLookAtPosition(point->position());
}

void RiderIKPointAvatarHint::UpdateIK(Engine::Animator& animator) {
    animator.SetIKHintPosition(hint, point->position());
    animator.SetIKHintPositionWeight(hint, weight);
}

void RiderIK::Init(Engine::Transform& root) {
    _animator = GetComponent<Engine::Animator>();
    // The list is rebuilt on each call, so Init may be repeated after points or bike nodes change.
    _points.clear();
    for (RiderIKPoint* found : sceneNode().GetComponentsInChildren<RiderIKPoint>(true)) _points.emplace_back(found);
    Engine::Ref<Engine::Transform> rootRef(&root);
    for (const Engine::Ref<RiderIKPoint>& each : _points) {
        RiderIKPoint* ikPoint = each.get();
        if (ikPoint == nullptr || !ikPoint->runtimePoint) continue;
        // The root is tested again through its handle for each point, so if it is destroyed during
        // the loop the remaining points end up unbound instead of searching a dead node.
        Engine::Transform* target = rootRef ? FindNamed(*rootRef, ikPoint->pointName) : nullptr;
        // Assigned even when nothing was found, so no target from an earlier Init lingers;
        // UpdateIK then skips the point, and the loop goes on to the next one.
        ikPoint->point = Engine::Ref<Engine::Transform>(target);
        if (target == nullptr) {
            Engine::Log::Error(Engine::Format("No IK point with name \"{0}\"", ikPoint->pointName),
                               Engine::Ref<Engine::Object>(this));
        }
    }
}

// Emptying the animator is what stops OnAnimatorIK. The points stay in the list, and those with
// runtimePoint false keep their targets.
void RiderIK::Clear() {
    _animator = {};
    for (const Engine::Ref<RiderIKPoint>& each : _points) {
        if (RiderIKPoint* ikPoint = each.get(); ikPoint != nullptr && ikPoint->runtimePoint) ikPoint->point = {};
    }
}

void RiderIK::UpdateIK() {
    // A copy of the handles: a point may change the list or destroy nodes.
    const std::vector<Engine::Ref<RiderIKPoint>> points = _points;
    for (const Engine::Ref<RiderIKPoint>& each : points) {
        // Read again for each point, because the previous point's UpdateIK may have destroyed the
        // animator or called Clear.
        Engine::Animator* animator = _animator.get();
        if (animator == nullptr) return;
        RiderIKPoint* ikPoint = each.get();
        if (ikPoint != nullptr && ikPoint->point) ikPoint->UpdateIK(*animator);
    }
}

void RiderIK::OnAnimatorIK(int32_t layerIndex) {
    // The layer test keeps the points from being applied again when the callback runs for other
    // layers.
    if (layerIndex == 0 && _animator) UpdateIK();
}

void RiderIKPart::UpdateIK() {
    // These tests let every UpdatePart dereference animator and target unchecked; code that calls
    // UpdatePart directly must ensure both are set.
    if (ikEnabled && animator && target) UpdatePart();
}

Engine::SceneNode& RiderIKPart::CreatePartNode(Engine::Animator& animator, std::string name) {
    Engine::SceneNode& node = Engine::SceneNode::Create(std::move(name));
    Engine::Transform& transform = node.transform();
    transform.SetParent(&animator.transform(), false);
    // The local pose is set after parenting because it is relative to the parent; the part then
    // starts exactly at the animator's node.
    transform.set_localPosition(Engine::Vector3::zero);
    transform.set_localRotation(Engine::Quaternion::identity);
    transform.set_localScale(Engine::Vector3::one);
    return node;
}

void RiderIKBody::UpdatePart() {
    animator->set_bodyPosition(target->position());
    animator->set_bodyRotation(target->rotation());
}

void RiderIKGoalController::UpdatePart() {
    // `weight` starts at 0 in this class, unlike the 1 of RiderIKPoint, so a new controller passes
    // zero weights until it is raised.
    animator->SetIKPositionWeight(goal, weight);
    animator->SetIKRotationWeight(goal, weight);
    animator->SetIKPosition(goal, target->position());
    animator->SetIKRotation(goal, target->rotation());
}

void RiderIKHead::UpdatePart() {
    // This part has no weight field, so the overall look-at weight is fixed at 1; ikEnabled is the
    // way to switch it off.
    animator->SetLookAtWeight(1.0f, RiderIKPointAvatarHead::BodyWeight, RiderIKPointAvatarHead::HeadWeight,
                              RiderIKPointAvatarHead::EyesWeight, RiderIKPointAvatarHead::ClampWeight);
    animator->SetLookAtPosition(target->position());
}

void RiderIKHintController::UpdatePart() {
    animator->SetIKHintPosition(hint, target->position());
    animator->SetIKHintPositionWeight(hint, weight);
}

void EditorRiderIK::Update() {
    if (!pointsSource) return;
    // This evaluation leads to OnAnimatorIK below, where the binding and posing take place.
    if (Engine::Animator* animator = GetComponent<Engine::Animator>()) animator->Update(0.0f);
}

void EditorRiderIK::OnAnimatorIK(int32_t layerIndex) {
    Engine::Transform* source = pointsSource.get();
    if (layerIndex != 0 || source == nullptr) return;
    RiderIK* ik = GetComponent<RiderIK>();
    if (ik == nullptr) return;
    Engine::Ref<RiderIK> ikRef(ik);
    ik->Init(*source);
    // The handle is tested before each further call, since Init and the points' own UpdateIK may
    // lead to the component being destroyed.
    if (ikRef) ik->UpdateIK();
    // Clearing here leaves no runtime targets on the points between passes, and the RiderIK's own
    // layer 0 callback finds no animator and does nothing.
    if (ikRef) ik->Clear();
}

void RiderIKPoint::DescribeType(Engine::Reflect::Module& module) {
    // Registered with module.Class, unlike the concrete points: UpdateIK is pure virtual, so this
    // type cannot be instantiated.
    module.Class<RiderIKPoint>("Corvel.Brolt.RiderIKPoint")
        .Base<Engine::Behaviour>()
        .Field("pointName", &RiderIKPoint::pointName)
        .Field("weight", &RiderIKPoint::weight)
        .Field("point", &RiderIKPoint::point)
        .Field("runtimePoint", &RiderIKPoint::runtimePoint);
}

void RiderIKPointAvatarBody::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RiderIKPointAvatarBody>(module, "Corvel.Brolt.RiderIKPointAvatarBody").Base<RiderIKPoint>();
}

void RiderIKPointAvatarGoal::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RiderIKPointAvatarGoal>(module, "Corvel.Brolt.RiderIKPointAvatarGoal")
        .Base<RiderIKPoint>()
        .Field("goal", &RiderIKPointAvatarGoal::goal);
}

void RiderIKPointAvatarHead::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RiderIKPointAvatarHead>(module, "Corvel.Brolt.RiderIKPointAvatarHead").Base<RiderIKPoint>();
}

void RiderIKPointAvatarHint::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RiderIKPointAvatarHint>(module, "Corvel.Brolt.RiderIKPointAvatarHint")
        .Base<RiderIKPoint>()
        .Field("hint", &RiderIKPointAvatarHint::hint);
}

void RiderIK::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RiderIK>(module, "Corvel.Brolt.RiderIK").Base<Engine::Behaviour>();
}

void RiderIKPart::DescribeType(Engine::Reflect::Module& module) {
    // Abstract as well, because of UpdatePart; the concrete parts below inherit these three fields
    // through Base.
    module.Class<RiderIKPart>("Corvel.Brolt.RiderIKPart")
        .Base<Engine::Behaviour>()
        .Field("animator", &RiderIKPart::animator)
        .Field("target", &RiderIKPart::target)
        .Field("ikEnabled", &RiderIKPart::ikEnabled);
}

void RiderIKBody::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RiderIKBody>(module, "Corvel.Brolt.RiderIKBody").Base<RiderIKPart>();
}

void RiderIKGoalController::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RiderIKGoalController>(module, "Corvel.Brolt.RiderIKGoalController")
        .Base<RiderIKPart>()
        .Field("goal", &RiderIKGoalController::goal)
        .Field("weight", &RiderIKGoalController::weight);
}

void RiderIKHead::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RiderIKHead>(module, "Corvel.Brolt.RiderIKHead").Base<RiderIKPart>();
}

void RiderIKHintController::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RiderIKHintController>(module, "Corvel.Brolt.RiderIKHintController")
        .Base<RiderIKPart>()
        .Field("hint", &RiderIKHintController::hint)
        .Field("weight", &RiderIKHintController::weight);
}

void EditorRiderIK::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<EditorRiderIK>(module, "Corvel.Brolt.EditorRiderIK")
        .Base<Engine::Behaviour>()
        .Field("pointsSource", &EditorRiderIK::pointsSource);
}

}  // namespace Corvel::Brolt
