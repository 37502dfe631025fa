/*
 * Drives the state machine of Animator and checks what it enters, records and reports. The fixture
 * sets up three layers and two trigger transitions, and an event handler logs entries as
 * "layer:state" in a shared list. Tests advance time through the player or by calling Update
 * directly, where a zero step still enters states and runs the inverse-kinematics passes. Two
 * helper behaviours record callbacks and can destroy objects in the middle of one, to test that
 * the remaining calls cope. The last test leaves the state machine and covers cross-fading and
 * wrap modes of Animation.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/animation.h"
#include "engine/core/animation_clip.h"
#include "engine/core/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/reflect/engine_types.h"

namespace AnimatorStateTests {

using Engine::Animator;
using Engine::AvatarIKGoal;
using Engine::AvatarIKHint;
using Engine::SceneNode;
using Engine::Vector3;

// SetUp runs after the members are built, so the layers are in place before a test makes its first
// Update.
class AnimatorStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reflect::RegisterEngineTypes();
        // The fields are the layer's name, default state, states, whether it has an IK pass, and
        // its state behaviours. Face has an empty default, so it enters no state by itself, and
        // its false flag makes it the layer without a pass.
        animator.layers() = {{"Base", "Idle", {"Idle", "Wave", "Jump"}, true, {}},
                             {"Arms", "Hold", {"Hold"}, true, {}},
                             {"Face", "", {"Smile"}, false, {}}};
        // A transition names its layer, source state, target state and trigger. The empty source
        // in the second one matches any state.
        animator.transitions() = {{0, "Idle", "Wave", "SuitChanged"}, {0, "", "Jump", "Jump"}};
        animator.stateEntered.Add(
            [this](int32_t layer, std::string state) { entered.push_back(std::to_string(layer) + ":" + state); });
    }

    Engine::TestPlayer player;
    Animator& animator = SceneNode::Create("Rider").AddComponent<Animator>();
    std::vector<std::string> entered;
};

TEST_F(AnimatorStateTest, ParametersOfEveryKindReadBackAndUnsetOnesReadAsDefaults) {
    animator.SetFloat("Speed", 2.5f);
    animator.SetBool("Grounded", true);
    animator.SetInteger("SuitIndex", 4);
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 2.5f);
    EXPECT_TRUE(animator.GetBool("Grounded"));
    EXPECT_EQ(animator.GetInteger("SuitIndex"), 4);
    // Reading a parameter that was not set yields 0 or false instead of failing.
    EXPECT_FLOAT_EQ(animator.GetFloat("Missing"), 0.0f);
    EXPECT_FALSE(animator.GetBool("Missing"));
    EXPECT_FALSE(animator.IsTriggerSet("Missing"));
}

TEST_F(AnimatorStateTest, TriggersAreConsumedOnceByTheTransitionTheyFire) {
    animator.Update(0.0f);  // a zero step enters the default states
    EXPECT_EQ(entered, (std::vector<std::string>{"0:Idle", "1:Hold"}));
    animator.SetTrigger("SuitChanged");
    animator.SetTrigger("SuitChanged");  // setting twice is still one trigger
    // This step moves Idle to Wave and uses up the trigger, so the next step finds nothing to fire
    // and adds no entry.
    player.Step(0.1f);
    EXPECT_EQ(animator.GetCurrentState(0), "Wave");
    EXPECT_FALSE(animator.IsTriggerSet("SuitChanged"));
    player.Step(0.1f);
    // Two default states plus Wave make 3. A second use of the trigger, or a repeated entry, would
    // raise the count.
    EXPECT_EQ(entered.size(), 3u);
    // Both steps of 0.1 s count, including the one in which Wave was entered.
    EXPECT_NEAR(animator.GetCurrentStateTime(0), 0.2f, 1e-5f);

    animator.SetTrigger("SuitChanged");  // no transition from Wave takes it: it waits
    player.Step(0.1f);
    EXPECT_TRUE(animator.IsTriggerSet("SuitChanged"));
    // Clears the waiting trigger; left set, it could fire later once the layer is back in Idle.
    animator.ResetTrigger("SuitChanged");
    animator.SetTrigger("Jump");  // from any state
    animator.set_speed(2.0f);
    animator.Update(0.5f);
    EXPECT_EQ(animator.GetCurrentState(0), "Jump");
    // Speed scales the step: 0.5 s at speed 2 puts 1.0 s on Jump, all of it credited to the state
    // entered in that step.
    EXPECT_FLOAT_EQ(animator.GetCurrentStateTime(0), 1.0f);
    EXPECT_EQ(entered.back(), "0:Jump");
    EXPECT_TRUE(animator.Play("Idle"));
    // An unknown state returns false and logs no entry, so the last one is still Idle.
    EXPECT_FALSE(animator.Play("Nowhere"));
    EXPECT_EQ(entered.back(), "0:Idle");
}

TEST_F(AnimatorStateTest, IkGoalsAreKeptPerLayerAsTheirPassSetsThem) {
    // The setters take no layer: they write to the layer whose pass is running. The factor f is 1
    // on layer 0 and 2 on layer 1, giving hand weights of 0.5 and 1.0, so values stored on the
    // wrong layer would show.
    animator.onAnimatorIK.Add([this](int32_t layer) {
        const float f = static_cast<float>(layer + 1);
        animator.SetIKPosition(AvatarIKGoal::LeftHand, Vector3(f, 0, 0));
        animator.SetIKPositionWeight(AvatarIKGoal::LeftHand, 0.5f * f);
        animator.SetIKRotationWeight(AvatarIKGoal::RightFoot, 0.25f);
        animator.SetIKHintPosition(AvatarIKHint::LeftKnee, Vector3(0, f, 0));
        animator.SetIKHintPositionWeight(AvatarIKHint::LeftKnee, 1.0f);
        if (layer == 0) {
            animator.set_bodyPosition(Vector3(0, 0, 7));
            animator.SetLookAtPosition(Vector3(1, 2, 3));
            animator.SetLookAtWeight(1.0f, 0.3f, 0.6f, 1.0f, 0.5f);
        }
    });
    animator.Update(0.0f);
    for (int32_t layer = 0; layer < 2; ++layer) {
        SCOPED_TRACE(layer);
        const Engine::AnimatorIKGoals& goals = animator.GetIKGoals(layer);
        const float f = static_cast<float>(layer + 1);
        EXPECT_EQ(goals.goals[static_cast<size_t>(AvatarIKGoal::LeftHand)].position, Vector3(f, 0, 0));
        EXPECT_FLOAT_EQ(goals.goals[static_cast<size_t>(AvatarIKGoal::LeftHand)].positionWeight, 0.5f * f);
        EXPECT_FLOAT_EQ(goals.goals[static_cast<size_t>(AvatarIKGoal::RightFoot)].rotationWeight, 0.25f);
        EXPECT_EQ(goals.hints[static_cast<size_t>(AvatarIKHint::LeftKnee)].position, Vector3(0, f, 0));
    }
    EXPECT_EQ(animator.GetIKGoals(0).bodyPosition, Vector3(0, 0, 7));
    EXPECT_EQ(animator.GetIKGoals(0).lookAtPosition, Vector3(1, 2, 3));
    // The head weight is the third argument of SetLookAtWeight, after the overall and the body
    // weight.
    EXPECT_FLOAT_EQ(animator.GetIKGoals(0).lookAtHeadWeight, 0.6f);
    EXPECT_FLOAT_EQ(animator.GetIKGoals(1).lookAtWeight, 0.0f);             // layer 1 set no look-at
    EXPECT_FLOAT_EQ(animator.GetIKGoals(2).goals[2].positionWeight, 0.0f);  // no IK pass on layer 2

    // Outside the pass nothing is recorded.
    animator.SetIKPositionWeight(AvatarIKGoal::LeftHand, 0.9f);
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Warning, "inverse-kinematics pass"));
    // Index 2 is the left hand, whose weight stays at the 0.5 set during layer 0's pass; the late
    // 0.9 leads to a warning only.
    EXPECT_FLOAT_EQ(animator.GetIKGoals(0).goals[2].positionWeight, 0.5f);
}

// Records each IK call on its node; the first one it sees destroys `victim`.
class IKListener : public Engine::Behaviour {
public:
    // Not owned, and used without a null check, so it must be set before the first pass.
    std::vector<int32_t>* calls = nullptr;
    Engine::Ref<Engine::Object> victim;

protected:
    void OnAnimatorIK(int32_t layerIndex) override {
        calls->push_back(layerIndex);
        // The victim must be another object, because this listener still writes to its own member
        // after the call.
        if (victim) Engine::Object::DestroyImmediate(victim);
        victim = {};
    }
};

TEST_F(AnimatorStateTest, TheNodesEnabledBehavioursAreCalledInEachIkPassAfterTheEvent) {
    std::vector<int32_t> first;
    std::vector<int32_t> disabled;
    std::vector<int32_t> destroyed;
    std::vector<std::string> order;
    animator.onAnimatorIK.Add([&order](int32_t layer) { order.push_back("event " + std::to_string(layer)); });
    auto& a = animator.sceneNode().AddComponent<IKListener>();
    a.calls = &first;
    auto& off = animator.sceneNode().AddComponent<IKListener>();
    off.calls = &disabled;
    off.set_enabled(false);
    // Added after `a` so that its turn comes later in the same pass; `a` can then destroy it
    // before it is called.
    auto& gone = animator.sceneNode().AddComponent<IKListener>();
    gone.calls = &destroyed;
    // A behaviour on another node is never called.
    std::vector<int32_t> elsewhere;
    SceneNode::Create("Other").AddComponent<IKListener>().calls = &elsewhere;
    // The first call destroys a later behaviour: it is skipped, safely.
    a.victim = Engine::Ref<Engine::Object>(&gone);

    animator.Update(0.0f);
    // One call for each layer with a pass, in layer order. The destruction happens in the first
    // call and does not end the pass for the listener that caused it.
    EXPECT_EQ(first, (std::vector<int32_t>{0, 1}));  // layer 2 has no pass
    EXPECT_TRUE(disabled.empty());
    EXPECT_TRUE(destroyed.empty());
    EXPECT_TRUE(elsewhere.empty());
    EXPECT_EQ(order, (std::vector<std::string>{"event 0", "event 1"}));
}

TEST_F(AnimatorStateTest, HumanBonesMapToTheirTransforms) {
    SceneNode& hand = SceneNode::Create("Hand_L");
    animator.bones() = {{Engine::HumanBodyBones::LeftHand, Engine::Ref<Engine::Transform>(&hand.transform())}};
    EXPECT_EQ(animator.GetBoneTransform(Engine::HumanBodyBones::LeftHand), &hand.transform());
    // A bone without an entry in the map gives null.
    EXPECT_EQ(animator.GetBoneTransform(Engine::HumanBodyBones::Head), nullptr);
}

TEST_F(AnimatorStateTest, ClonesCopyLayersTransitionsAndBonesWithinTheTree) {
    SceneNode& rider = SceneNode::CreateTemplate("Rider");
    SceneNode& hand = SceneNode::CreateTemplate("Hand_L");
    // The hand must be below the rider: the clone then contains its own copy of the hand, to which
    // the bone reference can be redirected.
    hand.transform().SetParent(&rider.transform(), false);
    Animator& prototype = rider.AddComponent<Animator>();
    prototype.layers() = animator.layers();
    prototype.transitions() = animator.transitions();
    prototype.set_speed(0.5f);
    prototype.bones() = {{Engine::HumanBodyBones::LeftHand, Engine::Ref<Engine::Transform>(&hand.transform())}};
    SceneNode& clone = Engine::Object::Instantiate(rider);
    Animator& copy = *clone.GetComponent<Animator>();
    EXPECT_EQ(copy.layerCount(), 3);
    EXPECT_EQ(copy.layers()[0].states, (std::vector<std::string>{"Idle", "Wave", "Jump"}));
    EXPECT_EQ(copy.transitions()[1].trigger, "Jump");
    EXPECT_FLOAT_EQ(copy.speed(), 0.5f);
    // The copied bone points at the clone's own child, not at the template's hand. Sharing the
    // template's transform would make the clone animate the wrong object.
    EXPECT_EQ(copy.GetBoneTransform(Engine::HumanBodyBones::LeftHand), &clone.transform().GetChild(0));
}

// A state behaviour that records its entries and may act on the animator while told.
class Recorder : public Engine::StateMachineBehaviour {
public:
    // The log is kept by reference and must outlive the recorder. The test passes the fixture's
    // `entered`, so callbacks and events land in one list and their relative order can be
    // compared.
    explicit Recorder(std::vector<std::string>& log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    void OnStateEnter(Animator& animator, int32_t layer) override {
        // Written before `act` runs, so the entry is kept even if the action destroys the
        // animator. Reading the current state here also shows that the new state is already in
        // place when its behaviours are told.
        log_.push_back(tag_ + "@" + std::to_string(layer) + ":" + animator.GetCurrentState(layer));
        if (act) act(animator);
    }
    std::function<void(Animator&)> act;

private:
    std::vector<std::string>& log_;
    std::string tag_;
};

TEST_F(AnimatorStateTest, AStatesBehavioursAreToldOnEachEntryBeforeTheEvent) {
    auto wave = std::make_shared<Recorder>(entered, "wave");
    auto second = std::make_shared<Recorder>(entered, "second");
    auto hold = std::make_shared<Recorder>(entered, "hold");
    // Layer 0 also lists a behaviour for Hold, a state that layer does not have, to prove that
    // layer 1's entry into Hold does not reach it. The null between the two recorders must be
    // skipped without losing the second.
    animator.layers()[0].stateBehaviours = {{"Wave", {wave, nullptr, second}}, {"Hold", {hold}}};
    animator.layers()[1].stateBehaviours = {{"Hold", {hold}}};
    animator.Update(0.0f);
    EXPECT_EQ(entered, (std::vector<std::string>{"0:Idle", "hold@1:Hold", "1:Hold"}))
        << "only the state's own layer, a missing behaviour skipped";
    entered.clear();
    for (int i = 0; i < 2; ++i) {
        // The first round goes from Idle to Wave, the second from Wave to Jump through the
        // any-state transition. Jump has no behaviours, so it adds just its event.
        animator.SetTrigger(i == 0 ? "SuitChanged" : "Jump");
        animator.Update(0.0f);
    }
    ASSERT_TRUE(animator.Play("Wave"));
    EXPECT_EQ(entered, (std::vector<std::string>{"wave@0:Wave", "second@0:Wave", "0:Wave", "0:Jump", "wave@0:Wave",
                                                 "second@0:Wave", "0:Wave"}));

    // A behaviour may clear the layers it was found in, or destroy the animator: the others
    // held are still told while it lives, and nothing is told once it is gone.
    entered.clear();
    // Empties the table while its behaviours are being told. The second one must still hear of the
    // entry, so the call cannot depend on the table staying intact.
    wave->act = [](Animator& a) { a.layers()[0].stateBehaviours.clear(); };
    // The layer is already in Wave, yet playing the current state counts as a new entry.
    ASSERT_TRUE(animator.Play("Wave"));
    EXPECT_EQ(entered, (std::vector<std::string>{"wave@0:Wave", "second@0:Wave", "0:Wave"}));
    entered.clear();
    // The previous action cleared the table, so it has to be filled again.
    animator.layers()[0].stateBehaviours = {{"Wave", {wave, second}}};
    wave->act = [](Animator& a) { Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&a)); };
    // The reference reads as false once its target is destroyed, which makes it usable after the
    // call; `animator` itself must not be touched from then on.
    Engine::Ref<Animator> held(&animator);
    animator.Play("Wave");
    EXPECT_FALSE(held);
    // Neither the second behaviour nor the event follows the destruction.
    EXPECT_EQ(entered, (std::vector<std::string>{"wave@0:Wave"}));
}

TEST(AnimationFrames, CrossFadeMovesWeightsAndWrapModesEndOrRepeat) {
    Engine::TestPlayer player;
    auto& run = Engine::AnimationClip::Create("Run", 1.0f);
    auto& jump = Engine::AnimationClip::Create("Jump", 0.5f);
    Engine::Animation& animation = SceneNode::Create("Rider").AddComponent<Engine::Animation>();
    animation.AddClip(run, "Run");
    animation.AddClip(jump, "Jump");
    animation["Run"]->set_wrapMode(Engine::WrapMode::Loop);
    animation.Play("Run");
    // Six steps of 0.25 s make 1.5 s; a 1.0 s looping clip wraps that to 0.5 s.
    player.Frames(6, 0.25f);
    EXPECT_TRUE(animation.IsPlaying("Run"));
    EXPECT_NEAR(animation["Run"]->time(), 0.5f, 1e-5f);  // looped past its end

    EXPECT_TRUE(animation.CrossFade("Jump", 0.2f));
    // Halfway through the 0.2 s fade, the weights have met at 0.5 each.
    player.Step(0.1f);
    EXPECT_NEAR(animation["Jump"]->weight(), 0.5f, 1e-5f);
    EXPECT_NEAR(animation["Run"]->weight(), 0.5f, 1e-5f);
    player.Step(0.1f);
    EXPECT_FALSE(animation.IsPlaying("Run"));  // faded out
    EXPECT_NEAR(animation["Jump"]->weight(), 1.0f, 1e-5f);
    // Jump has already run 0.2 s during the fade. Another 0.4 s makes 0.6 s, past its 0.5 s
    // length, so it stops and rewinds to 0.
    player.Frames(2, 0.2f);  // Jump plays once (the default wrap) and ends at 0.5 s
    EXPECT_FALSE(animation.IsPlaying("Jump"));
    EXPECT_FLOAT_EQ(animation["Jump"]->time(), 0.0f);
}

}  // namespace AnimatorStateTests
