#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/dictionary.h"
#include "engine/lang/event.h"
#include "engine/lang/shared_object.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace Engine {

class Transform;

enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };
enum class AvatarIKHint { LeftKnee = 0, RightKnee = 1, LeftElbow = 2, RightElbow = 3 };
enum class HumanBodyBones {
    Hips = 0,
    LeftUpperLeg = 1,
    RightUpperLeg = 2,
    LeftLowerLeg = 3,
    RightLowerLeg = 4,
    LeftFoot = 5,
    RightFoot = 6,
    Spine = 7,
    Chest = 8,
    Neck = 9,
    Head = 10,
    LeftShoulder = 11,
    RightShoulder = 12,
    LeftUpperArm = 13,
    RightUpperArm = 14,
    LeftLowerArm = 15,
    RightLowerArm = 16,
    LeftHand = 17,
    RightHand = 18
};

class Animator;

// A behaviour that data puts on one state of a layer; told each time the state is entered.
// A shared object, so that data can hold any registered kind through this base.
class StateMachineBehaviour : public SharedObject {
public:
    virtual void OnStateEnter(Animator& animator, int32_t layer) = 0;
};

// The behaviours of the state named `state`.
struct AnimatorStateBehaviours {
    std::string state;
    std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
};

// One layer of the state machine: its states by name and the state it starts in.
struct AnimatorLayer {
    std::string name;
    std::string defaultState;
    std::vector<std::string> states;
    // Whether the layer runs the inverse-kinematics pass.
    bool ikPass = false;
    // Told on entering their state, in order, before `Animator::stateEntered`.
    std::vector<AnimatorStateBehaviours> stateBehaviours;
};

// A move to `toState` on `layer` when `trigger` is set, from `fromState` (empty: from any
// state). Taking it consumes the trigger.
struct AnimatorTransition {
    int32_t layer = 0;
    std::string fromState;
    std::string toState;
    std::string trigger;
};

// A humanoid bone and the transform that plays it.
struct AnimatorBone {
    HumanBodyBones bone = HumanBodyBones::Hips;
    Ref<Transform> transform;
};

// What one layer's inverse-kinematics pass asked for, as the recording stand-in keeps it.
struct AnimatorIKGoals {
    struct Goal {
        Vector3 position;
        Quaternion rotation;
        float positionWeight = 0.0f;
        float rotationWeight = 0.0f;
    };
    struct Hint {
        Vector3 position;
        float positionWeight = 0.0f;
    };
    Vector3 bodyPosition;
    Quaternion bodyRotation;
    std::array<Goal, 4> goals{};
    std::array<Hint, 4> hints{};
    Vector3 lookAtPosition;
    float lookAtWeight = 0.0f;
    float lookAtBodyWeight = 0.0f;
    float lookAtHeadWeight = 1.0f;
    float lookAtEyesWeight = 0.0f;
    float lookAtClampWeight = 0.5f;
};

// The state-machine animator, as a recording stand-in: integer, float, bool and trigger
// parameters; layers of named states with trigger transitions, and on entering a state its
// layer's behaviours of that state, then a notification; and the inverse-kinematics pass.
// Each evaluation (every frame with game time × speed, or Update(dt) by hand, also with
// dt 0) enters each layer's default state on the first one, takes the first transition
// whose trigger is set, advances the state's time, then runs the IK pass of each layer that
// has one: the layer's goals are reset, `onAnimatorIK` is raised with the layer index, then
// the node's enabled behaviours' OnAnimatorIK is called with it, and what they set is kept
// for that layer. No skeleton is solved.
//
// A parameter exists once it has been set; reading one that was never set gives 0 or
// false. Every integer set is counted, also one that writes the value already held.
class Animator : public Behaviour {
public:
    void SetInteger(std::string_view name, int32_t value);
    int32_t GetInteger(std::string_view name) const;
    bool HasInteger(std::string_view name) const;
    int32_t integerSetCount() const { return integerSetCount_; }
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // A trigger stays set until a transition takes it or it is reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;

    float speed() const { return speed_; }
    void set_speed(float value) { speed_ = value; }

    std::vector<AnimatorLayer>& layers() { return layers_; }
    std::vector<AnimatorTransition>& transitions() { return transitions_; }
    int32_t layerCount() const { return static_cast<int32_t>(layers_.size()); }
    // The current state's name on a layer; empty before the first evaluation.
    const std::string& GetCurrentState(int32_t layer) const;
    // Seconds in the current state.
    float GetCurrentStateTime(int32_t layer) const;
    // Enters `stateName` on `layer` now (notified as any entry); false for an unknown state.
    bool Play(std::string_view stateName, int32_t layer = 0);

    // Raised on entering a state: layer index and state name.
    Event<int32_t, std::string> stateEntered;
    // Raised in each IK pass with the layer index; set the goals from it.
    Event<int32_t> onAnimatorIK;

    // Evaluates now by `deltaTime` seconds (scaled by `speed`).
    void Update(float deltaTime);

    // Valid inside the IK pass only; outside it they log a warning and change nothing.
    void SetIKPosition(AvatarIKGoal goal, const Vector3& position);
    void SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    void SetIKHintPosition(AvatarIKHint hint, const Vector3& position);
    void SetIKHintPositionWeight(AvatarIKHint hint, float weight);
    void SetLookAtPosition(const Vector3& position);
    void SetLookAtWeight(float weight, float bodyWeight = 0.0f, float headWeight = 1.0f, float eyesWeight = 0.0f,
                         float clampWeight = 0.5f);
    Vector3 bodyPosition() const;
    void set_bodyPosition(const Vector3& value);
    Quaternion bodyRotation() const;
    void set_bodyRotation(const Quaternion& value);

    // What the last IK pass of `layer` asked for.
    const AnimatorIKGoals& GetIKGoals(int32_t layer) const;

    // The transform mapped to a humanoid bone; null when none.
    Transform* GetBoneTransform(HumanBodyBones bone) const;
    std::vector<AnimatorBone>& bones() { return bones_; }

    static void DescribeType(Reflect::Module& module);

protected:
    void Update() override;

private:
    struct LayerState {
        std::string state;
        float time = 0.0f;
        AnimatorIKGoals goals;
    };

    void Enter(int32_t layer, const std::string& state);
    // OnAnimatorIK(layer) on the enabled behaviours of this node, in component order.
    void CallIKPass(int32_t layer);
    AnimatorIKGoals* PassGoals(const char* what);
    LayerState& Layer(int32_t layer);

    Dictionary<std::string, int32_t> integers_;
    Dictionary<std::string, float> floats_;
    Dictionary<std::string, bool> bools_;
    Dictionary<std::string, bool> triggers_;
    int32_t integerSetCount_ = 0;
    float speed_ = 1.0f;
    std::vector<AnimatorLayer> layers_;
    std::vector<AnimatorTransition> transitions_;
    std::vector<AnimatorBone> bones_;
    std::vector<LayerState> runtime_;
    int32_t ikLayer_ = -1;
    // The inverse-kinematics pass's lists, kept between frames so the pass allocates nothing;
    // a pass takes them out while it runs (a nested pass then makes its own).
    std::vector<Behaviour*> ikFound_;
    std::vector<Ref<Behaviour>> ikBehaviours_;
};

}  // namespace Engine
