/*
 * Plays effects frame by frame and compares the pose they reach with the time that has passed.
 * Make() puts a Probe on a node beside the component under test, which drives the probe's
 * normalized time between 0, hidden, and 1, shown. Time moves only through the player's steps, so
 * an expected pose is the elapsed time divided by the length of the play. `finished` counts plays
 * that ran to their end, while jumps and stops leave it alone. The later tests change or destroy
 * managers during a pose and wait on the handles of plays.
 */
#include "forms/effects/gui_effect_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log_sink.h"
#include "engine/core/ref.h"
#include "engine/core/routine_handle.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/time.h"
#include "forms/effect_hook.h"
#include "forms/effects/gui_list_sequence_effect.h"
#include "forms/gui_form.h"
#include "forms/lists_test_support.h"
#include "widgets/effects/gui_small_effects.h"

namespace FormEffectsTests {

using Corvel::Effects::GUIEffect;
using Corvel::Forms::Effects::GUIEffectManager;
using Corvel::Forms::Effects::GUIFormEffect;
using Corvel::Forms::Effects::GUIListSequenceEffect;

// Ignores the time it is handed: the tests read it back through normalizedTime() instead.
class Probe : public GUIEffect {
protected:
    void SetNormalizedTime(float /*time*/) override {}
};

class FormEffectsTest : public ListsTestSupport::ListsFixture {
protected:
    // Adds the probe first, so it is already on the node when the component arrives. `probe`
    // points to the latest one made, while the components made here all count into the same
    // `finished`.
    template <typename C>
    C& Make(const char* name = "Fx") {
        Engine::SceneNode& node = Engine::SceneNode::Create(name);
        probe = &node.AddComponent<Probe>();
        C& component = node.AddComponent<C>();
        component.finished.Add([this] { ++finished; });
        return component;
    }

