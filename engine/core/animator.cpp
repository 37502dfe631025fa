/*
 * Runs named states on layers, moved by triggers and by Play, and collects inverse-kinematics
 * goals for the layers that ask for them. Update first gives each layer its default state and at
 * most one transition, then runs the IK pass, during which ikLayer_ opens the goal setters. What a
 * layer is doing sits in runtime_, apart from its definition in layers_, and is matched to it by
 * index. Handlers and behaviours called on the way may edit or destroy the animator, so a handle
 * is checked before members are used again.
 */
#include "engine/core/animator.h"

#include <algorithm>
#include <iterator>

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/lang/errors.h"

namespace Engine {

namespace {

// Overwrites a known name in place and adds a new one with its own copy of the key.
template <typename V>
void Put(Dictionary<std::string, V>& map, std::string_view name, V value) {
    if (V* held = map.Find(name)) {
        *held = value;
    } else {
        map.Add(std::string(name), value);
    }
}

// A name never set reads as 0, 0.0f or false and is not added by the read.
template <typename V>
V Read(const Dictionary<std::string, V>& map, std::string_view name) {
    const V* held = map.Find(name);
    return held != nullptr ? *held : V{};
}

// The getters return references, so their fallbacks for a layer without runtime state must outlive
// the call.
const std::string kNoState;
const AnimatorIKGoals kNoGoals;

}  // namespace

// Counts each call, also one that stores the value already held.
void Animator::SetInteger(std::string_view name, int32_t value) {
    Put(integers_, name, value);
    ++integerSetCount_;
}
int32_t Animator::GetInteger(std::string_view name) const { return Read(integers_, name); }
// Tells a stored 0 from a name never set, which GetInteger cannot.
bool Animator::HasInteger(std::string_view name) const { return integers_.ContainsKey(name); }
void Animator::SetFloat(std::string_view name, float value) { Put(floats_, name, value); }
float Animator::GetFloat(std::string_view name) const { return Read(floats_, name); }
void Animator::SetBool(std::string_view name, bool value) { Put(bools_, name, value); }
bool Animator::GetBool(std::string_view name) const { return Read(bools_, name); }
// A trigger is a flag that stays set until a transition uses it or ResetTrigger clears it; setting
// it twice before that still fires one transition.
void Animator::SetTrigger(std::string_view name) { Put(triggers_, name, true); }
void Animator::ResetTrigger(std::string_view name) { Put(triggers_, name, false); }
bool Animator::IsTriggerSet(std::string_view name) const { return Read(triggers_, name); }

// Grows runtime_ to the number of layers and never shrinks it. Growth may move the entries, so a
// reference from here must not be kept across a call that can add layers. The index must already
// be valid.
Animator::LayerState& Animator::Layer(int32_t layer) {
    if (runtime_.size() < layers_.size()) {
        runtime_.resize(layers_.size());
    }
    return runtime_[static_cast<size_t>(layer)];
}

// Tests against runtime_, not layers_, since a const getter cannot grow it: a layer that has not
// run yet also gives the empty name.
const std::string& Animator::GetCurrentState(int32_t layer) const {
    return layer >= 0 && static_cast<size_t>(layer) < runtime_.size() ? runtime_[static_cast<size_t>(layer)].state
                                                                      : kNoState;
}

float Animator::GetCurrentStateTime(int32_t layer) const {
    return layer >= 0 && static_cast<size_t>(layer) < runtime_.size() ? runtime_[static_cast<size_t>(layer)].time
                                                                      : 0.0f;
}

// Accepts only states the layer lists, while Update passes default states and transition targets
// straight to Enter. Playing the current state again restarts it from 0.
bool Animator::Play(std::string_view stateName, int32_t layer) {
    if (layer < 0 || layer >= layerCount()) {
        return false;
    }
    const auto& states = layers_[static_cast<size_t>(layer)].states;
    auto it = std::find(states.begin(), states.end(), stateName);
    if (it == states.end()) {
        return false;
    }
    Enter(layer, *it);
    return true;
}

void Animator::Enter(int32_t layer, const std::string& state) {
    // `state` may name an entry of the layers, which a behaviour or handler may change.
    const std::string entered = state;
    // State and time are set before anyone is told, so a behaviour or handler that asks for the
    // current state gets the new one.
    LayerState& current = Layer(layer);
    current.state = entered;
    current.time = 0.0f;
    // Behaviours and handlers may change the animator (set parameters, play states, edit the
    // layers) or destroy it: the behaviours are held, and the handle checked after each call.
    const Ref<Animator> self(this);
    std::vector<std::shared_ptr<StateMachineBehaviour>> told;
    if (layer >= 0 && layer < layerCount()) {
        // Several entries may name the same state; their behaviours are called in list order.
        for (const AnimatorStateBehaviours& entry : layers_[static_cast<size_t>(layer)].stateBehaviours) {
            if (entry.state == entered) told.insert(told.end(), entry.behaviours.begin(), entry.behaviours.end());
        }
    }
    for (const std::shared_ptr<StateMachineBehaviour>& behaviour : told) {
        if (!self) return;
        if (behaviour != nullptr) behaviour->OnStateEnter(*this, layer);
    }
    if (!self) return;
    // Reports the state of this call. If a behaviour above called Play, the nested Enter has
    // already reported its own state before this one.
    stateEntered.Invoke(layer, entered);
}

void Animator::Update() { Update(Time::deltaTime()); }

void Animator::Update(float deltaTime) {
    Ref<Animator> self(this);
    for (int32_t layer = 0; layer < layerCount() && self; ++layer) {
        // An empty state means the layer has not entered one yet. The default is entered before
        // the transitions are looked at, so a waiting trigger can move the layer on in the same
        // Update, with both entries reported.
        if (Layer(layer).state.empty() && !layers_[static_cast<size_t>(layer)].defaultState.empty()) {
            Enter(layer, layers_[static_cast<size_t>(layer)].defaultState);
            if (!self) return;
        }
        // Index loop: a notification may add or remove transitions.
        for (size_t i = 0; i < transitions_.size(); ++i) {
            // A copy, because Enter's handlers may change transitions_ while toState is still in
            // use.
            const AnimatorTransition t = transitions_[i];
            // An empty fromState matches whatever state the layer is in, the target included. The
            // first match in list order wins.
            if (t.layer != layer || (!t.fromState.empty() && t.fromState != Layer(layer).state) ||
                !IsTriggerSet(t.trigger)) {
                continue;
            }
            // Cleared before Enter, so a handler that sets the trigger again keeps it for a later
            // transition. Triggers are shared by the layers: if layers 0 and 1 both wait for one,
            // layer 0 uses it up and layer 1 finds it unset.
            ResetTrigger(t.trigger);
            Enter(layer, t.toState);
            // One transition per layer and Update: with the triggers for A to B and B to C both
            // set, the layer stops in B now and goes to C in the next Update.
            break;
        }
        if (!self) return;
        // Handlers may have removed layers during Enter.
        if (layer < layerCount()) {
            // Also counts for a state entered just now: with speed 2 and a step of 0.1 it stands
            // at 0.2 after this Update.
            Layer(layer).time += deltaTime * speed_;
        }
    }
    // A second loop, so that the IK calls find the layers already moved to this frame's states.
    for (int32_t layer = 0; self && layer < layerCount(); ++layer) {
        if (!layers_[static_cast<size_t>(layer)].ikPass) {
            continue;
        }
        // Goals do not carry over: one that is not set again in this pass is back at its default.
        Layer(layer).goals = AnimatorIKGoals();
        ikLayer_ = layer;
        onAnimatorIK.Invoke(layer);
        // Runs after the event, so where both set the same goal, the behaviour's value stays.
        if (self) CallIKPass(layer);
        if (self) ikLayer_ = -1;
    }
}

void Animator::CallIKPass(int32_t layer) {
    // Handles, taken first: a behaviour may destroy others, or this node, from its call. The
    // lists are moved out of the animator while the calls run, so its destruction cannot
    // pull them from under the loop.
    std::vector<Behaviour*> found = std::move(ikFound_);
    std::vector<Ref<Behaviour>> behaviours = std::move(ikBehaviours_);
    sceneNode().GetComponents<Behaviour>(found);
    behaviours.clear();
    for (Behaviour* behaviour : found) behaviours.emplace_back(behaviour);
    Ref<Animator> self(this);
    for (const Ref<Behaviour>& behaviour : behaviours) {
        if (!self) return;
        Behaviour* target = behaviour.get();
        // Checked just before each call, since an earlier behaviour may have destroyed or disabled
        // this one.
        if (target == nullptr || !target->enabled()) continue;
        try {
            target->OnAnimatorIK(layer);
        } catch (const std::exception& error) {
            // A std::exception from one behaviour is logged, and the rest still get their call.
            Log::Exception(error, behaviour);
        }
    }
    // The lists go back only to a living animator, which then reuses their storage in the next
    // pass; otherwise they are freed here.
    if (!self) return;
    behaviours.clear();
    ikFound_ = std::move(found);
    ikBehaviours_ = std::move(behaviours);
}

// Gives the goals of the layer whose pass is running. Outside a pass it logs a warning naming
// `what` and returns null, and the setters then drop their value. The upper bound matters because
// a handler may remove layers during its pass. Use the pointer at once, as runtime_ may grow
// later.
AnimatorIKGoals* Animator::PassGoals(const char* what) {
    if (ikLayer_ < 0 || ikLayer_ >= layerCount()) {
        Log::Warning(std::string("Setting and getting ") + what + " should only be done in the inverse-kinematics pass",
                     Ref<Object>(this));
        return nullptr;
    }
    return &Layer(ikLayer_).goals;
}

// The enum value is the index into the goals, here and in the setters below; the hints work the
// same way.
void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& position) {
    if (auto* g = PassGoals("IK goals")) g->goals[static_cast<size_t>(goal)].position = position;
}
void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation) {
    if (auto* g = PassGoals("IK goals")) g->goals[static_cast<size_t>(goal)].rotation = rotation;
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    if (auto* g = PassGoals("IK goals")) g->goals[static_cast<size_t>(goal)].positionWeight = weight;
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    if (auto* g = PassGoals("IK goals")) g->goals[static_cast<size_t>(goal)].rotationWeight = weight;
}
void Animator::SetIKHintPosition(AvatarIKHint hint, const Vector3& position) {
    if (auto* g = PassGoals("IK hints")) g->hints[static_cast<size_t>(hint)].position = position;
}
void Animator::SetIKHintPositionWeight(AvatarIKHint hint, float weight) {
    if (auto* g = PassGoals("IK hints")) g->hints[static_cast<size_t>(hint)].positionWeight = weight;
}
void Animator::SetLookAtPosition(const Vector3& position) {
    if (auto* g = PassGoals("the look-at")) g->lookAtPosition = position;
}
// The weights are stored as given, without clamping.
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight) {
    if (auto* g = PassGoals("the look-at")) {
        g->lookAtWeight = weight;
        g->lookAtBodyWeight = bodyWeight;
        g->lookAtHeadWeight = headWeight;
        g->lookAtEyesWeight = eyesWeight;
        g->lookAtClampWeight = clampWeight;
    }
}
// Inside a pass this reads back what set_bodyPosition stored; outside it gives the node's own
// position and, unlike the setter, logs no warning.
Vector3 Animator::bodyPosition() const {
    return ikLayer_ >= 0 ? runtime_[static_cast<size_t>(ikLayer_)].goals.bodyPosition : transform().position();
}
void Animator::set_bodyPosition(const Vector3& value) {
    if (auto* g = PassGoals("the body position")) g->bodyPosition = value;
}
Quaternion Animator::bodyRotation() const {
    return ikLayer_ >= 0 ? runtime_[static_cast<size_t>(ikLayer_)].goals.bodyRotation : transform().rotation();
}
void Animator::set_bodyRotation(const Quaternion& value) {
    if (auto* g = PassGoals("the body rotation")) g->bodyRotation = value;
}

