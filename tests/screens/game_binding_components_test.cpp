/*
 * Checks the components that sit between bound properties and the screens: number, text, colour
 * and time translators, node state sources, a progress bar receiver and an effect handler. In most
 * tests Make() builds an inactive node with a Values source, the component under test and a
 * Counter that listens to it. The test then binds properties, sets the values and calls Start() to
 * activate the node, which initializes the component. Later edits to the plain fields of Values
 * reach the component through Change(). Results are read from the component, from the Counter's
 * number of updates or from the log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/db/db_item.h"
#include "app/db/db_text.h"
#include "app/extended/text/custom_localization.h"
#include "app/extended/text/custom_localization_module.h"
#include "binding/data_receiver.h"
#include "binding/data_source.h"
#include "binding/delegates/property_delegate.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/player_context.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/lang/any.h"
#include "engine/lang/time_span.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/resources/resource_store.h"
#include "forms/effects/gui_effect_base.h"
#include "screens/gui/game_binding_components.h"
#include "support/item_data_test.h"
#include "widgets/components/gui_discrete_progress_bar.h"
#include "widgets/effects/gui_effect_player.h"

namespace GameBindingComponentsTests {

using Engine::Ref;
namespace Brolt = Corvel::Brolt;
using Corvel::Delegates::PropertyDelegate;

// Values to bind: numbers, a text, a flag and an untyped value; `count` is also writable.
class Values : public Corvel::Binding::DataSource {
public:
    // Tests write these fields directly, which notifies nobody. A running component sees a new
    // value after Change().
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    float f = 0.0f;
    bool flag = false;
    std::string text;
    Engine::Any any;
    Engine::Any other;
    int32_t count = 0;

    int32_t first() const { return a; }
    int32_t second() const { return b; }
    int32_t third() const { return c; }
    float level() const { return f; }
    bool on() const { return flag; }
    std::string label() const { return text; }
    Engine::Any value() const { return any; }
    Engine::Any otherValue() const { return other; }
    int32_t writable() const { return count; }
    // Stores the number without MarkAsChanged(), so a component that writes through it gets no
    // notice back from the source.
    void set_writable(int32_t value) { count = value; }
};

// Counts its updates from one translator.
class Counter : public Corvel::Binding::DataReceiver {
public:
    // Make() sets this while the node is still inactive, so the counter knows its source when it
    // starts.
    Engine::Object* source = nullptr;
    int updates = 0;

protected:
    void GetDataSources(IDataSourceApplier& applier) override { applier.ApplyDataSource(source); }
    void OnUpdateReceiver() override { ++updates; }
};

// The registered names are what Bind() takes: "first" reads a, "level" reads f, "on" reads flag.
// "writable" alone has a setter; the others are read-only for a delegate.
void RegisterTestTypes() {
    Engine::Reflect::Registry::RegisterLibrary("game binding components tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("GameBindingComponentsTests");
        Engine::ComponentClass<Values>(module, "GameBindingComponentsTests.Values")
            .Base<Corvel::Binding::DataSource>()
            .Property("first", &Values::first)
            .Property("second", &Values::second)
            .Property("third", &Values::third)
            .Property("level", &Values::level)
            .Property("on", &Values::on)
            .Property("label", &Values::label)
            .Property("value", &Values::value)
            .Property("otherValue", &Values::otherValue)
            .Property("writable", &Values::writable, &Values::set_writable);
        Engine::ComponentClass<Counter>(module, "GameBindingComponentsTests.Counter")
            .Base<Corvel::Binding::DataReceiver>();
    });
}

// A node (inactive until Start) with the values, the translator T and a counter on it.
class BindingComponentsTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        ItemDataTest::SetUp();
        RegisterTestTypes();
    }
    // Builds a fresh node on each call and points node, values and counter at it. Components from
    // earlier calls stay on their own nodes with their own Values, so a test can go on reading
    // them, but Start(), Change() and Bind() now serve the newest one.
    template <typename T>
    T& Make() {
        node = &Engine::SceneNode::Create("Node");
        // Must come before the components are added: the bindings are set after Make() returns,
        // and the component should not initialize without them.
        node->SetActive(false);
        values = &node->AddComponent<Values>();
        T& made = node->AddComponent<T>();
        counter = &node->AddComponent<Counter>();
        counter->source = &made;
        return made;
    }
    // Takes the Values that the fixture points to at the moment of the call, so a delegate made
    // before another Make() stays tied to the earlier node.
    PropertyDelegate Bind(const char* property) const {
        return PropertyDelegate::Create(Ref<Values>(values), property);
    }
    void Start() const { node->SetActive(true); }
    void Change() const { values->MarkAsChanged(); }
    // Counts log entries that start with the failure text. The log covers the whole test, so
    // callers compare two counts rather than expect an absolute one.
    int32_t InitFailures() const {
        int32_t total = 0;
        for (const Engine::LogEntry& entry : const_cast<Engine::TestPlayer&>(player).log().entries())
            if (entry.message.rfind("Cant initialize receiver", 0) == 0) ++total;
        return total;
    }

    // Null until a test calls Make() or fills them itself.
    Engine::SceneNode* node = nullptr;
    Values* values = nullptr;
    Counter* counter = nullptr;
};

TEST_F(BindingComponentsTest, NumberTranslatorsFollowTheirRules) {
    auto& percent = Make<Brolt::DataTranslatorFormatProgressPercent>();
    percent._progressProperty = Bind("level");
    // The percentage is cut, not rounded: 0.999 gives 99.9 and shows 99, so 100 appears when the
    // progress is really full.
    values->f = 0.999f;
    Start();
    EXPECT_EQ(percent.value(), 99);
    values->f = 1.0f;
    Change();
    EXPECT_EQ(percent.value(), 100);

    struct Lerp {
        int32_t from, to, value;
        float expected;
    };
    // 25 in 10..20 would be 1.5 and is clamped to 1; 5 would be -0.5 and becomes 0. An empty range
    // such as 7..7 gives 0 instead of dividing by zero. The last row has a width of 4294967295,
    // which does not fit in 32 bits, so the subtraction must be done in a wider type.
    const Lerp lerps[] = {{10, 20, 25, 1.0f},
                          {10, 20, 5, 0.0f},
                          {10, 20, 15, 0.5f},
                          {7, 7, 9, 0.0f},
                          {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 0, 0.5f}};
    for (const Lerp& lerp : lerps) {
        EXPECT_FLOAT_EQ(Brolt::DataTranslatorInverseLerpInt::Compute(lerp.from, lerp.to, lerp.value), lerp.expected)
            << lerp.from << ".." << lerp.to << " at " << lerp.value;
    }
    auto& inverse = Make<Brolt::DataTranslatorInverseLerpInt>();
    inverse._fromProperty = Bind("first");
    inverse._toProperty = Bind("second");
    inverse._valueProperty = Bind("third");
    values->a = 10;
    values->b = 20;
    values->c = 12;
    Start();
    // (12 - 10) / (20 - 10) = 0.2, now through the three bound properties.
    EXPECT_FLOAT_EQ(inverse.inverseLerpValue(), 0.2f);

    // Halfway to 3 is 1.5 and halfway to -3 is -1.5; both are cut toward zero, giving 1 and -1.
    EXPECT_EQ(Brolt::DataTranslatorSmoothLerpInt::Compute(0, 3, 0.5f), 1);
    EXPECT_EQ(Brolt::DataTranslatorSmoothLerpInt::Compute(0, -3, 0.5f), -1);
    EXPECT_EQ(Brolt::DataTranslatorSmoothLerpInt::Compute(0, 3, 7.0f), 3) << "progress clamped";
    // As floats both ends round up to 2147483648, one more than an int32_t can hold. The result is
    // the largest float below that, 2147483520, so the conversion back to int stays defined.
    EXPECT_EQ(Brolt::DataTranslatorSmoothLerpInt::Compute(std::numeric_limits<int32_t>::max() - 1,
                                                          std::numeric_limits<int32_t>::max(), 1.0f),
              2147483520)
        << "clamped to the range before truncating";
}

TEST_F(BindingComponentsTest, ASmoothCountUpTellsItsReceiversOnlyWhenTheNumberChanges) {
    auto& lerp = Make<Brolt::DataTranslatorSmoothLerpInt>();
    lerp._fromProperty = Bind("first");
    lerp._toProperty = Bind("second");
    values->a = 0;
    values->b = 3;
    Start();
    // Taken after Start(), so the updates from initialization do not count.
    const int before = counter->updates;
    // Sixty progress steps pass through the whole numbers 1, 2 and 3, so the counter moves three
    // times and not sixty.
    for (int frame = 1; frame <= 60; ++frame) lerp.set_progress(static_cast<float>(frame) / 60.0f);
    EXPECT_EQ(lerp.current(), 3);
    EXPECT_EQ(counter->updates - before, 3);

    // New targets mid-way move the value at once.
    lerp.set_progress(0.5f);
    // Progress stays at 0.5, so the value goes from 1 (half of 3, cut) to 5 (half of 10) without
    // another set_progress().
    values->b = 10;
    Change();
    EXPECT_EQ(lerp.current(), 5);

    auto& smooth = Make<Brolt::DataTranslatorSmoothLerpFloat>();
    smooth._fromProperty = Bind("level");
    smooth._toProperty = Bind("level");
    values->f = 2.0f;
    Start();
    const int floats = counter->updates;
    smooth.set_progress(0.3f);
    EXPECT_EQ(counter->updates, floats) << "from = to: nothing shown changed";
    EXPECT_FLOAT_EQ(smooth.current(), 2.0f);
}

TEST_F(BindingComponentsTest, CompareValuesReadsFromTheCompareValuesSide) {
    struct Case {
        Engine::Any value, compare;
        bool less, greater, equal;
    };
    // The flags describe the compare value as seen from the value: 5 against 3 is "less", because
    // 3 is less than 5. Equal values set greater as well as equal, so greater means "at least".
    // The mixed rows show that int, int64_t, float and double compare by number, and the last row
    // compares texts by order.
    const Case cases[] = {
        {Engine::Any(5), Engine::Any(3), true, false, false},
        {Engine::Any(4), Engine::Any(4), false, true, true},
        {Engine::Any(2.5), Engine::Any(3), false, true, false},
        {Engine::Any(int64_t{7}), Engine::Any(7.0f), false, true, true},
        {Engine::Any(std::string("b")), Engine::Any(std::string("a")), true, false, false},
    };
    for (const Case& c : cases) {
        auto& compare = Make<Brolt::DataTranslatorCompareValues>();
        compare.property = Bind("value");
        compare.compareProperty = Bind("otherValue");
        // Both values are in place before Start(), so the first evaluation already sees the pair;
        // no Change() is needed.
        values->any = c.value;
        values->other = c.compare;
        Start();
        EXPECT_EQ(compare.less(), c.less) << c.value.ToString() << " vs " << c.compare.ToString();
        EXPECT_EQ(compare.greater(), c.greater) << c.value.ToString() << " vs " << c.compare.ToString();
        EXPECT_EQ(compare.equal(), c.equal) << c.value.ToString() << " vs " << c.compare.ToString();
    }
    EXPECT_EQ(Count(Engine::LogType::Warning, "Values cant be compared: int and int"), 0);

    // An absent value: as for equal values, with one warning.
    auto& compare = Make<Brolt::DataTranslatorCompareValues>();
    compare.property = Bind("value");
    compare.compareProperty = Bind("otherValue");
    // The new Values has an empty any, so the pair is null and int.
    values->other = Engine::Any(3);
    Start();
    // Forces a second evaluation of the same bad pair, to show that the warning is not repeated.
    Change();
    EXPECT_TRUE(compare.equal());
    EXPECT_TRUE(compare.greater());
    EXPECT_FALSE(compare.less());
    int warnings = 0;
    // Matches by prefix, since the message goes on with the type of the other value.
    for (const Engine::LogEntry& entry : player.log().entries())
        if (entry.message.rfind("Values cant be compared: null and ", 0) == 0) ++warnings;
    EXPECT_EQ(warnings, 1);
}

TEST_F(BindingComponentsTest, SameObjectsAndNullTests) {
    auto node1 = Ref<Engine::SceneNode>(&Engine::SceneNode::Create("One"));
    auto node2 = Ref<Engine::SceneNode>(&Engine::SceneNode::Create("Two"));
    struct Case {
        int references;
        Engine::Any a, b;
        bool same;
    };
    // The first number says how many properties are bound. One alone counts as the same, as do two
    // empty values; an empty value and a node differ, and so do two different nodes.
    const Case cases[] = {
        {1, Engine::Any(node1), {}, true},
        {2, {}, {}, true},
        {2, {}, Engine::Any(node1), false},
        {2, Engine::Any(node1), Engine::Any(node1), true},
        {2, Engine::Any(node1), Engine::Any(node2), false},
    };
    for (const Case& c : cases) {
        auto& same = Make<Brolt::DataTranslatorIsSameObjects>();
        same.properties = {Bind("value")};
        // With one reference the second property stays out of the list, which is not the same as
        // binding an empty value.
        if (c.references == 2) same.properties.push_back(Bind("otherValue"));
        values->any = c.a;
        values->other = c.b;
        Start();
        EXPECT_EQ(same.same(), c.same) << c.a.ToString() << " / " << c.b.ToString();
    }

    auto& isNull = Make<Brolt::DataTranslatorPropertyValueIsNull>();
    isNull.property = Bind("value");
    Start();
    // A new Values holds an empty any, so the test starts from null.
    EXPECT_TRUE(isNull.isNull());
    values->any = Engine::Any(node1);
    Change();
    EXPECT_FALSE(isNull.isNull());
}

TEST_F(BindingComponentsTest, TextToNumberStoresOnlyIntegers) {
    auto& convert = Make<Brolt::DataTranslatorStringToInt>();
    convert._sourceProperty = Bind("writable");
    values->count = 7;
    Start();
    EXPECT_EQ(convert.text(), "7");
    // One call does both: it writes 42 to the source and keeps the text, with no Change() in
    // between.
    convert.set_text("42");
    EXPECT_EQ(values->count, 42);
    EXPECT_EQ(convert.text(), "42");
    // Set behind the translator's back to tell the cases apart: a rejected text must leave 5 in
    // the source and "42" in the translator.
    values->count = 5;
    convert.set_text("12a");
    EXPECT_EQ(values->count, 5) << "not written";
    EXPECT_EQ(convert.text(), "42") << "unchanged";
    // All digits, but above 2147483647, so it is refused like "12a" and not cut to fit.
    convert.set_text("99999999999");
    EXPECT_EQ(values->count, 5) << "beyond 32 bits";
    Change();
    EXPECT_EQ(convert.text(), "5") << "follows the source";
}

TEST_F(BindingComponentsTest, TheColorTableTakesTheFirstActiveState) {
    auto& table = Make<Brolt::DataTranslatorColorTableObsolete>();
    // A state is active when its flag differs from inverse: a plain one for true, an inverse one
    // for false.
    Brolt::DataTranslatorColorTableObsolete::ColorState inverse;
    inverse.inverse = true;
    inverse.property = Bind("on");
    inverse.color = Engine::Color(1, 0, 0, 1);
    Brolt::DataTranslatorColorTableObsolete::ColorState plain;
    plain.property = Bind("on");
    plain.color = Engine::Color(0, 1, 0, 1);
    table._states = {plain};
    table._defaultColor = Engine::Color(0, 0, 1, 1);
    Start();
    // The flag is still false, so the single plain state does not apply and the default colour
    // shows.
    EXPECT_EQ(table.color(), Engine::Color(0, 0, 1, 1)) << "no state active";
    values->flag = true;
    Change();
    EXPECT_EQ(table.color(), Engine::Color(0, 1, 0, 1));

    auto& second = Make<Brolt::DataTranslatorColorTableObsolete>();
    // The second Make() brought a new Values, so both states must be bound again; the copies
    // inside the first table keep the old source. The new flag is false, which makes the inverse
    // state active.
    inverse.property = Bind("on");
    plain.property = Bind("on");
    second._states = {inverse, plain};
    Start();
    EXPECT_EQ(second.color(), Engine::Color(1, 0, 0, 1)) << "an inverse state is active while its flag is false";
}

TEST_F(BindingComponentsTest, TimeTextsComeFromTheTimeModule) {
    Engine::SceneNode& modules = Engine::SceneNode::Create("Modules");
    auto& hms = modules.AddComponent<Corvel::Extended::Text::HMSLocalizationTime>();
    std::string out = "x";
    // 3725 seconds are 1 hour (3600), 2 minutes (120) and 5 seconds.
    Brolt::DataTranslatorTimerText::Format(hms, 3725.0f, out);
    EXPECT_EQ(out, "01:02:05");
    // The buffer still holds the previous text, so this also shows that NaN clears it rather than
    // leaving it alone.
    Brolt::DataTranslatorTimerText::Format(hms, std::nanf(""), out);
    EXPECT_EQ(out, "");
    // Far more seconds than a time span can hold; the exact text does not matter here, just that
    // there is one.
    Brolt::DataTranslatorTimerText::Format(hms, std::numeric_limits<float>::max(), out);
    EXPECT_FALSE(out.empty()) << "clamped to the time span's range";

    // No text module: the empty text.
    auto& timer = Make<Brolt::DataTranslatorTimerText>();
    timer._sourceProperty = Bind("level");
    auto info = std::make_unique<Corvel::Extended::Text::CustomLocalizationModuleInfo>();
    timer._localizationInfo = Ref<Corvel::Extended::Text::CustomLocalizationModuleInfo>(info.get());
    // The Ref above is taken before the move, as info is empty afterwards. The player's context
    // keeps the object alive for the timer, which holds a Ref to it.
    player.context().Own(std::move(info));
    values->f = 10.0f;
    Start();
    EXPECT_TRUE(timer.initialized());
    EXPECT_EQ(timer.text(), "");
}

TEST_F(BindingComponentsTest, SourcesOfTheNodesStateTellOnlyOnChanges) {
    auto& active = Make<Brolt::DataSourceSceneNodeIsActive>();
    Start();
    const int first = counter->updates;
    // Off and on again ends in the state it began with, but the change must still be told at least
    // once.
    active.set_enabled(false);
    active.set_enabled(true);
    EXPECT_GE(counter->updates, first + 1);

    auto& scale = Make<Brolt::DataSourceActiveScale>();
    // Each axis is compared with 0.5, so one small axis is enough to make the scale inactive.
    scale.minScale = Engine::Vector3(0.5f, 0.5f, 0.5f);
    Start();
    player.Step();
    EXPECT_TRUE(scale.isActiveScale());
    const int before = counter->updates;
    player.Frames(3, 0.1f);
    EXPECT_EQ(counter->updates, before) << "no flip, no notice";
    // Only x falls below the minimum. Three frames pass, but the state flips once and so brings
    // one update.
    node->transform().set_localScale(Engine::Vector3(0.2f, 1.0f, 1.0f));
    player.Frames(3, 0.1f);
    EXPECT_FALSE(scale.isActiveScale());
    EXPECT_EQ(counter->updates, before + 1);
    // Going back above the minimum is a second flip, hence two updates in total.
    node->transform().set_localScale(Engine::Vector3(1.0f, 1.0f, 1.0f));
    player.Frames(3, 0.1f);
    EXPECT_EQ(counter->updates, before + 2);
}

TEST_F(BindingComponentsTest, AFailedInitLeavesTheComponentInert) {
    // The starting count keeps failures logged earlier in this test out of the sum below.
    const int32_t failures = InitFailures();
    Make<Brolt::DataReceiverGUIProgressBar>()._currentValueProperty = Bind("first");
    Start();  // no bar on the node
    Make<Brolt::DataTranslatorInverseLerpInt>()._fromProperty = Bind("label");
    Start();  // a text is no int
    auto& convert = Make<Brolt::DataTranslatorStringToInt>();
    convert._sourceProperty = Bind("first");
    Start();  // read-only
    auto& timer = Make<Brolt::DataTranslatorTimerText>();
    timer._sourceProperty = Bind("level");
    Start();  // no module item
    Make<Brolt::GUIEffectBoolPropertyHandler>()._property = Bind("on");
    Start();  // no effect player
    EXPECT_EQ(InitFailures() - failures, 5);
    EXPECT_FALSE(convert.initialized());
    convert.set_text("3");
    EXPECT_EQ(values->a, 0);
}

TEST_F(BindingComponentsTest, TheProgressBarGetsCurrentAndTarget) {
    // Built by hand instead of with Make(), because the receiver needs a bar on its node when it
    // initializes.
    node = &Engine::SceneNode::Create("Bar");
    node->SetActive(false);
    values = &node->AddComponent<Values>();
    auto& bar = node->AddComponent<Brolt::GUIDiscreteProgressBar>();
    // One inactive node serves as template for both element kinds, since the test counts elements
    // and does not tell them apart.
    Engine::SceneNode& element = Engine::SceneNode::Create("Element");
    element.SetActive(false);
    bar._activeElementTemplate = Ref<Engine::SceneNode>(&element);
    bar._inactiveElementTemplate = Ref<Engine::SceneNode>(&element);
    auto& receiver = node->AddComponent<Brolt::DataReceiverGUIProgressBar>();
    receiver._currentValueProperty = Bind("first");
    receiver._targetValueProperty = Bind("second");
    values->a = 2;
    values->b = 5;
    Start();
    ASSERT_TRUE(receiver.initialized());
    // An ASSERT, as the next line follows the pointer and would crash on null.
    ASSERT_NE(bar._root.get(), nullptr);
    // The bar has as many elements as the target, 5, whatever the current value of 2 is.
    EXPECT_EQ(bar._root->childCount(), 5);
}

}  // namespace GameBindingComponentsTests

namespace GameBindingComponentsTests {

// The shipped time modules behind the translator, following a language change.
TEST_F(BindingComponentsTest, TimerTextsUseTheShippedModulesAndFollowTheLanguage) {
    // The root changes first and the item list is cleared after it, so that the lookups below read
    // the shipped items.
    player.context().resources().set_dataRoot(Engine::ResourceStore::DefaultDataRoot());
    Corvel::DB::DBList::Clear();
    Corvel::DB::DBText::SetCurrentLanguage(Corvel::DB::DBText::GetLanguage("English"));
    Engine::SceneNode::Create("Texts").AddComponent<Corvel::Extended::Text::CustomLocalization>();
    struct Case {
        const char* module;
        float seconds;
        const char* english;
        const char* russian;
    };
    // 29 hours are 1 day and 5 hours, and CompactTime shows the day alone. MixedTime gets 3 days
    // and 1 hour and drops the hour too.
    const Case cases[] = {
        {"HMSTime", 3725.0f, "01:02:05", "01:02:05"},
        {"CompactTime", 29.0f * 3600.0f, "1 d", "1 д"},
        {"MixedTime", 3.0f * 86400.0f + 3600.0f, "3 days", "3 дн."},
    };
    std::vector<Brolt::DataTranslatorTimerText*> timers;
    for (const Case& c : cases) {
        auto& timer = Make<Brolt::DataTranslatorTimerText>();
        timer._sourceProperty = Bind("level");
        timer._localizationInfo =
            Corvel::DB::DBList::GetItem<Corvel::Extended::Text::CustomLocalizationModuleInfo>(c.module);
        ASSERT_NE(timer._localizationInfo.get(), nullptr) << c.module;
        // Each timer has its own Values from Make(), so setting the seconds here leaves the
        // earlier timers as they were.
        values->f = c.seconds;
        Start();
        EXPECT_EQ(timer.text(), c.english) << c.module;
        timers.push_back(&timer);
    }
    // No Change() follows: the timers must renew their texts from the language change alone.
    Corvel::DB::DBText::SetCurrentLanguage(Corvel::DB::DBText::GetLanguage("Russian"));
    for (size_t i = 0; i < timers.size(); ++i) EXPECT_EQ(timers[i]->text(), cases[i].russian) << cases[i].module;
    // The current language is shared static state, so it is put back for the tests that follow.
    Corvel::DB::DBText::SetCurrentLanguage(Corvel::DB::DBText::GetLanguage("English"));
}

}  // namespace GameBindingComponentsTests

namespace GameBindingComponentsTests {

// Records where the effect stands.
class Probe : public Corvel::Effects::GUIEffect {
protected:
    // Empty because the test reads normalizedTime() from the base class; nothing has to be drawn.
    void SetNormalizedTime(float /*time*/) override {}
};

