/*
 * Sets GUI effects to chosen times and checks what they write to transforms, images, materials,
 * bound properties, animation clips or child effects. An effect gets its sources and end values
 * first, then a time; it initialises itself when a time is set, bends the time by its curve and
 * writes the blend. The composites share one time out among their children, where ProbeEffect
 * records what arrives. An effect that cannot start shows up as a "Not initialized" warning in the
 * fixture's log, so the expected counts add up within a test. The property effects also depend on
 * the fixture registering EffectTarget, since its properties are bound by name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding/delegates/property_delegate.h"
#include "engine/canvas/canvas_image.h"
#include "engine/core/animation.h"
#include "engine/core/animation_clip.h"
#include "engine/core/animation_state.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_sink.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "forms/effects/gui_effect_colors.h"
#include "forms/effects/gui_effect_composites.h"
#include "forms/effects/gui_effect_properties.h"
#include "forms/effects/gui_effect_transforms.h"
#include "forms/forms_types.h"
#include "support/item_data_test.h"

namespace GuiEffectsTests {

using namespace Corvel::Effects;
using Engine::Color;
using Engine::SceneNode;
using Engine::Vector2;
using Engine::Vector3;

// Notes every pose; can be told to fail its initialisation.
class ProbeEffect : public GUIEffect {
public:
    using GUIEffect::SetNormalizedTime;

    bool ready = true;
    int32_t initializations = 0;
    std::vector<float> poses;

protected:
    // The base class calls this when a time is set. The count lets a test tell one lasting
    // initialisation from a repeated one.
    bool Initialize() override {
        ++initializations;
        return ready;
    }
    // The argument is the time after the curve, so the list can hold values past 1. The raw stored
    // time is read through normalizedTime() instead.
    void SetNormalizedTime(float time) override { poses.push_back(time); }
};

// Bindable values for the property effects; counts the writes of the flag.
class EffectTarget : public Engine::Behaviour {
public:
    // The fields are public so that a test can seed or read a value without the accessors; a seed
    // written straight to flag_ leaves flagWrites at zero.
    bool flag_ = false;
    int32_t flagWrites = 0;
    float amount_ = 0.0f;
    Color tint_;
    Vector2 offset_;
    Vector3 point_;

    bool flag() const { return flag_; }
    // Counts a write even when the value is equal, which is what lets a test see that the effect
    // itself skipped it.
    void set_flag(bool value) {
        flag_ = value;
        ++flagWrites;
    }
    float amount() const { return amount_; }
    void set_amount(float value) { amount_ = value; }
    Color tint() const { return tint_; }
    void set_tint(Color value) { tint_ = value; }
    Vector2 offset() const { return offset_; }
    void set_offset(Vector2 value) { offset_ = value; }
    Vector3 point() const { return point_; }
    void set_point(Vector3 value) { point_ = value; }
};

// The name has to match one of the strings registered in SetUp. An unknown name gets through here
// and shows later, when the effect using the delegate fails to initialise.
Corvel::Delegates::PropertyDelegate Bind(EffectTarget& target, const char* property) {
    return Corvel::Delegates::PropertyDelegate::Create(Engine::Ref<Engine::Object>(&target), property);
}

// A curve that keeps rising past 1, for the unclamped poses: y = 2x up to x = 2.
Engine::AnimationCurve Steep() { return Engine::AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 4.0f); }
// y = x up to x = 2, so an unclamped time of 1.5 reaches the blend as 1.5. Whatever clamping a
// test then sees comes from the effect and not from the curve.
Engine::AnimationCurve Straight() { return Engine::AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 2.0f); }

class EffectsTest : public TestSupport::ItemDataTest {
protected:
    // Runs before each test. The base set-up goes first, then the form types, then the test's own
    // component.
    void SetUp() override {
        ItemDataTest::SetUp();
        Corvel::Forms::RegisterFormTypes();
        // Describes EffectTarget to the reflection registry with its base class and five accessor
        // pairs. The property strings are the ones Bind is given, so renaming one here means
        // changing the tests that bind it.
        Engine::Reflect::Registry::RegisterLibrary("gui effects tests", [] {
            Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("GuiEffectsTests");
            Engine::ComponentClass<EffectTarget>(module, "GuiEffectsTests.EffectTarget")
                .Base<Engine::Behaviour>()
                .Property("flag", &EffectTarget::flag, &EffectTarget::set_flag)
                .Property("amount", &EffectTarget::amount, &EffectTarget::set_amount)
                .Property("tint", &EffectTarget::tint, &EffectTarget::set_tint)
                .Property("offset", &EffectTarget::offset, &EffectTarget::set_offset)
                .Property("point", &EffectTarget::point, &EffectTarget::set_point);
        });
    }

    // Each call makes a separate node, so effects made this way share no components. A test whose
    // effect must sit beside its target adds it to the target's node instead.
    template <typename E>
    E& Make(const char* name = "Effect") {
        return SceneNode::Create(name).AddComponent<E>();
    }
    // Counts whole-message matches of type Warning since the log was last cleared. Counts are
    // cumulative: a later check in the same test includes the earlier warnings.
    size_t Warnings(std::string_view message) {
        size_t n = 0;
        for (const auto& entry : player.log().entries()) {
            if (entry.type == Engine::LogType::Warning && entry.message == message) ++n;
        }
        return n;
    }
};

// Compares per component, since blended floats are rarely exact. The checks do not stop the test,
// and a failure is reported at these lines rather than at the caller's.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Alpha is compared as well, so an expected colour must state the alpha the effect should leave
// behind.
void ExpectNear(const Color& actual, const Color& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4f);
    EXPECT_NEAR(actual.g, expected.g, 1e-4f);
    EXPECT_NEAR(actual.b, expected.b, 1e-4f);
    EXPECT_NEAR(actual.a, expected.a, 1e-4f);
}

// With y = 2x, a set of 1.2 is clamped to 1 and posed at 2.0, while the unclamped 1.2 is stored as
// it is and posed at 2.4. The stored time and the pose therefore have to be checked separately.
TEST_F(EffectsTest, TheStoredTimeIsRawAndForwardWhileThePoseGetsTheCurvedTime) {
    auto& effect = Make<ProbeEffect>();
    effect.curve = Steep();
    effect.set_normalizedTime(1.2f);
    EXPECT_FLOAT_EQ(effect.normalizedTime(), 1.0f);
    effect.set_progressUnclamped(1.2f);
    EXPECT_FLOAT_EQ(effect.progressUnclamped(), 1.2f);
    // The first false reverses the direction: 0.25 of the way back is stored as the forward time 1
    // - 0.25 = 0.75, and the curve makes a pose of 1.5 from it.
    effect.SetNormalizedTime(false, 0.25f, false);
    EXPECT_FLOAT_EQ(effect.progress(), 0.75f);
    // A reversed time below 0 ends at 1, not at 1 - (-1) = 2, so the pose is 2.0.
    effect.SetNormalizedTime(false, -1.0f, false);
    EXPECT_FLOAT_EQ(effect.progress(), 1.0f);
    ASSERT_EQ(effect.poses.size(), 4u);
    EXPECT_FLOAT_EQ(effect.poses[0], 2.0f);
    EXPECT_FLOAT_EQ(effect.poses[1], 2.4f);
    EXPECT_FLOAT_EQ(effect.poses[2], 1.5f);
    EXPECT_FLOAT_EQ(effect.poses[3], 2.0f);
    // Four time sets share one initialisation; once it has succeeded it is not run again.
    EXPECT_EQ(effect.initializations, 1);
}

TEST_F(EffectsTest, AnEffectThatCannotInitialiseWarnsAtEveryTimeSetUntilItsSourceAppears) {
    SceneNode& node = SceneNode::CreateRect("Colour");
    auto& effect = node.AddComponent<GUIEffectUIColor>();
    effect._to = Color(0.0f, 0.0f, 0.0f, 1.0f);
    // The node has no image yet, so there is nothing to colour and both sets warn.
    effect.set_normalizedTime(0.5f);
    effect.set_normalizedTime(0.7f);
    EXPECT_EQ(Warnings("Not initialized"), 2u);
    // A time that could not be posed is not stored either, so the effect still reports 0.
    EXPECT_FLOAT_EQ(effect.normalizedTime(), 0.0f);

    // A failed initialisation is tried again at the next time set, which is how an image added
    // later is picked up without any reset.
    auto& image = node.AddComponent<Engine::CanvasImage>();
    effect.set_normalizedTime(0.5f);
    effect.set_normalizedTime(0.25f);
    EXPECT_EQ(Warnings("Not initialized"), 2u);
    // The start colour is left at its default, white. A quarter of the way to black gives 1 - 0.25
    // = 0.75 per channel, and alpha stays 1 at both ends.
    ExpectNear(image.color(), Color(0.75f, 0.75f, 0.75f, 1.0f));
}

TEST_F(EffectsTest, SecondsBecomeWholeMillisecondsSaturatingAtTheIntegerBounds) {
    struct Case {
        float seconds;
        int32_t ms;
    };
    // -0.0015 s is -1.5 ms and becomes -2, where plain truncation would give -1. Values beyond
    // int32_t, infinity included, stop at its bounds and NaN gives 0, because converting such
    // floats directly is undefined in C++.
    for (const Case& c :
         {Case{0.2f, 200}, Case{0.3f, 300}, Case{-0.0015f, -2}, Case{1e10f, INT32_MAX}, Case{-1e10f, INT32_MIN},
          Case{std::numeric_limits<float>::quiet_NaN(), 0}, Case{std::numeric_limits<float>::infinity(), INT32_MAX}}) {
        EXPECT_EQ(EffectPlayerUtils::SecondsToMilliseconds(c.seconds), c.ms) << c.seconds;
    }
    EXPECT_FLOAT_EQ(EffectPlayerUtils::MillisecondsToSeconds(250), 0.25f);
}

TEST_F(EffectsTest, AQueuePlaysItsChildrenOneAfterAnotherByTheirDefaultTimes) {
    auto& a = Make<ProbeEffect>("A");
    auto& b = Make<ProbeEffect>("B");
    auto& none = Make<ProbeEffect>("None");
    a._defaultTime = 0.2f;
    b._defaultTime = 0.3f;
    // A negative default time takes the child out of the queue: it uses up no time and is not
    // posed, not even at the queue's end.
    none._defaultTime = -1.0f;
    auto& queue = Make<GUIEffectQueue>("Queue");
    queue._effects = {&a, &none, &b};
    queue.set_normalizedTime(0.5f);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 1.0f);
    EXPECT_FLOAT_EQ(none.normalizedTime(), 0.0f);
    // The queue lasts 200 + 300 = 500 ms, so 0.5 is 250 ms. A is over after 200 ms, which leaves B
    // at 50 of its 300 ms.
    EXPECT_NEAR(b.normalizedTime(), 50.0f / 300.0f, 1e-5f);
    queue.set_normalizedTime(1.0f);
    EXPECT_FLOAT_EQ(none.normalizedTime(), 0.0f);
    EXPECT_FLOAT_EQ(b.normalizedTime(), 1.0f);

    // The queue's own length does not follow its children by itself: it is still 0.25 s here
    // although they add up to 0.5 s. ResetDefaultTime takes over the sum.
    EXPECT_FLOAT_EQ(queue.length(), 0.25f);
    queue.ResetDefaultTime();
    EXPECT_FLOAT_EQ(queue.defaultTime(), 0.5f);
}

TEST_F(EffectsTest, AMixPlaysEachElementOverItsWindow) {
    auto& child = Make<ProbeEffect>("Child");
    auto& jump = Make<ProbeEffect>("Jump");
    auto& mix = Make<GUIEffectMix>("Mix");
    // The last two numbers are the window's start and end. The second element has an empty window,
    // where a plain division by its width would be by zero, and the third has no effect to pose.
    mix._effects = {GUIEffectMix::ElementData{&child, Engine::AnimationCurve::Linear(0, 0, 1, 1), 0.2f, 0.6f},
                    GUIEffectMix::ElementData{&jump, Engine::AnimationCurve::Linear(0, 0, 1, 1), 0.5f, 0.5f},
                    GUIEffectMix::ElementData{}};
    struct Case {
        float p, child, jump;
    };
    // The child's time is (p - 0.2) / (0.6 - 0.2), held between 0 and 1: p = 0.4 gives 0.5 and p =
    // 0.5 gives 0.75. The empty window jumps straight to 1 when p reaches 0.5, that bound
    // included.
    for (const Case& c :
         {Case{0.1f, 0.0f, 0.0f}, Case{0.4f, 0.5f, 0.0f}, Case{0.5f, 0.75f, 1.0f}, Case{0.7f, 1.0f, 1.0f}}) {
        mix.set_normalizedTime(c.p);
        EXPECT_NEAR(child.normalizedTime(), c.child, 1e-5f) << c.p;
        EXPECT_FLOAT_EQ(jump.normalizedTime(), c.jump) << c.p;
    }
}

TEST_F(EffectsTest, SequencesNestAndSumTheirLengths) {
    auto& a = Make<ProbeEffect>("A");
    auto& b = Make<ProbeEffect>("B");
    auto& c = Make<ProbeEffect>("C");
    auto& inner = Make<GUIEffectSequence>("Inner");
    // The middle element is empty and adds nothing to the length, so two probes of 250 ms make 500
    // ms.
    inner._elements = {{&a}, {}, {&b}};
    auto& outer = Make<GUIEffectSequence>("Outer");
    outer._elements = {{&inner}, {&c}};
    EXPECT_EQ(inner.GetLengthMS(), 500);
    EXPECT_EQ(outer.GetLengthMS(), 750);
    EXPECT_FLOAT_EQ(outer.length(), 0.75f);

    outer.set_normalizedTime(0.5f);  // 375 ms: inner at 0.75, so its second child half-way
    EXPECT_FLOAT_EQ(inner.normalizedTime(), 0.75f);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 1.0f);
    // 375 ms less the 250 ms of A leaves 125 ms, half of B's 250. C would start at 500 ms and so
    // is still at 0.
    EXPECT_FLOAT_EQ(b.normalizedTime(), 0.5f);
    EXPECT_FLOAT_EQ(c.normalizedTime(), 0.0f);
}

TEST_F(EffectsTest, AGroupGathersTheEffectsAtAndBelowItsActiveNodes) {
    SceneNode& root = SceneNode::Create("Root");
    auto& group = root.AddComponent<GUIEffectGroup>();
    group._getFromChildren = true;
    auto& own = root.AddComponent<ProbeEffect>();
    SceneNode& child = SceneNode::Create("Child");
    child.transform().SetParent(&root.transform(), false);
    auto& below = child.AddComponent<ProbeEffect>();
    SceneNode& hidden = SceneNode::Create("Hidden");
    hidden.transform().SetParent(&root.transform(), false);
    hidden.SetActive(false);
    auto& inactive = hidden.AddComponent<ProbeEffect>();

    // The children are gathered when the time is set, so the effects added after the flag was
    // switched on are found.
    group.set_normalizedTime(0.4f);
    EXPECT_FLOAT_EQ(own.normalizedTime(), 0.4f);
    EXPECT_FLOAT_EQ(below.normalizedTime(), 0.4f);
    EXPECT_TRUE(inactive.poses.empty());
    // The two are the probe on the root and the one below it. The group is an effect on the root
    // too, yet leaves itself out, as it does the probe on the inactive node.
    EXPECT_EQ(group._effects.size(), 2u);
}

TEST_F(EffectsTest, AnAuthoredCycleLogsOneErrorAndStops) {
    auto& a = Make<GUIEffectGroup>("A");
    auto& b = Make<GUIEffectGroup>("B");
    a._effects = {&b};
    b._effects = {&a};
    // A poses B, and B's attempt to pose A again is cut off with an error. B keeps the 0.3 it was
    // given before that.
    a.set_normalizedTime(0.3f);
    EXPECT_EQ(player.log().Count(Engine::LogType::Error), 1u);
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Error, "A"));
    EXPECT_FLOAT_EQ(b.normalizedTime(), 0.3f);

    player.log().Clear();
    auto& self = Make<GUIEffectSequence>("Self");
    auto& probe = Make<ProbeEffect>("Probe");
    self._elements = {{&probe}, {&self}};
    // The sequence's reference to itself adds no length, so just the probe's 250 ms count. Asking
    // for the length already logs an error of its own, before any time is set.
    EXPECT_EQ(self.GetLengthMS(), 250);
    EXPECT_EQ(player.log().Count(Engine::LogType::Error), 1u);
    self.set_normalizedTime(1.0f);
    EXPECT_EQ(player.log().Count(Engine::LogType::Error), 2u);
    // A cycle stops the repeated element, not the whole sequence: the probe ahead of it still
    // reaches its end.
    EXPECT_FLOAT_EQ(probe.normalizedTime(), 1.0f);

    player.log().Clear();
    // The loop runs through two different kinds of composite, so detection cannot be limited to
    // one class.
    auto& queue = Make<GUIEffectQueue>("Queue");
    auto& mix = Make<GUIEffectMix>("Mix");
    queue._effects = {&mix};
    mix._effects = {GUIEffectMix::ElementData{&queue}};
    queue.set_normalizedTime(1.0f);
    EXPECT_EQ(player.log().Count(Engine::LogType::Error), 1u);
}

TEST_F(EffectsTest, TransformEffectsGoBetweenTheirValuesUnclamped) {
    auto& moving = Make<GUIEffectMoving>();
    moving.set_startLocalPosition({0, 1, 0});
    moving.set_endLocalPosition({2, 5, -2});
    auto& rotating = Make<GUIEffectRotating>();
    rotating._endLocalAngles = {0, 80, 0};
    // No ends are set here. The expected scale equals the time, which pins the default ends at 0
    // and 1.
    auto& scaling = Make<GUIEffectScaling>();
    SceneNode& rect = SceneNode::CreateRect("Rect");
    auto& ui = rect.AddComponent<GUIEffectUIMoving>();
    ui._startAnchorPosition = {10, 0};
    ui._endAnchorPosition = {30, -20};
    struct Case {
        float t;
        Vector3 position;
        float yaw;
        float scale;
        Vector2 anchor;
    };
    for (const Case& c : {Case{0.0f, {0, 1, 0}, 0, 0, {10, 0}}, Case{0.5f, {1, 3, -1}, 40, 0.5f, {20, -10}},
                          Case{1.0f, {2, 5, -2}, 80, 1, {30, -20}}}) {
        moving.set_normalizedTime(c.t);
        rotating.set_normalizedTime(c.t);
        scaling.set_normalizedTime(c.t);
        ui.set_normalizedTime(c.t);
        ExpectNear(moving.transform().localPosition(), c.position);
        ExpectNear(rotating.transform().localEulerAngles(), {0, c.yaw, 0});
        ExpectNear(scaling.transform().localScale(), {c.scale, c.scale, c.scale});
        // The unchecked cast relies on the node having been made by CreateRect.
        const Vector2 anchor = static_cast<Engine::RectTransform&>(rect.transform()).anchoredPosition();
        EXPECT_NEAR(anchor.x, c.anchor.x, 1e-4f);
        EXPECT_NEAR(anchor.y, c.anchor.y, 1e-4f);
    }
    // These curves let 1.5 through to the blend, so the second half shows that the effects
    // themselves do not clamp.
    moving.curve = Straight();
    rotating.curve = Straight();
    scaling.curve = Straight();
    moving.set_progressUnclamped(1.5f);
    rotating.set_progressUnclamped(1.5f);
    scaling.set_progressUnclamped(1.5f);
    // 1.5 times the way past each start: 0 + 1.5 * 2 = 3, 1 + 1.5 * 4 = 7 and 0 - 1.5 * 2 = -3.
    // The yaw likewise becomes 1.5 * 80 = 120.
    ExpectNear(moving.transform().localPosition(), {3, 7, -3});
    ExpectNear(rotating.transform().localEulerAngles(), {0, 120, 0});
    ExpectNear(scaling.transform().localScale(), {1.5f, 1.5f, 1.5f});
}

TEST_F(EffectsTest, TheTransformBlendIsClampedAndWantsBothEnds) {
    SceneNode& from = SceneNode::Create("From");
    SceneNode& to = SceneNode::Create("To");
    to.transform().set_position({10, 0, 0});
    to.transform().set_localScale({3, 3, 3});
    to.transform().set_eulerAngles({0, 90, 0});
    auto& blend = Make<GUIEffectTransformLerp>();
    blend._from = &from.transform();
    // With one end missing the effect warns and leaves the transform where it was.
    blend.set_normalizedTime(0.5f);
    EXPECT_EQ(Warnings("Not initialized"), 1u);
    ExpectNear(blend.transform().position(), {0, 0, 0});

    blend._to = &to.transform();
    blend.curve = Straight();
    struct Case {
        float t;
        float x, scale, yaw;
    };
    // The start node is untouched, so the blend runs from the origin, scale 1 and no turn.
    // Half-way the scale is 1 + 0.5 * 2 = 2. The case at 1.5 gives the same pose as 1.0 although
    // the curve passes 1.5 on, so the clamp is in the blend.
    for (const Case& c : {Case{0.0f, 0, 1, 0}, Case{0.5f, 5, 2, 45}, Case{1.0f, 10, 3, 90}, Case{1.5f, 10, 3, 90}}) {
        blend.set_progressUnclamped(c.t);
        ExpectNear(blend.transform().position(), {c.x, 0, 0});
        ExpectNear(blend.transform().localScale(), {c.scale, c.scale, c.scale});
        EXPECT_NEAR(blend.transform().eulerAngles().y, c.yaw, 1e-3f) << c.t;
    }
}

TEST_F(EffectsTest, ColourEffectsBlendPerChannel) {
    SceneNode& node = SceneNode::CreateRect("Graphic");
    auto& image = node.AddComponent<Engine::CanvasImage>();
    // An alpha that neither end colour has, so any write to it would show while changeAlpha is
    // off.
    image.set_color(Color(1, 1, 1, 0.3f));
    auto& ui = node.AddComponent<GUIEffectUIColor>();
    ui._from = Color(1, 0, 0, 1);
    ui._to = Color(0, 0, 1, 0);
    auto& sprite = SceneNode::Create("Sprite").AddComponent<Engine::SpriteRenderer>();
    auto& spriteEffect = sprite.sceneNode().AddComponent<GUIEffectSpriteColor>();
    spriteEffect._from = Color(0, 0, 0, 0);
    spriteEffect._to = Color(1, 0.5f, 0, 1);
    for (float t : {0.0f, 0.5f, 1.0f}) {
        ui.set_normalizedTime(t);
        spriteEffect.set_normalizedTime(t);
        // The image keeps its own alpha of 0.3 by default, whereas the sprite effect blends alpha
        // along with the other channels.
        ExpectNear(image.color(), Color(1 - t, 0, t, 0.3f));
        ExpectNear(sprite.color(), Color(t, 0.5f * t, 0, t));
    }
    ui.changeAlpha = true;
    ui.set_normalizedTime(0.5f);
    ExpectNear(image.color(), Color(0.5f, 0, 0.5f, 0.5f));
    ui.curve = Straight();
    ui.set_progressUnclamped(1.5f);
    // Past the end, red is 1 - 1.5 = -0.5 and alpha the same, while blue is 1.5: channels are not
    // limited to the range from 0 to 1.
    ExpectNear(image.color(), Color(-0.5f, 0, 1.5f, -0.5f));
}

TEST_F(EffectsTest, TheBoolPropertyWritesOnlyAChange) {
    struct Case {
        float enabledFrom;
        bool inverse;
        float t;
        bool written;
    };
    // The threshold itself counts as on: 0.5 turns the flag on and 0.49 turns it off. Inverting
    // swaps the two results, so 0.49 then writes true.
    for (const Case& c : {Case{0.5f, false, 0.5f, true}, Case{0.5f, false, 0.49f, false}, Case{0.5f, true, 0.5f, false},
                          Case{0.5f, true, 0.49f, true}}) {
        auto& target = Make<EffectTarget>("Target");
        // Starting from the opposite value forces the first set to write, also in the cases that
        // expect false. Going around the setter keeps that seed out of the count.
        target.flag_ = !c.written;
        auto& effect = target.sceneNode().AddComponent<Binding::GUIEffectBoolProperty>();
        effect._propertyDelegate = Bind(target, "flag");
        effect._enabledFrom = c.enabledFrom;
        effect._inverse = c.inverse;
        effect.set_normalizedTime(c.t);
        EXPECT_EQ(target.flag_, c.written) << c.t << " " << c.inverse;
        EXPECT_EQ(target.flagWrites, 1);
        effect.set_normalizedTime(c.t);
        EXPECT_EQ(target.flagWrites, 1) << "an equal value is not written again";
    }
}

TEST_F(EffectsTest, PropertyEffectsWriteTheirBlendThroughTheBinding) {
    auto& target = Make<EffectTarget>("Target");
    auto& lerp = target.sceneNode().AddComponent<Binding::GUIEffectLerpProperty>();
    lerp._propertyDelegate = Bind(target, "amount");
    lerp._from = 2;
    lerp._to = 4;
    lerp.set_normalizedTime(0.5f);
    EXPECT_FLOAT_EQ(target.amount_, 3.0f);

    auto& scaled = target.sceneNode().AddComponent<Corvel::GUIEffectProperty>();
    scaled._propertyDelegate = Bind(target, "amount");
    scaled._multiplier = 10;
    scaled.set_normalizedTime(0.25f);
    // Here the time is multiplied rather than blended between two ends: 0.25 * 10 = 2.5. The
    // property is the one the previous effect wrote, and the new value replaces the old.
    EXPECT_FLOAT_EQ(target.amount_, 2.5f);

    auto& v2 = target.sceneNode().AddComponent<Binding::GUIEffectVector2Property>();
    v2._propertyDelegate = Bind(target, "offset");
    v2._to = {2, 4};
    // A constant curve on y separates the axes: x follows the time, 0.5 * 2 = 1, while y is held
    // at 0.25 * 4 = 1.
    v2._yCurve = Engine::AnimationCurve::Constant(0, 1, 0.25f);
    v2.set_normalizedTime(0.5f);
    EXPECT_FLOAT_EQ(target.offset_.x, 1.0f);
    EXPECT_FLOAT_EQ(target.offset_.y, 1.0f);

    auto& v3 = target.sceneNode().AddComponent<Binding::GUIEffectVector3Property>();
    v3._propertyDelegate = Bind(target, "point");
    v3._from = {1, 1, 1};
    v3._to = {3, 5, 9};
    // z sits at its end from the first moment, so it reads 9 while x and y are half-way at 2 and
    // 3.
    v3._zCurve = Engine::AnimationCurve::Constant(0, 1, 1.0f);
    v3.set_normalizedTime(0.5f);
    ExpectNear(target.point_, {2, 3, 9});
    // The curve bends the time before the blend: Straight leaves 0.25 alone, and 1 + 0.25 * (3 -
    // 1) = 1.5.
    EXPECT_FLOAT_EQ(Binding::GUIEffectVector3Property::Lerp(1, 3, Straight(), 0.25f), 1.5f);

    auto& colour = target.sceneNode().AddComponent<Binding::GUIEffectColorProperty>();
    colour._colorProperty = Bind(target, "tint");
    colour._from = Color(0, 0, 0, 0);
    colour._to = Color(1, 1, 1, 1);
    colour.set_normalizedTime(0.5f);
    ExpectNear(target.tint_, Color(0.5f, 0.5f, 0.5f, 0.5f));

    auto& missing = target.sceneNode().AddComponent<Binding::GUIEffectLerpProperty>();
    // No such property is registered on the target, so the effect cannot initialise, and the
    // mistake appears as a warning when the time is set.
    missing._propertyDelegate = Bind(target, "nothing");
    missing.set_normalizedTime(0.5f);
    EXPECT_EQ(Warnings("Not initialized"), 1u);
}

// A colour effect that reads and writes a plain value, to show the clamp of GUIEffectColor.
class PlainColor : public Corvel::GUIEffectColor {
public:
    Color value;
    Color GetCurrentColor() override { return value; }
    void SetCurrentColor(const Color& color) override { value = color; }
};

TEST_F(EffectsTest, RendererColoursChangeTheSharedOrTheOwnMaterial) {
    auto& plain = Make<PlainColor>();
    plain.startColor = Color(0, 0, 0, 0);
    plain.curve = Straight();
    plain.set_progressUnclamped(1.5f);
    // The curve passes 1.5 on, yet the colour stops at the default end, white; without the clamp
    // each channel would be 1.5.
    ExpectNear(plain.value, Color(1, 1, 1, 1));

    Engine::Ref<Engine::Material> material = &Engine::Material::Create("Standard");
    // The three renderers are given one material, so a change to the shared one can be observed
    // through a renderer that has no effect.
    auto makeRenderer = [&material](const char* name) -> Engine::MeshRenderer& {
        auto& renderer = SceneNode::Create(name).AddComponent<Engine::MeshRenderer>();
        renderer.set_sharedMaterial(material);
        return renderer;
    };
    auto& own = makeRenderer("Own");
    auto& sharing = makeRenderer("Sharing");
    auto& other = makeRenderer("Other");
    auto& ownEffect = own.sceneNode().AddComponent<Corvel::GUIEffectColorRenderer>();
    ownEffect.startColor = Color(0, 0, 0, 1);
    ownEffect.endColor = Color(1, 0, 0, 1);
    ownEffect.set_normalizedTime(0.5f);
    // The effect is not marked as shared, so it colours a material of its own renderer. The common
    // one stays white.
    ExpectNear(material->color(), Color(1, 1, 1, 1));
    ExpectNear(ownEffect.GetCurrentColor(), Color(0.5f, 0, 0, 1));

    auto& sharedEffect = sharing.sceneNode().AddComponent<Corvel::GUIEffectColorRenderer>();
    sharedEffect.shared = true;
    sharedEffect.startColor = Color(0, 1, 0, 1);
    sharedEffect.set_normalizedTime(0.0f);
    // Read through the renderer without an effect: a shared change reaches the users of that
    // material, and time 0 gives the start colour, green.
    ExpectNear(other.sharedMaterial()->color(), Color(0, 1, 0, 1));
    ExpectNear(sharedEffect.GetCurrentColor(), Color(0, 1, 0, 1));
    // The first renderer took its own material earlier, so the shared change does not touch it.
    ExpectNear(ownEffect.GetCurrentColor(), Color(0.5f, 0, 0, 1));

    auto& bare = Make<Corvel::GUIEffectColorRenderer>("Bare");
    bare.set_normalizedTime(0.5f);
    EXPECT_EQ(Warnings("Not initialized"), 1u);
}

// The effect owns its clip's time: it poses the default clip, or the custom one, of the
// first animation at or below its node at the fraction it is given, and leaves the clip
// stopped at speed 0 so that no frame runs it on.
TEST_F(EffectsTest, TheAnimationEffectPosesItsClipAtTheFractionOfItsLength) {
    SceneNode& holder = SceneNode::Create("Holder");
    SceneNode& rider = SceneNode::Create("Rider");
    rider.transform().SetParent(&holder.transform(), false);
    auto& animation = rider.AddComponent<Engine::Animation>();
    Engine::AnimationClip& run = Engine::AnimationClip::Create("Run", 2.0f);
    Engine::AnimationClip& jump = Engine::AnimationClip::Create("Jump", 0.5f);
    animation.AddClip(run, "Run");
    animation.AddClip(jump, "Jump");
    // This default clip is what an effect without a custom clip poses.
    animation.set_clip(Engine::Ref<Engine::AnimationClip>(&run));

    auto& byDefault = holder.AddComponent<GUIEffectAnimation>();
    byDefault.set_normalizedTime(0.25f);
    // The effect sits on the parent and the animation on the child, so the reference was filled by
    // searching downwards.
    EXPECT_EQ(byDefault._animation.get(), &animation);
    ASSERT_EQ(animation.lastSample().size(), 1u);
    EXPECT_EQ(animation.lastSample()[0].state, "Run");
    // A quarter of the 2 s clip is 0.5 s.
    EXPECT_FLOAT_EQ(animation.lastSample()[0].time, 0.5f);
    EXPECT_FLOAT_EQ(animation["Run"]->speed(), 0.0f);
    EXPECT_FALSE(animation.isPlaying());
    const int32_t samples = animation.sampleCount();
    player.Step(1.0f);
    EXPECT_EQ(animation.sampleCount(), samples);  // nothing poses it between the effect's times

    auto& custom = holder.AddComponent<GUIEffectAnimation>();
    custom._customClip = Engine::Ref<Engine::AnimationClip>(&jump);
    custom.set_normalizedTime(1.0f);
    ASSERT_EQ(animation.lastSample().size(), 1u);
    EXPECT_EQ(animation.lastSample()[0].state, "Jump");
    // The end of the 0.5 s clip. The number equals the one for Run above, so the state name is
    // what tells the two samples apart.
    EXPECT_FLOAT_EQ(animation.lastSample()[0].time, 0.5f);
    EXPECT_EQ(Warnings("Not initialized"), 0u);

    // No animation, an animation with no default clip, a custom clip that is none of its
    // states: each is an effect that cannot start, and says so.
    Make<GUIEffectAnimation>("Empty").set_normalizedTime(0.5f);
    auto& noClip = SceneNode::Create("NoClip").AddComponent<Engine::Animation>();
    noClip.sceneNode().AddComponent<GUIEffectAnimation>().set_normalizedTime(0.5f);
    auto& stranger = holder.AddComponent<GUIEffectAnimation>();
    // The clip exists but was not added to the animation, so no state belongs to it.
    stranger._customClip = Engine::Ref<Engine::AnimationClip>(&Engine::AnimationClip::Create("Idle", 1.0f));
    const int32_t before = animation.sampleCount();
    stranger.set_normalizedTime(0.5f);
    // The failed effect must not disturb an animation that other effects on the node are posing.
    EXPECT_EQ(animation.sampleCount(), before);
    EXPECT_EQ(Warnings("Not initialized"), 3u);
}

}  // namespace GuiEffectsTests