// Between passes this still gives the goals of the layer's last pass, as they are reset only when
// its next one starts.
const AnimatorIKGoals& Animator::GetIKGoals(int32_t layer) const {
    return layer >= 0 && static_cast<size_t>(layer) < runtime_.size() ? runtime_[static_cast<size_t>(layer)].goals
                                                                      : kNoGoals;
}

// For a bone listed twice the first entry counts.
Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
    for (const AnimatorBone& entry : bones_) {
        if (entry.bone == bone) {
            return entry.transform.get();
        }
    }
    return nullptr;
}

void Animator::DescribeType(Reflect::Module& module) {
    module.Enum<AvatarIKGoal>("Engine.AvatarIKGoal")
        .Value("LeftFoot", AvatarIKGoal::LeftFoot)
        .Value("RightFoot", AvatarIKGoal::RightFoot)
        .Value("LeftHand", AvatarIKGoal::LeftHand)
        .Value("RightHand", AvatarIKGoal::RightHand);
    module.Enum<AvatarIKHint>("Engine.AvatarIKHint")
        .Value("LeftKnee", AvatarIKHint::LeftKnee)
        .Value("RightKnee", AvatarIKHint::RightKnee)
        .Value("LeftElbow", AvatarIKHint::LeftElbow)
        .Value("RightElbow", AvatarIKHint::RightElbow);
    auto bones = module.Enum<HumanBodyBones>("Engine.HumanBodyBones");
    // The position in this list is the enum value, so the order must match HumanBodyBones: "Hips"
    // is 0, "Head" 10 and "RightHand" 18. A bone inserted in only one of the two would shift the
    // names after it.
    const char* const names[] = {"Hips",         "LeftUpperLeg",  "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg",
                                 "LeftFoot",     "RightFoot",     "Spine",         "Chest",        "Neck",
                                 "Head",         "LeftShoulder",  "RightShoulder", "LeftUpperArm", "RightUpperArm",
                                 "LeftLowerArm", "RightLowerArm", "LeftHand",      "RightHand"};
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(names)); ++i) {
        bones.Value(names[i], static_cast<HumanBodyBones>(i));
    }
    module.Class<StateMachineBehaviour>("Engine.StateMachineBehaviour");
    module.Struct<AnimatorStateBehaviours>("Engine.AnimatorStateBehaviours")
        .Field("state", &AnimatorStateBehaviours::state)
        .Field("behaviours", &AnimatorStateBehaviours::behaviours);
    module.Struct<AnimatorLayer>("Engine.AnimatorLayer")
        .Field("name", &AnimatorLayer::name)
        .Field("defaultState", &AnimatorLayer::defaultState)
        .Field("states", &AnimatorLayer::states)
        .Field("ikPass", &AnimatorLayer::ikPass)
        .Field("stateBehaviours", &AnimatorLayer::stateBehaviours);
    module.Struct<AnimatorTransition>("Engine.AnimatorTransition")
        .Field("layer", &AnimatorTransition::layer)
        .Field("fromState", &AnimatorTransition::fromState)
        .Field("toState", &AnimatorTransition::toState)
        .Field("trigger", &AnimatorTransition::trigger);
    module.Struct<AnimatorBone>("Engine.AnimatorBone")
        .Field("bone", &AnimatorBone::bone)
        .Field("transform", &AnimatorBone::transform);
    // The stored fields are the setup: speed, layers, transitions and bones. Parameters, triggers
    // and runtime state are not registered as fields. Update is overloaded, so its signature is
    // spelled out to pick the one that takes a time step.
    ComponentClass<Animator>(module, "Engine.Animator")
        .Base<Behaviour>()
        .Field("speed", &Animator::speed_, Reflect::Private | Reflect::Stored)
        .Field("layers", &Animator::layers_, Reflect::Private | Reflect::Stored)
        .Field("transitions", &Animator::transitions_, Reflect::Private | Reflect::Stored)
        .Field("bones", &Animator::bones_, Reflect::Private | Reflect::Stored)
        .Method("SetInteger", &Animator::SetInteger)
        .Method("GetInteger", &Animator::GetInteger)
        .Method("SetFloat", &Animator::SetFloat)
        .Method("GetFloat", &Animator::GetFloat)
        .Method("SetBool", &Animator::SetBool)
        .Method("GetBool", &Animator::GetBool)
        .Method("SetTrigger", &Animator::SetTrigger)
        .Method("ResetTrigger", &Animator::ResetTrigger)
        .Method<void(float)>("Update", &Animator::Update)
        .Event("stateEntered", &Animator::stateEntered)
        .Event("onAnimatorIK", &Animator::onAnimatorIK);
}

}  // namespace Engine
