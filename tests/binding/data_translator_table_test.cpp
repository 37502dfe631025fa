/*
 * Exercises tables that pick a value by the first row whose bool property is active and fall back
 * to a default. A test fills the rows while the node is inactive and then activates it; later flag
 * changes reach the table through the model's MarkAsChanged. The typed tables hold their values in
 * the rows, while the property table holds references and reads the value through the chosen one.
 * Two families are compared as well, since they react differently to a source that gets disabled.
 */
#include "binding/data_translator_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "binding/binding_fixture.h"
#include "binding/binding_samples.h"
#include "binding/component_library/data_translator_table.h"
#include "binding/data_translator_property_table.h"
#include "binding/data_translator_tables.h"
#include "engine/core/test_player.h"

namespace DataTranslatorTableTests {

using BindingTest::Bind;
using BindingTest::Model;
using BindingTest::PendingNode;
using BindingTest::TestReceiver;

// Shared setup for the typed tables. Row must be the state type that Table keeps in its _states,
// because AddRow pushes it there directly.
template <typename Table, typename Row>
struct TableScene {
    Engine::TestPlayer player;
    Engine::SceneNode& node = PendingNode();
    Model& a = node.AddComponent<Model>();
    Model& b = node.AddComponent<Model>();
    TestReceiver& receiver = node.AddComponent<TestReceiver>();
    Table& table = node.AddComponent<Table>();

