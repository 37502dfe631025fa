/*
 * Checks how a view finds its value: first in the arguments handed to OnParams, then in value
 * tables on the nodes above it, and for some views in a default of their own. A table reads a
 * bound model, and when it announces a change the views listening to it look their value up again.
 * Between announcements a view keeps what it last read, so the order of model changes and checks
 * matters. Results are read from the view itself, from the shared journal that callbacks write to,
 * or from the player's log.
 */
#include "forms/binding/args/gui_view_form_arg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/log_sink.h"
#include "engine/math/color.h"
#include "forms/binding/args/gui_form_value_table.h"
#include "forms/binding/args/gui_form_value_translator.h"
#include "forms/forms_binding_test_support.h"
#include "forms/forms_test_support.h"
#include "utility/scene/hierarchy_utils.h"

namespace FormsTests {
namespace GuiFormArgsTests {

namespace Args = Corvel::Forms::Binding::Args;

// Panels "Far" > "Near" > "View", each table bound to its own model.
class FormArgsTest : public FormsFixture {
protected:
    // Far is deactivated after the chain is built, so components added to the three nodes stay
    // dormant until a test calls far->SetActive(true) with everything filled in.
    void SetUp() override {
        FormsFixture::SetUp();
        RegisterBindingTestTypes();
        far = &Engine::SceneNode::Create("Far");
        near = &Engine::SceneNode::Create("Near");
        near->transform().SetParent(&far->transform(), false);
        viewNode = &Engine::SceneNode::Create("View");
        viewNode->transform().SetParent(&near->transform(), false);
        far->SetActive(false);
    }
    // A value table on `node` answering `key` with the model's payload.
    Args::GUIFormValueTable& Table(Engine::SceneNode& node, BindModel& model, const std::string& key) {
        // The entry is assigned after AddComponent returns, so the node should still be inactive
        // here; a test that uses a node outside the chain deactivates it first.
        auto& table = node.AddComponent<Args::GUIFormValueTable>();
        table.values = {{key, Bind(model, "payload")}};
        return table;
    }
    // Writes payload_ directly, which is enough for a starting value because nothing is bound to
    // the model yet. Later changes go through Set, or through a field write followed by
    // MarkAsChanged, so that the bound tables hear of them.
    BindModel& Model(const std::string& name, Engine::Any value) {
        auto& model = Engine::SceneNode::Create(name).AddComponent<BindModel>();
        model.payload_ = std::move(value);
        return model;
    }

