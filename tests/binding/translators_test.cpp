/*
 * Checks the translators, components that read bound properties, work out a value from them and
 * tell their receivers when it changes. Rig puts two models, a receiver and the translator under
 * test on a node that is not yet active; a test binds the properties, calls Start for the first
 * read and then looks at the result. A plain setter on a model changes the value silently, so
 * later changes are followed by MarkAsChanged to make the translator read again. Several tests
 * count the receiver's updates to pin down when a notification is due.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "binding/binding_fixture.h"
#include "binding/binding_samples.h"
#include "binding/data_translator_blend_colors.h"
#include "binding/data_translator_bool_formatter.h"
#include "binding/data_translator_check_property_type.h"
#include "binding/data_translator_component_in_storage.h"
#include "binding/data_translator_first_not_null.h"
#include "binding/data_translator_format_to_styled_text.h"
#include "binding/data_translator_inverse_lerp_int.h"
#include "binding/data_translator_is_equal.h"
#include "binding/data_translator_multiply_color.h"
#include "binding/data_translator_simple_blend_color.h"
#include "binding/data_translator_text_formatter.h"
#include "binding/data_translator_timer_listener.h"
#include "binding/data_translator_to_list.h"
#include "core/json/hash.h"
#include "engine/core/log_sink.h"
#include "engine/core/test_player.h"
#include "engine/lang/shared_object.h"

namespace TranslatorsTests {

using BindingTest::Bind;
using BindingTest::Model;
using BindingTest::PendingNode;
using BindingTest::TestReceiver;
using Engine::Color;

// A node with models to read and a receiver listening to the translator T.
template <typename T>
struct Rig {
    Engine::TestPlayer player;
    Engine::SceneNode& node = PendingNode();
    Model& a = node.AddComponent<Model>();
    Model& b = node.AddComponent<Model>();
    TestReceiver& receiver = node.AddComponent<TestReceiver>();
    T& translator = node.AddComponent<T>();

    // The listener is attached before Start, so the count of updates includes the one from the
    // first read.
    Rig() {
        BindingTest::RegisterTestTypes();
        receiver.sources = {&translator};
        receiver.updatesDisabled = true;
    }
    // Kept out of the constructor because the translator's fields have to be set before it wakes.
    void Start() { node.SetActive(true); }
};

TEST(DataTranslatorTimerListener, SplitsTheDurationAndFormatsHoursMinutesSeconds) {
    Rig<Corvel::Binding::DataTranslatorTimerListener> rig;
    rig.translator._sourceProperty = Bind(rig.a, "level");
    rig.translator._dynamic = false;
    // 3725.4 seconds are 1 hour, 2 minutes and 5 seconds. The fraction is dropped, and the totals
    // count the whole duration: 62 minutes, 3725 seconds.
    rig.a.set_level(3600.0f + 120.0f + 5.4f);
    rig.Start();
    EXPECT_EQ(rig.translator.hmsFormat(), "01:02:05");
    EXPECT_EQ(rig.translator.totalMinutes(), 62);
    EXPECT_EQ(rig.translator.totalSeconds(), 3725);
    EXPECT_TRUE(rig.translator.hasHours());
    EXPECT_FALSE(rig.translator.hasDays());

    // The hours in the text do not roll over at 24, while days and hours split the same 27 hours
    // into 1 and 3.
    rig.a.set_level(27 * 3600.0f + 5 * 60.0f + 9.0f);
    rig.a.MarkAsChanged();
    EXPECT_EQ(rig.translator.hmsFormat(), "27:05:09");
    EXPECT_EQ(rig.translator.days(), 1);
    EXPECT_EQ(rig.translator.hours(), 3);
}

TEST(DataTranslatorTimerListener, ADynamicTimerReReadsEveryHalfSecondOfRealTime) {
    Rig<Corvel::Binding::DataTranslatorTimerListener> rig;
    rig.translator._sourceProperty = Bind(rig.a, "level");
    rig.a.set_level(10.0f);
    rig.Start();
    const int updates = rig.receiver.updates;
    rig.a.set_level(9.0f);  // counting down without telling anyone
    // 0.4 seconds is short of the half second, so the silent change is not seen yet. Two more
    // frames reach 0.6, and the timer reads once.
    rig.player.Frames(4, 0.1f);
    EXPECT_EQ(rig.receiver.updates, updates);
    rig.player.Frames(2, 0.1f);
    EXPECT_EQ(rig.translator.totalSeconds(), 9);
    EXPECT_EQ(rig.receiver.updates, updates + 1);
    // Reading again must not start a further routine beside the one already running.
    EXPECT_EQ(rig.translator.runningRoutineCount(), 1);
}

TEST(DataTranslatorBlendColors, BlendsLeftToRightAndIsWhiteWithoutColours) {
    Rig<Corvel::Binding::DataTranslatorBlendColors> rig;
    rig.Start();
    EXPECT_EQ(rig.translator.color(), Color(1, 1, 1, 1));

    Rig<Corvel::Binding::DataTranslatorBlendColors> additive;
    additive.translator._blendMode = Corvel::Binding::DataTranslatorBlendColors::BlendMode::Additive;
    additive.a.set_tint(Color(1, 1, 1, 1));
    additive.b.set_tint(Color(1, 1, 1, 1));
    additive.translator._colorProperties = {Bind(additive.a, "tint"), Bind(additive.b, "tint")};
    additive.Start();
    // Additive sums each component, alpha included, and does not cut the result at 1.
    EXPECT_EQ(additive.translator.color(), Color(2, 2, 2, 2));

    using Mode = Corvel::Binding::DataTranslatorBlendColors::BlendMode;
    // Blend takes whatever number is cast to the mode. For this one it falls back to white, the
    // same answer as for no colours.
    EXPECT_EQ(Corvel::Binding::DataTranslatorBlendColors::Blend(static_cast<Mode>(7), Color(), Color()),
              Color(1, 1, 1, 1));
}

TEST(DataTranslatorSimpleBlendColor, AFirstValueEqualToTheStartStillNotifies) {
    Rig<Corvel::Binding::DataTranslatorSimpleBlendColor> rig;
    rig.translator._colorProperty = Bind(rig.a, "tint");  // transparent black times white
    rig.receiver.updatesDisabled = false;                 // hears only the translator
    // The first result equals the zero colour the translator starts from, so comparing old with
    // new alone would keep it silent. The receiver must still hear of it, exactly once.
    rig.Start();
    EXPECT_EQ(rig.translator.color(), Color(0, 0, 0, 0));
    EXPECT_EQ(rig.receiver.updates, 1);
    rig.a.set_tint(Color(0.5f, 1, 1, 1));
    // Setting the field does not recompute anything; the new blend colour is used when the source
    // is marked. Red becomes 0.5 * 0.5 = 0.25, green and blue 1 * 0.5, alpha 1 * 1.
    rig.translator._blendColor = Color(0.5f, 0.5f, 0.5f, 1);
    rig.a.MarkAsChanged();
    EXPECT_EQ(rig.translator.color(), Color(0.25f, 0.5f, 0.5f, 1));
}

TEST(DataTranslatorBoolFormatter, CombinesWithAndOrAndInverse) {
    using Formatter = Corvel::Binding::DataTranslatorBoolFormatter;
    Rig<Formatter> none;
    none.translator._mode = Formatter::Mode::Or;
    none.Start();
    EXPECT_FALSE(none.translator.value());
    none.translator._inverse = true;
    // The inverse is a plain field, so the value has to be worked out again by hand. Or over no
    // states is false, and inverted it is true.
    none.translator.UpdateReceiver();
    EXPECT_TRUE(none.translator.value());

    Rig<Formatter> both;
    both.translator._states.push_back({false, Bind(both.a, "on")});
    // Here the flag inverts b's state only. With a on and b off both elements are true; once b is
    // on its element is false, and the default mode needs both.
    both.translator._states.push_back({true, Bind(both.b, "on")});
    both.a.set_on(true);
    both.Start();
    EXPECT_TRUE(both.translator.value());
    both.b.set_on(true);
    both.b.MarkAsChanged();
    EXPECT_FALSE(both.translator.value());
    // Disabled sources: still an enabled source, reading false.
    both.b.set_on(false);
    both.a.enabledSource = false;
    both.a.MarkAsChanged();
    EXPECT_TRUE(both.translator.sourceEnabled());
    EXPECT_FALSE(both.translator.value());
}

TEST(DataTranslatorTextFormatter, FormatsTheBoundValuesAndTakesANewFormatAtOnce) {
    Rig<Corvel::Binding::DataTranslatorTextFormatter> rig;
    // The second placeholder pads to two digits, so 7 is written as 07.
    rig.translator._format = "{0}: {1:00}";
    rig.translator._argsProperties = {Bind(rig.a, "title"), Bind(rig.a, "score")};
    rig.a.set_title("Lap");
    rig.a.set_score(7);
    rig.Start();
    EXPECT_EQ(rig.translator.text(), "Lap: 07");
    const int updates = rig.receiver.updates;
    // The bound values stay as they are, so a new format may reorder them or drop the padding. The
    // text is rebuilt inside the call, with one update.
    rig.translator.set_format("{1}/{0}");
    EXPECT_EQ(rig.translator.text(), "7/Lap");
    EXPECT_EQ(rig.receiver.updates, updates + 1);
}

TEST(DataTranslatorTextFormatter, AMalformedFormatShowsItselfAndIsLoggedOnce) {
    Rig<Corvel::Binding::DataTranslatorTextFormatter> rig;
    // Placeholders count from 0 and only one value is bound, so {1} has nothing to show and
    // formatting fails.
    rig.translator._format = "{0} of {1}";
    rig.translator._argsProperties = {Bind(rig.a, "score")};
    rig.Start();
    EXPECT_EQ(rig.translator.text(), "{0} of {1}");
    // The same format fails on each of these reads, but the log must not fill up with it: the
    // count stays at 1.
    rig.a.MarkAsChanged();
    rig.a.MarkAsChanged();
    EXPECT_EQ(rig.player.log().Count(Engine::LogType::Error), 1u);
    // A different bad format, here with an unclosed brace, is a new error and is logged again.
    rig.translator.set_format("{0");
    EXPECT_EQ(rig.translator.text(), "{0");
    EXPECT_EQ(rig.player.log().Count(Engine::LogType::Error), 2u);
    // A failure does not stick: the next good format works at once, here with the model's score of
    // 0.
    rig.translator.set_format("{0} done");
    EXPECT_EQ(rig.translator.text(), "0 done");
}

TEST(DataTranslatorFormatToStyledText, WritesTheTagsInOrderAroundTheValue) {
    Rig<Corvel::Binding::DataTranslatorFormatToStyledText> rig;
    rig.translator._bold = true;
    rig.translator._useColor = true;
    rig.translator._color = Color(1, 0, 0, 1);
    rig.translator._argProperty = Bind(rig.a, "score");
    rig.a.set_score(7);
    rig.Start();
    // Bold is the outer tag and colour the inner one, closed in reverse. The colour is written as
    // six hex digits, without its alpha.
    EXPECT_EQ(rig.translator.text(), "<b><color=#FF0000>7</color></b>");

    Rig<Corvel::Binding::DataTranslatorFormatToStyledText> all;
    // The value goes into the base format first and the tags go around the result. The case change
    // comes last, which is why the tags are in capitals too.
    all.translator._baseFormat = "Go {0}";
    all.translator._bold = all.translator._italic = all.translator._useSize = true;
    all.translator._size = 24;
    all.translator._caseMode = Corvel::Binding::DataTranslatorFormatToStyledText::CaseMode::Upper;
    all.translator._argProperty = Bind(all.a, "title");
    all.a.set_title("now");
    all.Start();
    EXPECT_EQ(all.translator.text(), "<B><I><SIZE=24>GO NOW</SIZE></I></B>");
}

TEST(DataTranslatorInverseLerpInt, ClampsTheFractionAndGivesZeroForNoMaximum) {
    struct Case {
        int32_t current, max;
        float value;
    };
    // In turn: a maximum of 0 gives 0 instead of a division, 15/10 is cut to 1, -3/10 is raised to
    // 0, and 5/20 gives 0.25, or 25 percent.
    for (const Case& c : {Case{7, 0, 0.0f}, Case{15, 10, 1.0f}, Case{-3, 10, 0.0f}, Case{5, 20, 0.25f}}) {
        Rig<Corvel::Binding::DataTranslatorInverseLerpInt> rig;
        rig.translator._currentValue = Bind(rig.a, "score");
        rig.translator._maxValue = Bind(rig.b, "score");
        rig.a.set_score(c.current);
        rig.b.set_score(c.max);
        rig.Start();
        EXPECT_FLOAT_EQ(rig.translator.value(), c.value) << c.current << "/" << c.max;
        EXPECT_FLOAT_EQ(rig.translator.percent(), c.value * 100.0f);
    }
}

TEST(DataTranslatorIsEqual, ComparesEveryValueWithTheFirst) {
    Rig<Corvel::Binding::DataTranslatorIsEqual> rig;
    rig.translator._properties = {Bind(rig.a, "title"), Bind(rig.b, "title")};
    rig.a.set_title("x");
    rig.b.set_title("x");
    rig.Start();
    EXPECT_TRUE(rig.translator.isEqual());
    rig.b.set_title("y");
    rig.b.MarkAsChanged();
    EXPECT_FALSE(rig.translator.isEqual());
    // The titles match again, so the false below is due to the disabled source alone. The
    // translator itself still counts as enabled.
    rig.b.set_title("x");
    rig.b.enabledSource = false;
    rig.b.MarkAsChanged();
    EXPECT_TRUE(rig.translator.sourceEnabled());
    EXPECT_FALSE(rig.translator.isEqual());

    Rig<Corvel::Binding::DataTranslatorIsEqual> empty;
    // With nothing to compare, no value differs from the first, so the answer is true.
    empty.Start();
    EXPECT_TRUE(empty.translator.isEqual());
}

TEST(DataTranslatorToList, FlattensListsAndDropsNoneOnRequest) {
    Rig<Corvel::Binding::DataTranslatorToList> rig;
    auto three = std::make_shared<std::vector<Engine::Any>>(std::vector<Engine::Any>{1, 2, 3});
    rig.a.set_payload(Engine::Any(three));
    rig.a.set_title("plain");
    // The list adds its three elements, b's unset payload adds one null and the title adds itself:
    // five entries, with the null at index 3 and the title at 4.
    rig.translator._properties = {Bind(rig.a, "payload"), Bind(rig.b, "payload"), Bind(rig.a, "title")};
    rig.Start();
    const auto list = rig.translator.list();
    ASSERT_EQ(list->size(), 5u);
    EXPECT_EQ((*list)[2].As<int32_t>(), 3);
    EXPECT_TRUE((*list)[3].IsNull());
    EXPECT_EQ((*list)[4].As<std::string>(), "plain");

    // The flag takes effect on the next read, when the null is left out and four entries remain.
    rig.translator._excludeNull = true;
    const int updates = rig.receiver.updates;
    rig.a.MarkAsChanged();
    EXPECT_EQ(rig.translator.list(), list);  // the same list object, refilled
    EXPECT_EQ(list->size(), 4u);
    // The list pointer is the same as before, so a check for a changed pointer would miss the new
    // contents. The receiver is told all the same.
    EXPECT_EQ(rig.receiver.updates, updates + 1);
}

TEST(DataTranslatorToList, FlattensAListReadFromJson) {
    Rig<Corvel::Binding::DataTranslatorToList> rig;
    // Only the outer list is flattened. The inner [6] stays a single entry that is itself a list,
    // so the three entries and the title make four.
    const auto read = Corvel::Json::Hash::FromString(R"({"l":[4,"five",[6]]})");
    ASSERT_NE(read, nullptr);
    rig.a.set_payload(*read->Get("l"));
    rig.a.set_title("plain");
    rig.translator._properties = {Bind(rig.a, "payload"), Bind(rig.a, "title")};
    rig.Start();
    const auto list = rig.translator.list();
    ASSERT_EQ(list->size(), 4u);
    EXPECT_EQ((*list)[0].As<int64_t>(), 4);
    EXPECT_EQ((*list)[1].As<std::string>(), "five");
    EXPECT_TRUE((*list)[2].Is<std::shared_ptr<Corvel::Json::JsonList>>());
    EXPECT_EQ((*list)[3].As<std::string>(), "plain");
}

TEST(DataTranslatorFirstNotNull, SkipsNoneAndDestroyedObjects) {
    Rig<Corvel::Extended::Binding::DataTranslatorFirstNotNull> rig;
    Engine::SceneNode& gone = Engine::SceneNode::Create("Gone");
    rig.a.set_payload(Engine::Any(Engine::Ref<Engine::SceneNode>(&gone)));
    rig.b.set_payload(Engine::Any(std::string("second")));
    // The payload still holds its reference, but the object behind it is gone before Start. The
    // translator has to look past a reference that is set and see that it leads nowhere.
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&gone));
    rig.translator._properties = {Bind(rig.a, "payload"), Bind(rig.b, "payload")};
    rig.Start();
    EXPECT_EQ(rig.translator.value().As<std::string>(), "second");
    // With no usable value left the result becomes null; the earlier "second" is not kept.
    rig.b.set_payload(Engine::Any());
    rig.b.MarkAsChanged();
    EXPECT_TRUE(rig.translator.value().IsNull());
}

TEST(DataTranslatorCheckPropertyType, MatchesTheExactClassOnly) {
    Rig<Corvel::Binding::DataTranslatorCheckPropertyType> rig;
    rig.translator._checkTypeName = "BindingTest.Model,BindingTests";
    rig.translator._property = Bind(rig.b, "payload");
    rig.b.set_payload(Engine::Any(Engine::Ref<Model>(&rig.a)));
    rig.Start();
    EXPECT_TRUE(rig.translator.sameType());
    // The payload is now typed as Object and points at a TestReceiver, which is not the named
    // class.
    rig.b.set_payload(Engine::Any(Engine::Ref<Engine::Object>(&rig.receiver)));
    rig.b.MarkAsChanged();
    EXPECT_FALSE(rig.translator.sameType());

    Rig<Corvel::Binding::DataTranslatorCheckPropertyType> unknown;
    // A name that matches no registered type leaves the translator uninitialised, which is how a
    // mistyped name shows.
    unknown.translator._checkTypeName = "No.Such,Type";
    unknown.translator._property = Bind(unknown.b, "payload");
    unknown.Start();
    EXPECT_FALSE(unknown.translator.initialized());
}

TEST(DataTranslatorComponentInStorage, FindsTheFirstComponentOfTheNamedType) {
    Rig<Corvel::Binding::DataTranslatorComponentInStorage> rig;
    rig.translator._componentTypeName = "BindingTest.Seat,BindingTests";
    rig.translator._sourceProperty = Bind(rig.a, "storage");
    rig.Start();
    EXPECT_FALSE(rig.translator.hasComponent());
    const auto seat = std::make_shared<BindingTest::Seat>();
    // The wheel goes in first so that the lookup has to pass over an entry of another type.
    rig.a.storage()->Add(std::make_shared<BindingTest::Wheel>());
    rig.a.storage()->Add(seat);
    // Adding to the storage does not tell the translator; the model that holds it has to be
    // marked. The result is the very seat that was added, since the pointers are compared.
    rig.a.MarkAsChanged();
    EXPECT_EQ(rig.translator.component(), seat);

    Rig<Corvel::Binding::DataTranslatorComponentInStorage> unknown;
    unknown.translator._componentTypeName = "BindingTest.Nothing,BindingTests";
    unknown.translator._sourceProperty = Bind(unknown.a, "storage");
    unknown.Start();
    EXPECT_FALSE(unknown.translator.initialized());
}

TEST(DataTranslatorMultiplyColor, TintsComponentByComponent) {
    Rig<Corvel::Binding::DataTranslatorMultiplyColor> rig;
    // Each component is multiplied by its counterpart: 1 * 0.5, 0.5 * 1, 1 * 0 and 0.5 * 1.
    rig.translator.multiplyColor = Color(0.5f, 1, 0, 1);
    rig.translator.colorProperty = Bind(rig.a, "tint");
    rig.a.set_tint(Color(1, 0.5f, 1, 0.5f));
    rig.Start();
    EXPECT_EQ(rig.translator.color(), Color(0.5f, 0.5f, 0, 0.5f));
    const int updates = rig.receiver.updates;
    rig.a.set_tint(Color(1, 0.500001f, 1, 0.5f));  // below the change threshold
    // The translator is asked to read again, but a result this close to the last one counts as
    // unchanged, so the receiver hears nothing.
    rig.a.MarkAsChanged();
    EXPECT_EQ(rig.receiver.updates, updates);
}

}  // namespace TranslatorsTests
