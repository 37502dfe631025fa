/*
 * Drives the progress binding and the two colour receivers through a real scene and checks what
 * they write into their targets. A test builds a node that is still inactive, adds sources,
 * targets and bindings, links them by property name through Bind, and only then activates the
 * node. Stepping the player runs the update that moves values from source to target, so
 * expectations on written values come after Step. The fixture owns the player and the root node,
 * and the player's log doubles as evidence that a receiver refused to start.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "binding/data_source.h"
#include "binding/data_source_smooth_value.h"
#include "binding/delegates/property_delegate.h"
#include "economy/binding/date_receiver_ui_widget_color.h"
#include "economy/binding/float_progress_binding.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/math/animation_curve.h"
#include "engine/math/color.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/widgets/widget_label.h"
#include "engine/widgets/widget_root.h"
#include "engine/widgets/widget_sprite.h"
#include "utility/reflection/corvel_types.h"

namespace ProgressAndColorBindingTests {

using Corvel::Binding::DataSourceSmoothValue;
using Corvel::Brolt::DateReceiverUIWidgetColor;
using Corvel::Brolt::DateReceiverUIWidgetGradient;
using Corvel::Brolt::FloatProgressBinding;
using Corvel::Delegates::PropertyDelegate;
using Engine::Color;
using Engine::SceneNode;

// A source of two colours.
class ColorModel : public Corvel::Binding::DataSource {
public:
    // Public so that a test can change a colour in place. Assigning here tells no receiver
    // anything; the test calls MarkAsChanged afterwards to announce the new value.
    Color top_{1, 0, 0, 1};
    Color bottom_{0, 0, 1, 1};
    Color top() const { return top_; }
    Color bottom() const { return bottom_; }
};

// The strings "top" and "bottom" registered here are the names that Bind is later given for this
// model, so renaming one means changing both places. The base type is declared too, which records
// the model as a DataSource in the reflection data.
void RegisterModel() {
    Engine::Reflect::Registry::RegisterLibrary("progress and color binding tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("ProgressAndColorBindingTests");
        Engine::ComponentClass<ColorModel>(module, "ProgressAndColorBindingTests.ColorModel")
            .Base<Corvel::Binding::DataSource>()
            .Property("top", &ColorModel::top)
            .Property("bottom", &ColorModel::bottom);
    });
}

// The property is looked up by its text, so a misspelt name still compiles. It must match a name
// registered for the target's type.
PropertyDelegate Bind(Engine::Object& target, std::string property) {
    return PropertyDelegate::Create(Engine::Ref<Engine::Object>(&target), std::move(property));
}

class BindingTest : public ::testing::Test {
protected:
    // Types are registered before the scene is built, since the components and the delegates both
    // depend on the reflection data. The root carries a WidgetRoot because the sprites and labels
    // of the tests are placed on nodes below it.
    void SetUp() override {
        Corvel::RegisterCorvelTypes();
        RegisterModel();
        rootNode_ = &SceneNode::Create("Root");
        rootNode_->AddComponent<Engine::WidgetRoot>();
    }
    // The new node starts active, which suits a plain source such as the model. Nodes with
    // bindings go through Pending instead.
    SceneNode& Child(const std::string& name) {
        SceneNode& node = SceneNode::Create(name);
        node.transform().SetParent(&rootNode_->transform(), false);
        return node;
    }
    // A node whose components wake when it is activated, after the test has set them.
    SceneNode& Pending(const std::string& name) {
        SceneNode& node = Child(name);
        node.SetActive(false);
        return node;
    }
    // Counts the error entries whose message begins with the given text; rfind with position 0 can
    // match only at the start. The log is not cleared within a test here, so the result is a
    // running total.
    int32_t Errors(const std::string& start) {
        int32_t count = 0;
        for (const Engine::LogEntry& entry : player_.log().entries()) {
            count += entry.type == Engine::LogType::Error && entry.message.rfind(start, 0) == 0 ? 1 : 0;
        }
        return count;
    }

    Engine::TestPlayer player_;
    SceneNode* rootNode_ = nullptr;
};

TEST_F(BindingTest, ProgressMapsTheSourceThroughTheCurveIntoTheRange) {
    struct Case {
        // Serves both as the trace text and as the node's name.
        const char* label;
        float source;
        bool sourceEnabled;
        Engine::AnimationCurve curve;
        float max;
        bool toInt;
        float written;
    };
    const Engine::AnimationCurve linear = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    // The minimum keeps its default, so the result is the curve's value times max. With the linear
    // curve 0.25 gives 2.5 for a max of 10 and 3.5 for 14, and these ties round to 2 and 4, the
    // even neighbours. The disabled row starts its curve at 0.2 to show that progress 0 still
    // passes through the curve: 0.2 times 100 is 20, whatever value the source holds.
    const std::vector<Case> cases = {
        {"half", 0.5f, true, linear, 100, false, 50},
        {"2.5 to even", 0.25f, true, linear, 10, true, 2},
        {"3.5 to even", 0.25f, true, linear, 14, true, 4},
        {"clamped above 1", 1.7f, true, linear, 100, false, 100},
        {"source disabled", 0.9f, false, Engine::AnimationCurve::Linear(0, 0.2f, 1, 1), 100, false, 20},
        {"a curve without keys", 0.5f, true, Engine::AnimationCurve(), 100, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SceneNode& node = Pending(c.label);
        auto& source = node.AddComponent<DataSourceSmoothValue>();
        auto& target = node.AddComponent<DataSourceSmoothValue>();
        // A target value set makes the source enabled; the current value is what is read.
        if (c.sourceEnabled) source.ChangeTo(c.source, 0);
        source.set_currentValue(c.source);
        // A value no row expects, so that an expected 0 proves a write took place and is not just
        // the starting state.
        target.set_currentValue(-1);
        auto& binding = node.AddComponent<FloatProgressBinding>();
        binding.sourceValueProperty = Bind(source, "currentValue");
        // The rounded rows write through the integer property, yet the result is read back below
        // from the float one, which must agree.
        binding.targetValueProperty = Bind(target, c.toInt ? "currentValueInt" : "currentValue");
        binding.progress = c.curve;
        binding.maxTargetValue = c.max;
        binding.rountToInt = c.toInt;
        node.SetActive(true);
        ASSERT_EQ(source.sourceEnabled(), c.sourceEnabled);
        player_.Step();
        EXPECT_FLOAT_EQ(target.currentValue(), c.written);
        // The reported progress is the raw source value, before clamping: the row with 1.7 writes
        // 100 but still reports 1.7. A disabled source reports 0.
        EXPECT_FLOAT_EQ(binding.currentProgress(), c.sourceEnabled ? c.source : 0);
    }
}

TEST_F(BindingTest, ProgressFollowsTheSourceEveryFrameWithItsRatio) {
    SceneNode& node = Pending("Bar");
    auto& source = node.AddComponent<DataSourceSmoothValue>();
    auto& target = node.AddComponent<DataSourceSmoothValue>();
    // Enables the source, as a target value has now been set. The loop below then moves only the
    // current value.
    source.ChangeTo(0, 0);
    auto& binding = node.AddComponent<FloatProgressBinding>();
    binding.sourceValueProperty = Bind(source, "currentValue");
    binding.targetValueProperty = Bind(target, "currentValue");
    binding.sourceValueRatio = 0.1f;
    binding.minTargetValue = 10;
    binding.maxTargetValue = 20;
    node.SetActive(true);
    // With a ratio of 0.1 and a range from 10 to 20, the sources 0, 5, 10 and 30 give 10, 15, 20
    // and 20. The last would be a progress of 3 and is held at 1. The progress curve is left at
    // its default, which these numbers show to act as a straight line.
    for (const float value : {0.0f, 5.0f, 10.0f, 30.0f}) {
        source.set_currentValue(value);
        player_.Step();
        EXPECT_FLOAT_EQ(target.currentValue(), 10 + std::min(value * 0.1f, 1.0f) * 10) << value;
        EXPECT_FLOAT_EQ(binding.targetValue(), target.currentValue());
    }
}

// Both colour receivers on `node`, bound to the model's colours.
struct ColourReceivers {
    DateReceiverUIWidgetColor* color;
    DateReceiverUIWidgetGradient* gradient;
};
// Call this while the node is inactive and after its widget has been added, so that the receivers
// find their properties set and the widget present when they wake. The returned pointers refer to
// components on the node.
ColourReceivers AddColourReceivers(SceneNode& node, ColorModel& model) {
    auto& color = node.AddComponent<DateReceiverUIWidgetColor>();
    color.colorProperty = Bind(model, "top");
    auto& gradient = node.AddComponent<DateReceiverUIWidgetGradient>();
    gradient.topColorProperty = Bind(model, "top");
    gradient.bottomColorProperty = Bind(model, "bottom");
    return {&color, &gradient};
}

TEST_F(BindingTest, TheColourReceiversColourOnEachUpdate) {
    SceneNode& node = Pending("Coloured");
    auto& sprite = node.AddComponent<Engine::WidgetSprite>();
    auto& model = Child("Model").AddComponent<ColorModel>();
    AddColourReceivers(node, model);
    node.SetActive(true);
    // Announces the colours before the step that is expected to deliver them.
    model.MarkAsChanged();
    player_.Step();
    EXPECT_EQ(sprite.color(), Color(1, 0, 0, 1));
    EXPECT_TRUE(sprite.applyGradient());
    EXPECT_EQ(sprite.gradientTop(), Color(1, 0, 0, 1));
    EXPECT_EQ(sprite.gradientBottom(), Color(0, 0, 1, 1));

    // Switches the gradient off by hand so that the next update has to turn it on again; enabling
    // it just once at start would fail the check below.
    sprite.set_applyGradient(false);
    model.top_ = Color(0, 1, 0, 0.5f);
    model.bottom_ = Color(0.25f, 0.25f, 0.25f, 1);
    model.MarkAsChanged();
    player_.Step();
    EXPECT_EQ(sprite.color(), Color(0, 1, 0, 0.5f));
    EXPECT_TRUE(sprite.applyGradient());
    EXPECT_EQ(sprite.gradientTop(), Color(0, 1, 0, 0.5f));
    EXPECT_EQ(sprite.gradientBottom(), Color(0.25f, 0.25f, 0.25f, 1));
}

TEST_F(BindingTest, TheColourReceiversNeedTheirWidget) {
    auto& model = Child("Model").AddComponent<ColorModel>();
    struct Case {
        const char* label;
        bool labelWidget;
        bool colorInitialized;
    };
    // A label is a widget but no sprite: it takes a colour and no gradient.
    const Case cases[] = {{"no widget", false, false}, {"a label", true, true}};
    // Total of the expected errors so far, matching Errors, which counts over the whole test. The
    // gradient receiver fails in both cases and the colour receiver only without a widget, so the
    // total is 2 after the first case and 3 after the second.
    int32_t failures = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SceneNode& node = Pending(c.label);
        if (c.labelWidget) node.AddComponent<Engine::WidgetLabel>();
        const ColourReceivers receivers = AddColourReceivers(node, model);
        node.SetActive(true);
        player_.Step();
        EXPECT_EQ(receivers.color->initialized(), c.colorInitialized);
        EXPECT_FALSE(receivers.gradient->initialized());
        failures += c.colorInitialized ? 1 : 2;
        EXPECT_EQ(Errors("Cant initialize receiver "), failures);
    }
}

}  // namespace ProgressAndColorBindingTests