    Probe* probe = nullptr;
    int32_t finished = 0;
};

TEST_F(FormEffectsTest, AsAFormsAppearanceTheEffectPlaysTheShowAndTheFormWaitsForIt) {
    auto& form = Make<GUIFormEffect>("Form").sceneNode().AddComponent<Corvel::Forms::GUIForm>();
    // A value between the two ends, so that the jump to the hidden end can be seen.
    probe->set_normalizedTime(0.7f);
    form.Show(false);
    EXPECT_FLOAT_EQ(probe->normalizedTime(), 0.0f) << "the first touch puts the effect at its hidden end";
    EXPECT_EQ(form.state(), Corvel::Forms::GUIFormState::Showing);
    // 4 x 0.05 = 0.2 s of a 0.25 s show gives 0.2 / 0.25 = 0.8, so the form still has to wait.
    player.Frames(4, 0.05f);
    EXPECT_NEAR(probe->normalizedTime(), 0.8f, 1e-4f);
    EXPECT_EQ(form.state(), Corvel::Forms::GUIFormState::Showing);
    // 0.35 s in all, beyond the end of the show: the pose stops at 1 and only now does the form
    // count as showed.
    player.Frames(3, 0.05f);
    EXPECT_FLOAT_EQ(probe->normalizedTime(), 1.0f);
    EXPECT_EQ(form.state(), Corvel::Forms::GUIFormState::Showed);
    EXPECT_EQ(finished, 1);
}

TEST_F(FormEffectsTest, AHideDuringTheShowPlaysBackFromWhereTheShowStands) {
    auto& fx = Make<GUIFormEffect>();
    fx.Show();
    player.Frames(5, 0.025f);  // half of the 0.25 s show
    EXPECT_NEAR(probe->normalizedTime(), 0.5f, 1e-4f);
    fx.Hide();
    // 0.1 s of hiding takes off 0.1 / 0.25 = 0.4, and 0.5 - 0.4 = 0.1. A hide that began at the
    // shown end would stand at 0.6 here.
    player.Frames(4, 0.025f);
    EXPECT_NEAR(probe->normalizedTime(), 0.1f, 1e-4f);
    EXPECT_FALSE(fx.isReady());
    // Two more frames would take off 0.2 where only 0.1 is left, so the pose stops at 0 and the
    // effect is ready again.
    player.Frames(2, 0.025f);
    EXPECT_FLOAT_EQ(probe->normalizedTime(), 0.0f);
    EXPECT_TRUE(fx.isReady());
}

TEST_F(FormEffectsTest, AShowThatCannotPlayJumpsAndADisabledShowChangesNothing) {
    auto& fx = Make<GUIFormEffect>();
    fx._showEffect = false;
    probe->set_normalizedTime(0.6f);
    // The cast picks the call that belongs to the appearance interface, while the plain fx.Show()
    // below is the effect's own and returns a handle.
    static_cast<Corvel::Forms::IFormAppearance&>(fx).Show(false);
    EXPECT_TRUE(fx.isReady());
    EXPECT_FLOAT_EQ(probe->normalizedTime(), 0.0f) << "only the first touch's hidden end";
    probe->set_normalizedTime(0.6f);
    // The first touch is used up, so a switched-off show now leaves the pose where it was put.
    fx.Show();
    EXPECT_FLOAT_EQ(probe->normalizedTime(), 0.6f);

    fx._showEffect = true;
    fx.set_enabled(false);
    // A disabled component cannot play, so the show jumps to its end at once and there is no
    // running play to return.
    EXPECT_FALSE(fx.Show());
    EXPECT_FLOAT_EQ(probe->normalizedTime(), 1.0f);
    fx.set_enabled(true);
    fx.HideImmediate();
    EXPECT_FLOAT_EQ(probe->normalizedTime(), 0.0f);
    EXPECT_EQ(finished, 0);
}

TEST_F(FormEffectsTest, TheManagerFollowsTheClockExactlyAndJumpsForNoTime) {
    auto& fx = Make<GUIEffectManager>();
    // The first argument is the direction, true towards 1 and false towards 0. With no time to
    // play in, the pose jumps there within the call, and the step that follows must not report a
    // finish late.
    EXPECT_FALSE(fx.PlayEffect(true, 0.0f));
    EXPECT_FLOAT_EQ(probe->normalizedTime(), 1.0f);
    player.Step();
    EXPECT_EQ(finished, 0);

    // Starts from the 1 reached above: after 0.3 s of a one second play back, 1 - 0.3 = 0.7 is
    // left.
    fx.PlayEffect(false, 1.0f);
    player.Step(0.3f);  // a long frame: the effect jumps by all of it
    EXPECT_NEAR(probe->normalizedTime(), 0.7f, 1e-4f);
    EXPECT_TRUE(fx.playing());
    // A stop keeps the pose, so another 0.3 s changes nothing.
    fx.StopEffect();
    player.Step(0.3f);
    EXPECT_NEAR(probe->normalizedTime(), 0.7f, 1e-4f);
}

TEST_F(FormEffectsTest, TheAutoPlayEffectPlaysAtItsFirstFrameAndAtEveryLaterEnable) {
    Engine::SceneNode& node = Engine::SceneNode::Create("Auto");
    // Inactive while it is being put together, so the first enable finds the probe and the wrap
    // mode in place.
    node.SetActive(false);
    probe = &node.AddComponent<Probe>();
    probe->_defaultTime = 0.1f;
    auto& fx = node.AddComponent<Corvel::GUIAutoPlayEffect>();
    fx.wrapMode = Engine::WrapMode::Once;
    int32_t passes = 0;
    fx.finished.Add([&passes] { ++passes; });
    node.SetActive(true);
    EXPECT_EQ(fx.runningRoutineCount(), 0) << "the enable before the first frame is left to Start";
    // 0.16 s against the probe's default time of 0.1 s: enough for one pass, and Once allows no
    // second.
    player.Frames(8, 0.02f);
    EXPECT_EQ(passes, 1);

    fx.SetStart();
    node.SetActive(false);
    // The first frame has passed, so this enable starts the play itself and playing() is true
    // before another frame runs.
    node.SetActive(true);
    EXPECT_TRUE(fx.playing());
    // Disabling breaks the pass off, and a broken-off pass must not count: `passes` stays at 1.
    fx.set_enabled(false);
    EXPECT_FALSE(fx.playing());
    player.Frames(8, 0.02f);
    EXPECT_EQ(passes, 1);
}

TEST_F(FormEffectsTest, TheAutoPlayEffectLoopsPingPongsAndRefusesOtherWrapModes) {
    auto& fx = Make<Corvel::GUIAutoPlayEffect>();
    // Leaves the starting to the Play() calls below.
    fx.playOnStart = false;
    probe->_defaultTime = 0.1f;
    // A wrap mode the effect does not know is logged by name and starts no routine.
    fx.wrapMode = Engine::WrapMode::ClampForever;
    fx.Play();
    EXPECT_TRUE(player.log().Has(Engine::LogType::Warning, "Unknown play mode: ClampForever"));
    EXPECT_EQ(fx.runningRoutineCount(), 0);

    for (const Engine::WrapMode mode : {Engine::WrapMode::Loop, Engine::WrapMode::PingPong}) {
        fx.wrapMode = mode;
        finished = 0;
        fx.Play();
        // 0.6 s has room for about six passes of 0.1 s. Asking for four leaves slack for frames
        // that straddle the end of a pass.
        player.Frames(30, 0.02f);
        EXPECT_GE(finished, 4) << static_cast<int>(mode);
        // Neither mode ends by itself, so the routine still runs after all these passes. Reset()
        // then stops it and puts the pose at 0.
        EXPECT_GT(fx.runningRoutineCount(), 0);
    }
    fx.Reset();
    EXPECT_EQ(fx.runningRoutineCount(), 0);
    EXPECT_FLOAT_EQ(probe->normalizedTime(), 0.0f);
    fx.wrapMode = Engine::WrapMode::Once;
    fx.SetEnd();
    // Goes back to the start within the call, so the end pose set just before is gone before a
    // frame has passed.
    fx.Restart();
    EXPECT_FLOAT_EQ(probe->normalizedTime(), 0.0f);
    player.Frames(8, 0.02f);
    EXPECT_FLOAT_EQ(probe->normalizedTime(), 1.0f);
}

TEST_F(FormEffectsTest, TheListSequenceStaggersTheItemFormsEffects) {
    auto& list = MakeList("Card");
    auto& sequence = list.sceneNode().AddComponent<GUIListSequenceEffect>();
    sequence._lists = {&list};
    // The list has no items yet: setting a time must get by with nothing to drive, and the length
    // is 0.
    sequence.set_normalizedTime(0.5f);
    EXPECT_FLOAT_EQ(sequence.length(), 0.0f);

    list.SetItems(ListsTestSupport::MakeItems({1, 2, 3, 4, 5}));
    std::vector<Probe*> probes;
    const auto forms = list.currentListItems();
    // These pointers are still used after the second SetItems, which works because the list keeps
    // its item forms when it gets as many items again.
    for (int32_t i = 0; i < forms.size(); ++i) probes.push_back(&forms[i]->sceneNode().AddComponent<Probe>());
    sequence.set_enabled(false);
    sequence.set_enabled(true);
    list.SetItems(ListsTestSupport::MakeItems({1, 2, 3, 4, 5}));  // listChanged rebuilds the elements
    EXPECT_FLOAT_EQ(sequence.length(), 1.0f);
    sequence.set_normalizedTime(0.5f);
    // The middle one of five evenly staggered items is halfway when the sequence is. The two
    // before it have ended and the two after it have not begun.
    const std::vector<float> expected{1.0f, 1.0f, 0.5f, 0.0f, 0.0f};
    for (size_t i = 0; i < probes.size(); ++i) EXPECT_NEAR(probes[i]->normalizedTime(), expected[i], 1e-4f) << i;

    sequence._lists.clear();
    // Rebuilds the sequence from the emptied field, which brings the length back to 0.
    sequence.UpdateList();
    EXPECT_FLOAT_EQ(sequence.length(), 0.0f);
}

// Setting a time without a reference ends in a logged warning and nothing more.
TEST_F(FormEffectsTest, TheFormReferenceEffectDoesNothingWithoutAReference) {
    auto& fx = Engine::SceneNode::Create("Ref").AddComponent<Corvel::Forms::Effects::GUIEffectFormReference>();
    fx.set_normalizedTime(0.5f);
    EXPECT_TRUE(player.log().Has(Engine::LogType::Warning, "Not initialized"));
}

}  // namespace FormEffectsTests

