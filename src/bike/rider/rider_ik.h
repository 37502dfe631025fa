#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "app/db/db_item.h"
#include "engine/core/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A node of the rider that pulls one part of the body towards a node of the bike.
class RiderIKPoint : public Engine::Behaviour {
public:
    // The name of the node to follow under the root RiderIK binds to.
    std::string pointName;
    float weight = 1.0f;
    Engine::Ref<Engine::Transform> point;
    // Bound by name at Init and cleared at Clear; when false, `point` is template data.
    bool runtimePoint = true;

    // Inside the animator's inverse-kinematics pass.
    virtual void UpdateIK(Engine::Animator& animator) = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The body's position and rotation.
class RiderIKPointAvatarBody : public RiderIKPoint {
public:
    void UpdateIK(Engine::Animator& animator) override;
    static void DescribeType(Engine::Reflect::Module& module);
};

// A hand or foot goal, position and rotation at `weight`.
class RiderIKPointAvatarGoal : public RiderIKPoint {
public:
    Engine::AvatarIKGoal goal = Engine::AvatarIKGoal::LeftFoot;
    void UpdateIK(Engine::Animator& animator) override;
    static void DescribeType(Engine::Reflect::Module& module);
};

// Where the head looks.
class RiderIKPointAvatarHead : public RiderIKPoint {
public:
    static constexpr float BodyWeight = 0.3f;
    static constexpr float HeadWeight = 0.6f;
    static constexpr float EyesWeight = 1.0f;
    static constexpr float ClampWeight = 0.5f;
    void UpdateIK(Engine::Animator& animator) override;
    static void DescribeType(Engine::Reflect::Module& module);
};

// A knee or elbow hint.
class RiderIKPointAvatarHint : public RiderIKPoint {
public:
    Engine::AvatarIKHint hint = Engine::AvatarIKHint::LeftKnee;
    void UpdateIK(Engine::Animator& animator) override;
    static void DescribeType(Engine::Reflect::Module& module);
};

// Binds the rider's IK points to the bike's nodes of the same names and applies them in
// the animator's pass of layer 0.
class RiderIK : public Engine::Behaviour {
public:
    // Binds every runtime point to the first node of its name under `root` (root and
    // inactive nodes included); a missing name logs "No IK point with name \"<name>\"".
    void Init(Engine::Transform& root);
    void Clear();
    // Points whose target is a live node only.
    void UpdateIK();

    const std::vector<Engine::Ref<RiderIKPoint>>& points() const { return _points; }
    const Engine::Ref<Engine::Animator>& animator() const { return _animator; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnAnimatorIK(int32_t layerIndex) override;

private:
    std::vector<Engine::Ref<RiderIKPoint>> _points;
    Engine::Ref<Engine::Animator> _animator;
};

// A self-contained IK part with its own target (nothing in the game makes these).
class RiderIKPart : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Animator> animator;
    Engine::Ref<Engine::Transform> target;
    bool ikEnabled = false;

    // UpdatePart when enabled with both animator and target set.
    void UpdateIK();
    virtual void UpdatePart() = 0;

    // A new node named after the part kind under the animator's node, at zero local pose
    // and unit scale, carrying a T with the animator and target.
    template <typename T>
    static T& CreatePart(Engine::Animator& animator, Engine::Transform* target);

    static void DescribeType(Engine::Reflect::Module& module);

private:
    static Engine::SceneNode& CreatePartNode(Engine::Animator& animator, std::string name);
};

class RiderIKBody : public RiderIKPart {
public:
    void UpdatePart() override;
    static void DescribeType(Engine::Reflect::Module& module);
};

class RiderIKGoalController : public RiderIKPart {
public:
    Engine::AvatarIKGoal goal = Engine::AvatarIKGoal::LeftFoot;
    float weight = 0.0f;
    void UpdatePart() override;
    static void DescribeType(Engine::Reflect::Module& module);
};

class RiderIKHead : public RiderIKPart {
public:
    void UpdatePart() override;
    static void DescribeType(Engine::Reflect::Module& module);
};

class RiderIKHintController : public RiderIKPart {
public:
    Engine::AvatarIKHint hint = Engine::AvatarIKHint::LeftKnee;
    float weight = 0.0f;
    void UpdatePart() override;
    static void DescribeType(Engine::Reflect::Module& module);
};

// Previews the rider's IK against `pointsSource`: each frame evaluates the animator on its
// node with a zero step, binding, applying and clearing the RiderIK in layer 0's pass.
class EditorRiderIK : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Transform> pointsSource;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Update() override;
    void OnAnimatorIK(int32_t layerIndex) override;
};

template <typename T>
T& RiderIKPart::CreatePart(Engine::Animator& animator, Engine::Transform* target) {
    static_assert(std::is_base_of_v<RiderIKPart, T>, "CreatePart makes an IK part");
    Engine::SceneNode& node = CreatePartNode(animator, DB::Detail::ShortTypeName<T>());
    T& part = node.AddComponent<T>();
    part.animator = Engine::Ref<Engine::Animator>(&animator);
    part.target = Engine::Ref<Engine::Transform>(target);
    return part;
}

}  // namespace Corvel::Brolt
