/*
 * Checks that a colour effect blends between its two ends and writes the result through a property
 * delegate bound by name. Setting the effect's normalized time drives the write into Tinted, whose
 * colour and write count are then compared; GetCurrentColor goes the other way and reads the
 * property. The cases are a writable property, one with no setter and a name that is not
 * registered.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "binding/delegates/property_delegate.h"
#include "engine/core/behaviour.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/math/color.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "support/item_data_test.h"
#include "widgets/effects/gui_small_effects.h"

namespace GameColorEffectTests {

using Engine::Color;

// A bound colour, and one that can only be read.
class Tinted : public Engine::Behaviour {
public:
    Color tint_ = Color(0.2f, 0.4f, 0.6f, 0.8f);
    int32_t writes = 0;

    Color tint() const { return tint_; }
    // Counts calls of the setter; a test that assigns tint_ directly leaves writes as it was.
    void set_tint(Color value) {
        tint_ = value;
        ++writes;
    }
    Color fixed() const { return Color(0.1f, 0.2f, 0.3f, 1.0f); }
};

// Blending floats can leave small rounding errors, so each channel has a tolerance of 1e-5.
void ExpectNear(const Color& actual, const Color& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
    EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

class GameColorEffectTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        ItemDataTest::SetUp();
        Corvel::Brolt::RegisterGameEffectTypes();
        // These are the names Effect passes to the delegate. "fixed" is registered with a getter
        // alone, which makes it read-only.
        Engine::Reflect::Registry::RegisterLibrary("game colour effect tests", [] {
            Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("GameColorEffectTests");
            Engine::ComponentClass<Tinted>(module, "GameColorEffectTests.Tinted")
                .Base<Engine::Behaviour>()
                .Property("tint", &Tinted::tint, &Tinted::set_tint)
                .Property("fixed", &Tinted::fixed);
        });
        target = &Engine::SceneNode::Create("Target").AddComponent<Tinted>();
    }
    // Running from all zeros to all ones makes each channel equal to the normalized time, so a
    // pose at 0.25 is expected as 0.25 in all four.
    Corvel::Brolt::GUIEffectColorProperty& Effect(const char* property) {
        auto& effect = target->sceneNode().AddComponent<Corvel::Brolt::GUIEffectColorProperty>();
        effect.property = Corvel::Delegates::PropertyDelegate::Create(Engine::Ref<Engine::Object>(target), property);
        effect.startColor = Color(0, 0, 0, 0);
        effect.endColor = Color(1, 1, 1, 1);
        return effect;
    }
    size_t Warnings(std::string_view message) {
        size_t n = 0;
        for (const auto& entry : player.log().entries()) {
            if (entry.type == Engine::LogType::Warning && entry.message == message) ++n;
        }
        return n;
    }

    // Set in SetUp and held by its scene node; the fixture does not delete it.
    Tinted* target = nullptr;
};

TEST_F(GameColorEffectTest, TheColourGoesThroughTheBoundPropertyClampedToTheEffectsEnds) {
    auto& effect = Effect("tint");
    effect.set_normalizedTime(0.25f);
    ExpectNear(target->tint_, Color(0.25f, 0.25f, 0.25f, 0.25f));
    ExpectNear(effect.GetCurrentColor(), target->tint_);  // read back through the binding
    // Assigned without the effect's knowledge, yet returned by it, so GetCurrentColor reads the
    // property and not the colour last blended.
    target->tint_ = Color(0.9f, 0.8f, 0.7f, 0.6f);
    ExpectNear(effect.GetCurrentColor(), Color(0.9f, 0.8f, 0.7f, 0.6f));
    effect.set_normalizedTime(1.5f);  // the blend stops at the end colour
    ExpectNear(target->tint_, Color(1, 1, 1, 1));
    effect.set_normalizedTime(-1.0f);
    ExpectNear(target->tint_, Color(0, 0, 0, 0));
    // One write for each of the three poses, the clamped ones included; the direct assignment is
    // not counted.
    EXPECT_EQ(target->writes, 3);
    EXPECT_EQ(Warnings("Not initialized"), 0u);
}

TEST_F(GameColorEffectTest, AReadOnlyOrMissingPropertyIsNeverWritten) {
    // Read-only: it reads, and a pose writes nothing.
    auto& readOnly = Effect("fixed");
    readOnly.set_normalizedTime(0.5f);
    ExpectNear(readOnly.GetCurrentColor(), Color(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(target->writes, 0);

    // A property the target does not have: the effect cannot start, says so at the pose and
    // reads white.
    auto& missing = Effect("nothing");
    missing.set_normalizedTime(0.5f);
    // Counted before GetCurrentColor runs, so the one warning does not come from that read.
    EXPECT_EQ(Warnings("Not initialized"), 1u);
    ExpectNear(missing.GetCurrentColor(), Color::white);
    EXPECT_EQ(target->writes, 0);
    ExpectNear(target->tint_, Color(0.2f, 0.4f, 0.6f, 0.8f));
}

}  // namespace GameColorEffectTests