namespace FormEffectsTests {

// The game's list effects stand on the list fixture, so they are tested here.
TEST_F(FormEffectsTest, TheListItemsEffectFollowsTheListAndDrivesEveryItemsFormEffect) {
    Corvel::Brolt::RegisterGameEffectTypes();
    auto& list = MakeList("Card");
    list.SetItems(ListsTestSupport::MakeItems({1, 2}));
    // Can be called repeatedly: forms that have an effect are skipped, so the second call equips
    // only the third item's form.
    auto addEffects = [&list] {
        const auto forms = list.currentListItems();
        for (int32_t i = 0; i < forms.size(); ++i) {
            Engine::SceneNode& node = forms[i]->sceneNode();
            if (node.GetComponent<GUIFormEffect>() == nullptr) {
                node.AddComponent<Probe>();
                node.AddComponent<GUIFormEffect>();
            }
        }
    };
    addEffects();
    auto& items = list.sceneNode().AddComponent<Corvel::Brolt::GUIEffectListItems>();
    // Three items bring a third form, which has no effect yet. After it gets one, the same
    // SetItems runs again so that the list effect picks it up.
    list.SetItems(ListsTestSupport::MakeItems({1, 2, 3}));
    addEffects();
    list.SetItems(ListsTestSupport::MakeItems({1, 2, 3}));
    items.set_normalizedTime(0.6f);
    const auto forms = list.currentListItems();
    ASSERT_EQ(forms.size(), 3);
    for (int32_t i = 0; i < forms.size(); ++i) {
        EXPECT_FLOAT_EQ(forms[i]->sceneNode().GetComponent<Probe>()->normalizedTime(), 0.6f) << i;
    }

    int32_t repositions = 0;
    forms[1]->reposition.Add([&repositions] { ++repositions; });
    // The SetItems calls have laid the list out already, so the test looks at the increase. One
    // event has to reach both the form's own handlers and the list, which lays itself out once
    // more.
    const int32_t layouts = list.layouts;
    forms[1]->sceneNode().AddComponent<Corvel::Brolt::GUIListItemRepositionEvent>().SendEvent();
    EXPECT_EQ(list.layouts, layouts + 1);
    EXPECT_EQ(repositions, 1);
}

}  // namespace FormEffectsTests