    // Filled by SetUp and not owned here. A lookup that climbs from viewNode meets near before
    // far.
    Engine::SceneNode* far = nullptr;
    Engine::SceneNode* near = nullptr;
    Engine::SceneNode* viewNode = nullptr;
};

// The view's key keeps its default, so "Item" in the table and "ITEM" in the arguments both have
// to match it regardless of case. The value goes from 5 (table) to 1 (argument) and back to 5.
TEST_F(FormArgsTest, TheArgumentWinsAndTheTableAnswersWithoutItIgnoringCase) {
    BindModel& model = Model("Model", Engine::Any(5));
    Table(*near, model, "Item");
    auto& view = viewNode->AddComponent<Args::GUIViewFormArg>();
    far->SetActive(true);
    EXPECT_TRUE(view.hasValue());
    EXPECT_EQ(view.value(), Engine::Any(5));

    auto with = std::make_shared<Forms::GUIFormArgArray>();
    with->Add("ITEM", Engine::Any(1));
    view.OnParams(with);
    EXPECT_EQ(view.value(), Engine::Any(1));
    // An array without the key doesn't leave the old argument in force: the 1 is dropped and the
    // table answers again.
    view.OnParams(std::make_shared<Forms::GUIFormArgArray>());
    EXPECT_EQ(view.value(), Engine::Any(5));
}

TEST_F(FormArgsTest, TheNearerTableWinsUntilItLosesItsSource) {
    BindModel& nearModel = Model("NearModel", Engine::Any(std::string("near")));
    BindModel& farModel = Model("FarModel", Engine::Any(std::string("far")));
    Args::GUIFormValueTable& nearTable = Table(*near, nearModel, "item");
    Args::GUIFormValueTable& farTable = Table(*far, farModel, "item");
    auto& view = viewNode->AddComponent<Args::GUIViewFormArg>();
    far->SetActive(true);
    EXPECT_EQ(view.value(), Engine::Any(std::string("near")));

    nearModel.enabledSource = false;
    nearModel.MarkAsChanged();
    Engine::Any answer;
    EXPECT_FALSE(nearTable.CanGetValue());
    EXPECT_FALSE(nearTable.GetValue("item", answer));
    EXPECT_EQ(view.value(), Engine::Any(std::string("near")));  // until a table announces a change
    // The far model's change reaches the view although the near table was the one in use, so the
    // view has to listen to both. The new lookup passes over nearTable, which can't answer now,
    // and ends at farTable.
    farModel.Set(Engine::Any(std::string("far again")));
    EXPECT_EQ(view.value(), Engine::Any(std::string("far again")));
    EXPECT_TRUE(farTable.CanGetValue());
}

TEST_F(FormArgsTest, AListItemMovedUnderANewParentFindsItsTables) {
    BindModel& first = Model("First", Engine::Any(1));
    BindModel& second = Model("Second", Engine::Any(2));
    Table(*near, first, "item");
    Engine::SceneNode& other = Engine::SceneNode::Create("Other");
    // Other isn't below Far, so it is switched off by hand while its table is filled in.
    other.SetActive(false);
    Table(other, second, "item");
    other.SetActive(true);
    auto& view = viewNode->AddComponent<Args::GUIViewFormArg>();
    far->SetActive(true);
    EXPECT_EQ(view.value(), Engine::Any(1));

    viewNode->transform().SetParent(&other.transform(), false);
    // The move is followed by an explicit hierarchy message. On receiving it the view exchanges
    // the table on Near for the one on Other, and its value goes from 1 to 2.
    Corvel::Utils::HierarchyUtils::SendHierarchyChange(*viewNode);
    EXPECT_EQ(view.value(), Engine::Any(2));
    first.Set(Engine::Any(3));  // no longer heard
    EXPECT_EQ(view.value(), Engine::Any(2));
}

TEST_F(FormArgsTest, TheCallbackTableAnswersWithACallableThatRunsTheEntrysMessage) {
    auto& target = Engine::SceneNode::Create("target").AddComponent<MessageTarget>();
    auto& table = near->AddComponent<Args::GUIFormCallbackTable>();
    // The entry is stored as "Go" and asked for as "go". The answer is a shared pointer to a
    // callable without arguments, so it is unpacked as GUIFormArgCallback0 before the call.
    table.callbacks = {{"Go", Call(target, "Ping")}};
    far->SetActive(true);

    Engine::Any value;
    ASSERT_TRUE(table.GetValue("go", value));
    (*value.As<std::shared_ptr<Forms::GUIFormArgCallback0>>())();
    EXPECT_EQ(Journaled("ping"), std::vector<std::string>{"ping target"});
    // A failed lookup also clears the output: value still held the callable for "go" and must not
    // keep it.
    EXPECT_FALSE(table.GetValue("Stop", value));
    EXPECT_TRUE(value.IsNull());
}

// The number of callbackArgs selects the callable type that the value is cast to. A value that
// takes one argument therefore fails with two callbackArgs, and neither that failure nor an
// unsupported count falls back to defaultCallback.
TEST_F(FormArgsTest, SendCallbackCallsTheValueByItsCountOrTheDefaults) {
    auto& target = Engine::SceneNode::Create("target").AddComponent<MessageTarget>();
    BindModel& argModel = Model("Args", Engine::Any(1));
    argModel.other_ = Engine::Any(2);
    struct Case {
        const char* name;
        int32_t valueArgs;  // -1: no value
        // How many bindings go into the view's callbackArgs. They alternate between payload and
        // other, so five of them give 1 2 1 2 1.
        int32_t callbackArgs;
        std::vector<std::string> journal;
        const char* warning;
        bool castError;
    };
    // In the first row both default calls run, which is why the same line is expected twice.
    const std::vector<Case> cases = {
        {"none", -1, 2, {"pair 1 2", "pair 1 2"}, nullptr, false},
        {"two", 2, 2, {"called 1 2"}, nullptr, false},
        {"one for two", 1, 2, {}, nullptr, true},
        {"five", 2, 5, {}, "Unsupported arg count (5)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Journal and log are shared by the rounds, and the checks below compare whole contents
        // and totals, so both have to start a round empty.
        Journal().clear();
        player.log().Clear();
        Engine::SceneNode& node = Engine::SceneNode::Create("Callback");
        auto& view = node.AddComponent<Args::GUIViewFormArgCallback>();
        view.key = "callback";
        for (int32_t i = 0; i < c.callbackArgs; ++i)
            view.callbackArgs.push_back(Bind(argModel, i % 2 == 0 ? "payload" : "other"));
        view.defaultCallback = {Call(target, "Pair", 2), Call(target, "Pair", 2)};
        auto args = std::make_shared<Forms::GUIFormArgArray>();
        if (c.valueArgs == 2) {
            args->Add<Engine::Any, Engine::Any>("callback", [](const Engine::Any& a, const Engine::Any& b) {
                Journal().push_back("called " + a.ToString() + " " + b.ToString());
            });
        } else if (c.valueArgs == 1) {
            args->Add<Engine::Any>("callback", [](const Engine::Any&) { Journal().push_back("called"); });
        }
        view.OnParams(args);

        view.SendCallback();
        EXPECT_EQ(Journal(), c.journal);
        // The failed cast doesn't escape from SendCallback; it ends up as one Exception entry in
        // the log.
        EXPECT_EQ(player.log().Count(Engine::LogType::Exception), c.castError ? 1u : 0u);
        if (c.warning != nullptr) {
            EXPECT_EQ(Count(Engine::LogType::Warning, c.warning), 1);
        }
    }
}

TEST_F(FormArgsTest, TheColorTranslatorFallsBackToItsDefaultWithOneWarningForAWrongValue) {
    const Engine::Color fallback(0.5f, 0.25f, 1.0f, 1.0f);
    Engine::SceneNode& lone = Engine::SceneNode::Create("Lone");
    auto& alone = lone.AddComponent<Args::GUIFormColorTranslator>();
    alone.defaultValue = fallback;
    // No table lies above this node, so the lookup started by hand finds nothing and the default
    // stands in.
    alone.OnHierarchyChanged();
    EXPECT_FALSE(alone.hasFormValue());
    EXPECT_EQ(alone.value(), fallback);

    BindModel& model = Model("Model", Engine::Any(Engine::Color(1, 0, 0, 1)));
    Table(*near, model, "Value");
    auto& translator = viewNode->AddComponent<Args::GUIFormColorTranslator>();
    translator.defaultValue = fallback;
    far->SetActive(true);
    EXPECT_TRUE(translator.hasFormValue());
    EXPECT_EQ(translator.value(), Engine::Color(1, 0, 0, 1));

    // Text can't be read as a color, so the translator goes back to fallback. Two wrong values in
    // a row give one warning, and because the log isn't cleared in this test, the total also shows
    // that the lookup without a table logged none.
    model.Set(Engine::Any(std::string("red")));
    model.Set(Engine::Any(std::string("still red")));
    EXPECT_FALSE(translator.hasFormValue());
    EXPECT_EQ(translator.value(), fallback);
    EXPECT_EQ(player.log().Count(Engine::LogType::Warning), 1u);
}

TEST_F(FormArgsTest, TheObjectTranslatorPassesAnyValue) {
    BindModel& model = Model("Model", Engine::Any(std::string("text")));
    Table(*near, model, "Value");
    auto& translator = viewNode->AddComponent<Args::GUIFormObjectTranslator>();
    far->SetActive(true);
    EXPECT_TRUE(translator.hasFormValue());
    EXPECT_EQ(translator.value(), Engine::Any(std::string("text")));
    // A null payload is still an answer: hasFormValue tells whether a table replied, not whether
    // the reply holds something.
    model.Set(Engine::Any());
    EXPECT_TRUE(translator.hasFormValue());
    EXPECT_TRUE(translator.value().IsNull());
}

}  // namespace GuiFormArgsTests
}  // namespace FormsTests