TEST_F(BindingComponentsTest, TheEffectHandlerPlaysForwardForTrueAndBackwardForFalse) {
    // Both settings run through the same steps, and inverse swaps the expected ends 0 and 1.
    for (const bool inverse : {false, true}) {
        node = &Engine::SceneNode::Create("Effect");
        node->SetActive(false);
        values = &node->AddComponent<Values>();
        auto& probe = node->AddComponent<Probe>();
        probe._defaultTime = 1.0f;
        // The handler drives the effect through this player and fails to initialize without one on
        // its node.
        node->AddComponent<Brolt::GUIEffectPlayer>();
        auto& handler = node->AddComponent<Brolt::GUIEffectBoolPropertyHandler>();
        handler._property = Bind("on");
        handler._inverse = inverse;
        values->flag = true;
        Start();
        // Three frames of 0.5 make 1.5 seconds, more than the 1.0 set as _defaultTime, so the
        // effect has reached its end when it is checked.
        player.Frames(3, 0.5f);
        EXPECT_NEAR(probe.normalizedTime(), inverse ? 0.0f : 1.0f, 1e-5f) << "true, inverse " << inverse;
        values->flag = false;
        Change();
        player.Frames(3, 0.5f);
        EXPECT_NEAR(probe.normalizedTime(), inverse ? 1.0f : 0.0f, 1e-5f) << "false, inverse " << inverse;
        // Without inverse the effect already stands at 0, so the inverse round is the one that
        // shows Clear() moving it, from 1 back to 0.
        handler.Clear();
        EXPECT_NEAR(probe.normalizedTime(), 0.0f, 1e-5f) << "back to the start";
    }
}

TEST_F(BindingComponentsTest, TheItemModelNamesItsItem) {
    WriteItem("Items/Helmet", "Corvel.DB.DBItem,Corvel.Brolt", "Helmet");
    WriteLoader(R"([{"name": "Helmet", "path": "Items/Helmet", "guid": "h1"}])");
    // Clearing comes after the files are written, so the lookup below reads the new loader and
    // finds Helmet.
    Corvel::DB::DBList::Clear();
    auto& model = Engine::SceneNode::Create("Model").AddComponent<Brolt::ExtraDBItemModel>();
    // With no item set the name is empty, not an error.
    EXPECT_EQ(model.itemName(), "");
    model.set_item(Engine::Any(Corvel::DB::DBList::GetItem<Corvel::DB::DBItem>("Helmet")));
    EXPECT_EQ(model.itemName(), "Helmet");
}

}  // namespace GameBindingComponentsTests