    TableScene() {
        BindingTest::RegisterTestTypes();
        receiver.sources = {&table};
        // Lets the receiver count notifications that leave its source disabled, too.
        receiver.updatesDisabled = true;
    }
    // Rows are tried in the order they are added. Treat the returned reference as good only until
    // the next AddRow, since a growing list may move its rows.
    Row& AddRow(Model& model, decltype(Row::value) value, bool inverse = false) {
        Row row;
        row.property = Bind(model, "on");
        row.value = value;
        row.inverse = inverse;
        table._states.push_back(std::move(row));
        return table._states.back();
    }
};

TEST(DataTranslatorTable, TheFirstActiveRowWinsOverTheDefault) {
    TableScene<Corvel::Binding::DataTranslatorFloatTable, Corvel::Binding::TableFloatState> scene;
    scene.table._defaultValue = 9.0f;
    scene.AddRow(scene.a, 1.0f);
    scene.AddRow(scene.b, 2.0f);
    scene.b.set_on(true);
    scene.node.SetActive(true);
    EXPECT_FLOAT_EQ(scene.table.value(), 2.0f);
    // Now both flags are on, and the earlier row decides: 1 instead of 2.
    scene.a.set_on(true);
    scene.a.MarkAsChanged();
    EXPECT_FLOAT_EQ(scene.table.value(), 1.0f);
    scene.a.set_on(false);
    scene.b.set_on(false);
    // Both flags are off before the single announcement, so the table finds no active row and
    // falls back to 9.
    scene.b.MarkAsChanged();
    EXPECT_FLOAT_EQ(scene.table.value(), 9.0f);
}

TEST(DataTranslatorTable, AnInvertedRowIsActiveWhileItsFlagIsFalse) {
    TableScene<Corvel::Binding::DataTranslatorStringTable, Corvel::Binding::TableStringState> scene;
    scene.table._defaultValue = "default";
    scene.AddRow(scene.a, "locked", true);
    scene.node.SetActive(true);
    EXPECT_EQ(scene.table.value(), "locked");
    scene.a.set_on(true);
    scene.a.MarkAsChanged();
    EXPECT_EQ(scene.table.value(), "default");
}

// An empty table still initialises and counts as an enabled source, so receivers can use the
// default.
TEST(DataTranslatorTable, WithoutRowsTheDefaultStands) {
    TableScene<Corvel::Binding::DataTranslatorVector3Table, Corvel::Binding::TableVector3State> scene;
    scene.table._defaultValue = Engine::Vector3(1.0f, 2.0f, 3.0f);
    scene.node.SetActive(true);
    EXPECT_TRUE(scene.table.initialized());
    EXPECT_EQ(scene.table.value(), Engine::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(scene.table.sourceEnabled());
}

TEST(DataTranslatorTable, SwitchingBetweenRowsOfEqualValuesIsSilent) {
    TableScene<Corvel::Binding::DataTranslatorColorTable, Corvel::Binding::TableColorState> scene;
    const Engine::Color red(1.0f, 0.0f, 0.0f, 1.0f);
    scene.AddRow(scene.a, red);
    scene.AddRow(scene.b, red);
    scene.a.set_on(true);
    scene.node.SetActive(true);
    const int updates = scene.receiver.updates;
    // Both flags flip before the one announcement. Announcing in between would let the table see
    // no active row and switch to its default on the way.
    scene.a.set_on(false);
    scene.b.set_on(true);
    scene.a.MarkAsChanged();
    EXPECT_EQ(scene.table.value(), red);
    EXPECT_EQ(scene.receiver.updates, updates);
}

TEST(DataTranslatorTable, ADisabledSourceReadsTheDefaultHereAndTheLastValueInTheOlderFamily) {
    TableScene<Corvel::Binding::DataTranslatorFloatTable, Corvel::Binding::TableFloatState> library;
    library.table._defaultValue = 9.0f;
    library.AddRow(library.a, 1.0f);
    library.a.set_on(true);
    library.node.SetActive(true);
    library.a.enabledSource = false;
    library.a.MarkAsChanged();
    // A disabled source makes its row inactive although the flag is still true, so the default of
    // 9 applies and the table stays enabled.
    EXPECT_FLOAT_EQ(library.table.value(), 9.0f);
    EXPECT_TRUE(library.table.sourceEnabled());

    Engine::SceneNode& node = PendingNode("Older");
    Model& model = node.AddComponent<Model>();
    auto& older = node.AddComponent<Corvel::Binding::ComponentLibrary::DataTranslatorInt32Table>();
    older._defaultValue = 9;
    Corvel::Binding::ComponentLibrary::TableInt32State row;
    row.property = Bind(model, "on");
    row.value = 1;
    older._states.push_back(std::move(row));
    model.set_on(true);
    node.SetActive(true);
    EXPECT_EQ(older.value(), 1);
    model.enabledSource = false;
    model.MarkAsChanged();
    // Here the same step keeps the last value, 1, and the table reports itself disabled instead.
    // The default of 9 differs from the row's value so that the two outcomes can be told apart.
    EXPECT_EQ(older.value(), 1);
    EXPECT_FALSE(older.sourceEnabled());
}

TEST(DataTranslatorPropertyTable, ExposesTheValueReadThroughTheChosenReference) {
    Engine::TestPlayer player;
    BindingTest::RegisterTestTypes();
    Engine::SceneNode& node = PendingNode();
    Model& flags = node.AddComponent<Model>();
    Model& values = node.AddComponent<Model>();
    TestReceiver& receiver = node.AddComponent<TestReceiver>();
    auto& table = node.AddComponent<Corvel::Binding::DataTranslatorPropertyTable>();
    receiver.sources = {&table};
    Corvel::Binding::TablePropertyState row;
    row.property = Bind(flags, "on");
    row.value = Bind(values, "title");
    table._states.push_back(std::move(row));
    // The default is a reference too, and it may lead to another type than the rows do: score is
    // read as an int32_t, title as a string.
    table._defaultValue = Bind(values, "score");
    values.set_title("chosen");
    values.set_score(5);
    node.SetActive(true);
    EXPECT_EQ(table.propertyValue().As<int32_t>(), 5);

    flags.set_on(true);
    flags.MarkAsChanged();
    EXPECT_EQ(table.propertyValue().As<std::string>(), "chosen");
    const int updates = receiver.updates;
    values.set_title("renamed");
    values.MarkAsChanged();  // the same row, another value: told
    EXPECT_EQ(table.propertyValue().As<std::string>(), "renamed");
    EXPECT_EQ(receiver.updates, updates + 1);

    // A row naming no property reads as none.
    table._states[0].value = Corvel::Delegates::PropertyDelegate();
    // The row was edited in place, so the table is made to derive its value again.
    table.ForceInit();
    EXPECT_TRUE(table.propertyValue().IsNull());
    // The row's flag is still on, so the null comes from the chosen row and not from the default.
    EXPECT_FALSE(table.hasDefaultState());
}

}  // namespace DataTranslatorTableTests