namespace FormEffectsTests {

using EffectTestSupport::Hook;

// Waits for a routine and notes the frame it went on in.
class Waiter : public Engine::Behaviour {
public:
    // Stays -1 until the wait is over, which no frame count can be mistaken for.
    int32_t resumedFrame = -1;

    // The handle comes by value, so the coroutine keeps its own copy while suspended; a reference
    // could outlive what it refers to. Yielding it suspends the routine until that play has ended,
    // so the line after it runs in the frame of the resumption.
    Engine::Routine C_Wait(Engine::RoutineHandle handle) {
        co_yield handle;
        resumedFrame = Engine::Time::frameCount();
    }
};

// The managers' plays share one pass; each pose may stop, start or destroy any manager.
TEST_F(FormEffectsTest, APoseInTheManagersPassMayStopStartOrDestroyManagers) {
    using Act = std::function<void(std::vector<GUIEffectManager*> & fx, std::vector<Hook*> & hooks)>;
    struct Case {
        std::string what;
        Act act;  // once, from the middle manager's pose
        // Poses over the frame of the act and three more, by manager; -1 for one destroyed.
        std::vector<int32_t> poses;
        bool logged;                // the exception is logged
        // Can be true without further poses: after a deactivation or a throw the flag stays set
        // although the play has stopped.
        std::vector<bool> playing;  // afterwards, by manager still there
    };
    // Builds the three managers of each case and, having the signature of Act, also serves as the
    // last case, which starts a fourth one from within a pose. Ten seconds is far longer than a
    // case runs, so no play ends by itself.
    const auto add = [](std::vector<GUIEffectManager*>& fx, std::vector<Hook*>& hooks) {
        Engine::SceneNode& node = Engine::SceneNode::Create("Manager");
        hooks.push_back(&node.AddComponent<Hook>());
        fx.push_back(&node.AddComponent<GUIEffectManager>());
        fx.back()->PlayEffect(true, 10.0f);
    };
    // One pose in each of four frames makes 4, the undisturbed count. A 1 means that the manager
    // had posed in the frame of the act and never again; the first manager gets there too, as it
    // poses before the middle one. The 5 is four frames plus the pose PlayEffect makes at once. A
    // manager started by the act has that immediate pose and three frames, 4 in all, so it does
    // not join the pass under way.
    const std::vector<Case> cases = {
        {"destroys its own manager",
         [](auto& fx, auto&) { Engine::Object::DestroyImmediate(fx[1]); },
         {4, 1, 4},
         false,
         {true, false, true}},
        {"destroys the next node",
         [](auto& fx, auto&) { Engine::Object::DestroyImmediate(&fx[2]->sceneNode()); },
         {4, 4, -1},
         false,
         {true, true, false}},
        {"stops the one before", [](auto& fx, auto&) { fx[0]->StopEffect(); }, {1, 4, 4}, false, {false, true, true}},
        {"plays itself again (posing at once)",
         [](auto& fx, auto&) { fx[1]->PlayEffect(true, 10.0f); },
         {4, 5, 4},
         false,
         {true, true, true}},
        {"deactivates its node",
         [](auto& fx, auto&) { fx[1]->sceneNode().SetActive(false); },
         {4, 1, 4},
         false,
         {true, true, true}},
        // As a routine that throws: the play fails alone, logged, its flag left set.
        {"throws", [](auto&, auto&) { throw std::runtime_error("pose failed"); }, {4, 1, 4}, true, {true, true, true}},
        {"starts another manager", add, {4, 4, 4, 4}, false, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        // A new player for each case, so managers left from one case do not take part in the next
        // one's pass.
        Engine::TestPlayer fresh;
        std::vector<GUIEffectManager*> fx;
        std::vector<Hook*> hooks;
        for (int32_t i = 0; i < 3; ++i) add(fx, hooks);
        // `fx` holds plain pointers, which dangle once an act destroys a manager. These references
        // read as null then, which the check below relies on.
        const std::vector<Engine::Ref<GUIEffectManager>> first(fx.begin(), fx.end());
        // Gets the three plays going before the baseline is taken, so the poses of their start are
        // not counted.
        fresh.Step(0.1f);
        std::vector<int32_t> before;
        for (Hook* hook : hooks) before.push_back(hook->poses);
        before.push_back(0);  // a manager started by the act
        bool done = false;
        // `done` is set before the act runs. The case that plays its own manager again poses
        // inside the act, which would otherwise call the act again without end.
        hooks[1]->onPose = [&] {
            if (done) return;
            done = true;
            c.act(fx, hooks);
        };
        fresh.Frames(4, 0.1f);
        ASSERT_EQ(hooks.size(), c.poses.size()) << c.what;
        for (size_t i = 0; i < c.poses.size(); ++i) {
            // Has to come before hooks[i] is touched, because that hook was destroyed together
            // with its node.
            if (c.poses[i] < 0) continue;
            EXPECT_EQ(hooks[i]->poses - before[i], c.poses[i]) << c.what << ", manager " << i;
            // A manager started by the act has no entry in `first`, but nothing destroys it, so
            // its plain pointer will do.
            GUIEffectManager* live = i < first.size() ? first[i].get() : fx[i];
            EXPECT_EQ(live != nullptr && live->playing(), c.playing[i]) << c.what << ", manager " << i;
        }
        EXPECT_EQ(fresh.log().Has(Engine::LogType::Exception, "pose failed"), c.logged) << c.what;
    }
}

// A show's handle runs until the show ends: a routine waiting on it goes on in the frame
// of the end, right after `finished`; a stopped play ends its handle and keeps its pose.
TEST_F(FormEffectsTest, AShowsHandleEndsWithTheShowOrItsStop) {
    auto& fx = Make<GUIFormEffect>();
    fx._showTime = 0.1f;
    int32_t finishedFrame = -1;
    fx.finished.Add([&finishedFrame] { finishedFrame = Engine::Time::frameCount(); });
    auto& waiter = fx.sceneNode().AddComponent<Waiter>();
    const Engine::RoutineHandle show = fx.Show();
    ASSERT_TRUE(show.isRunning());
    waiter.StartRoutine(waiter.C_Wait(show));
    // Ends on `finished`, so the number of frames is not fixed: 0.1 s at 0.03 s a step takes about
    // four. The limit of ten lets a show that never ends fail the test instead of hanging it.
    for (int32_t frame = 0; frame < 10 && finished == 0; ++frame) {
        EXPECT_TRUE(show.isRunning());
        EXPECT_EQ(fx.runningRoutineCount(), 1);
        player.Step(0.03f);
    }
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(show.isRunning());
    EXPECT_EQ(waiter.resumedFrame, finishedFrame);
    EXPECT_FLOAT_EQ(probe->normalizedTime(), 1.0f);
    EXPECT_TRUE(fx.isReady());

    const Engine::RoutineHandle hide = fx.Hide();
    // Leaves the hide somewhere between its ends. The exact pose does not matter, only that the
    // play has begun and not ended.
    player.Step(0.05f);
    const float stoppedAt = probe->normalizedTime();
    EXPECT_GT(stoppedAt, 0.0f);
    EXPECT_LT(stoppedAt, 1.0f);
    fx.StopEffect();
    EXPECT_FALSE(hide.isRunning());
    EXPECT_EQ(fx.runningRoutineCount(), 0);
    // 0.6 s would be more than enough to finish the hide, so an unchanged pose proves that the
    // stop holds. The stopped hide adds nothing to `finished` either.
    player.Frames(12, 0.05f);
    EXPECT_FLOAT_EQ(probe->normalizedTime(), stoppedAt);
    EXPECT_EQ(finished, 1);
}

// A play switched to the physics step during the play poses once per fixed step from the
// next frame on, and back at once per frame when switched back.
TEST_F(FormEffectsTest, APlaySwitchedToThePhysicsStepFollowsIt) {
    Engine::SceneNode& node = Engine::SceneNode::Create("Physics");
    Hook& hook = node.AddComponent<Hook>();
    auto& fx = node.AddComponent<GUIEffectManager>();
    fx.PlayEffect(true, 10.0f);
    std::vector<int32_t> poses;
    // Notes the poses made by a single frame, not a running total.
    const auto step = [&] {
        const int32_t before = hook.poses;
        player.Step(0.1f);  // five fixed steps of 0.02 s
        poses.push_back(hook.poses - before);
    };
    step();
    fx.animatePhysics = true;
    step();
    step();
    fx.animatePhysics = false;
    step();
    step();
    // By entry: a plain frame, the first frame after animatePhysics is set with still one pose,
    // then 0.1 / 0.02 = 5 fixed steps, then two frames with the flag cleared.
    EXPECT_EQ(poses, (std::vector<int32_t>{1, 1, 5, 1, 1}));
    EXPECT_TRUE(fx.playing());
}

}  // namespace FormEffectsTests
