/*
 * Checks when bound texts are sent to receivers and when they are held back. A node carries an
 * ItemSource, a translator bound to one of its properties and a TextReceiver that records each
 * text it reads; the tests then change the source, the language or the enabled state and look at
 * the recorded list. Comparing the size of that list before and after a change shows whether a
 * notification was sent at all, which the last text alone can't tell. Other tests take the item
 * from a DBResource on the node tree in place of a bound source.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/db/binding/data_source_localized_text.h"
#include "app/db/binding/data_translator_db_item_value.h"
#include "app/db/db_resources.h"
#include "app/db/db_text.h"
#include "app/factory/binding/data_tranlator_factory_item_type_info.h"
#include "app/shared/reward_records.h"
#include "app/text/text_fixture.h"
#include "binding/delegates/property_delegate.h"

namespace TextBindingTests {

using Corvel::DB::DBList;
using Corvel::DB::DBResource;
using Corvel::DB::DBText;
using Corvel::DB::IDBItem;
using Corvel::DB::Binding::DataSourceLocalizedText;
using Corvel::DB::Binding::DataTranslatorDBItemText;
using Corvel::DB::Binding::DataTranslatorDBResourceLocalizedFormattedText;
using Corvel::Delegates::PropertyDelegate;
using TextTests::ItemSource;
using TextTests::TextReceiver;

// The target must be registered with a property of this name; for ItemSource the fixture does so
// in RegisterTextTestTypes.
PropertyDelegate Bind(Engine::Object& target, std::string property) {
    return PropertyDelegate::Create(Engine::Ref<Engine::Object>(&target), std::move(property));
}

class TextBindingTest : public TextTests::TextDataTest {
protected:
    void SetUp() override {
        TextDataTest::SetUp();
        // Beta gets no texts in either table, so its title shows as the key "Beta@Title". Both
        // score patterns take two arguments and differ only in the word between them.
        WriteLanguages(R"({"Alpha@Title": "The alpha", "Greeting": "Hello", "Alpha@Score": "{0:0.00} of {1}"})",
                       R"({"Alpha@Title": "Альфа", "Greeting": "Привет", "Alpha@Score": "{0:0.00} из {1}"})",
                       R"({"name": "Alpha", "path": "Items/Alpha", "guid": "a1"},
                          {"name": "Beta", "path": "Items/Beta", "guid": "b1"},)");
        WriteItem("Items/Alpha", "AppTests.AlphaInfo,AppTests", "Alpha");
        WriteItem("Items/Beta", "AppTests.BetaInfo,AppTests", "Beta");
    }
    // A text translator over the source's item with a receiver of its text.
    struct TextView {
        DataTranslatorDBItemText* translator;
        TextReceiver* receiver;
    };
    // Adds a new translator and receiver with each call, so one node can hold several independent
    // pairs over the same source. The returned pointers refer to components of the node and are
    // valid only while it lives.
    TextView AddTextView(Engine::SceneNode& node, ItemSource& source) {
        auto& translator = node.AddComponent<DataTranslatorDBItemText>();
        translator._itemProperty = Bind(source, "item");
        auto& receiver = node.AddComponent<TextReceiver>();
        receiver.source = &translator;
        receiver.read = [&translator] { return translator.text(); };
        return {&translator, &receiver};
    }
};

TEST_F(TextBindingTest, LanguageChangeRenotifiesOnlyEnabledTextTranslators) {
    Engine::SceneNode& node = PendingNode();
    auto& source = node.AddComponent<ItemSource>();
    source.set_item(DBList::GetItem("Alpha"));
    const TextView shown = AddTextView(node, source);
    const TextView hidden = AddTextView(node, source);
    auto& label = node.AddComponent<DataSourceLocalizedText>();
    label.key = "Greeting";
    auto& labelReceiver = node.AddComponent<TextReceiver>();
    labelReceiver.source = &label;
    // The text is optional, and "none" stands for no value so that the receiver can record it as a
    // string.
    labelReceiver.read = [&label] { return label.localizedText().value_or("none"); };
    node.SetActive(true);
    player.Step();
    EXPECT_EQ(shown.receiver->seen.back(), "The alpha");
    EXPECT_EQ(labelReceiver.seen.back(), "Hello");

    // Toggling leaves one subscription: one more notification per language change.
    for (int i = 0; i < 3; ++i) {
        hidden.translator->set_enabled(false);
        hidden.translator->set_enabled(true);
    }
    // Translator and receiver are both switched off, like a hidden screen, while the first pair on
    // the same node stays on.
    hidden.translator->set_enabled(false);
    hidden.receiver->set_enabled(false);
    // Both sizes are taken right before the language change, so any difference below comes from
    // that change alone.
    const size_t hiddenSeen = hidden.receiver->seen.size();
    const size_t shownSeen = shown.receiver->seen.size();
    DBText::SetCurrentLanguage(DBText::GetLanguage("Russian"));
    // Exactly one more: a second subscription of the translator would add two entries.
    EXPECT_EQ(shown.receiver->seen.size(), shownSeen + 1);
    EXPECT_EQ(shown.receiver->seen.back(), "Альфа");
    EXPECT_EQ(labelReceiver.seen.back(), "Привет");
    EXPECT_EQ(hidden.receiver->seen.size(), hiddenSeen);
    // Shown again (as a screen is), the label reads the new text.
    hidden.translator->set_enabled(true);
    // Enabling the receiver makes it read at once, which is why the Russian text is there without
    // another language change.
    hidden.receiver->set_enabled(true);
    EXPECT_EQ(hidden.receiver->seen.back(), "Альфа");
    // A further change shows that the translator listens again after being enabled, and did not
    // just give its text once.
    DBText::SetCurrentLanguage(DBText::GetLanguage("English"));
    EXPECT_EQ(hidden.receiver->seen.back(), "The alpha");

    // An item without the text shows its key; the same item again tells nobody.
    source.set_item(DBList::GetItem("Beta"));
    EXPECT_EQ(shown.receiver->seen.back(), "Beta@Title");
    const size_t before = shown.receiver->seen.size();
    source.set_item(DBList::GetItem("Beta"));
    EXPECT_EQ(shown.receiver->seen.size(), before);
}

TEST_F(TextBindingTest, FormattedTextFollowsArgumentsAndLanguageOnlyWhenItChanges) {
    Engine::SceneNode& node = PendingNode();
    auto& resource = node.AddComponent<DBResource>();
    // The item is set on the parent node, and the translator on the child takes the first half of
    // its key from it: "Alpha" and "Score" give "Alpha@Score".
    resource.set_item(DBList::GetItem("Alpha").get());
    auto& first = node.AddComponent<ItemSource>();
    auto& second = node.AddComponent<ItemSource>();
    first.set_number(3);
    second.set_number(10);
    Engine::SceneNode& child = PendingNode("Label");
    child.transform().SetParent(&node.transform());
    auto& translator = child.AddComponent<DataTranslatorDBResourceLocalizedFormattedText>();
    translator._key = "Score";
    // The order of the list is the order of the arguments: the first source fills {0} and the
    // second fills {1}.
    translator._argsProperties = {Bind(first, "number"), Bind(second, "number")};
    auto& receiver = child.AddComponent<TextReceiver>();
    receiver.source = &translator;
    receiver.read = [&translator] { return translator.localizedText().value_or("none"); };
    // Before activation no item has been looked up yet, so the bare key is returned.
    EXPECT_EQ(translator.localizedText(), "Score");
    // Activation comes after the parent, key, arguments and receiver are all set, and the parent
    // node is switched on last.
    child.SetActive(true);
    node.SetActive(true);
    player.Step();
    EXPECT_EQ(receiver.seen.back(), "3.00 of 10");
    const size_t seen = receiver.seen.size();
    // Under {0:0.00} both 3 and 3.001 print as "3.00", so the formatted text is equal and the list
    // doesn't grow.
    first.set_number(3.001);  // the same text: nobody is told
    EXPECT_EQ(receiver.seen.size(), seen);
    first.set_number(4.5);
    EXPECT_EQ(receiver.seen.back(), "4.50 of 10");
    // The arguments are kept across the change: 4.5 is formatted again with the Russian pattern.
    DBText::SetCurrentLanguage(DBText::GetLanguage("Russian"));
    EXPECT_EQ(receiver.seen.back(), "4.50 из 10");
}

TEST_F(TextBindingTest, FactoryTranslatorLooksTheKindUpWhenItChanges) {
    // The item ties a kind to a C++ type through its type name, and this is how a
    // CurrencyRewardItem record leads to "CurrencyRewardType".
    WriteItem("Kinds/CurrencyReward", "Corvel.Factory.FactoryItemTypeInfo,Corvel.Brolt", "CurrencyRewardType",
              R"({"key": "currencyReward", "typeName": "Corvel.Shared.CurrencyRewardItem,Corvel.Brolt"})");
    // This list names only the kind; the test looks up neither Alpha nor Beta.
    WriteLoader(R"([{"name": "CurrencyRewardType", "path": "Kinds/CurrencyReward", "guid": "k1"}])");
    Engine::SceneNode& node = PendingNode();
    auto& source = node.AddComponent<ItemSource>();
    // No kind item is written for AdsPrice, so the translator starts without a type info.
    source.set_record(Engine::Any(std::make_shared<Corvel::Shared::AdsPrice>()));
    auto& translator = node.AddComponent<Corvel::Factory::Binding::DataTranlatorFactoryItemTypeInfo>();
    translator._sourceProperty = Bind(source, "record");
    auto& receiver = node.AddComponent<TextReceiver>();
    receiver.source = &translator;
    receiver.read = [&translator] { return translator.typeInfo() ? translator.typeInfo()->name() : "none"; };
    node.SetActive(true);
    player.Step();
    EXPECT_EQ(receiver.seen, (std::vector<std::string>{"none"}));
    // Two different objects of one type are set in turn. The kind found is the same for both, so
    // only the first adds an entry.
    source.set_record(Engine::Any(std::make_shared<Corvel::Shared::CurrencyRewardItem>()));
    source.set_record(Engine::Any(std::make_shared<Corvel::Shared::CurrencyRewardItem>()));
    EXPECT_EQ(receiver.seen, (std::vector<std::string>{"none", "CurrencyRewardType"}));
}

}  // namespace TextBindingTests

namespace TextBindingTests {

// Uses a translator that counts its item changes, so the number of calls is checked directly and
// not through a text.
TEST_F(TextBindingTest, ItemChangesAreToldOncePerNewItemAndNoneDisablesTheSource) {
    Engine::SceneNode& node = PendingNode();
    auto& source = node.AddComponent<ItemSource>();
    auto& translator = node.AddComponent<TextTests::CountingItemTranslator>();
    translator._itemProperty = Bind(source, "item");
    node.SetActive(true);
    EXPECT_FALSE(translator.sourceEnabled());  // no item yet
    source.set_item(DBList::GetItem("Alpha"));
    // Setting the item that is already there must not count, so the total stays at 1.
    source.set_item(DBList::GetItem("Alpha"));
    EXPECT_EQ(translator.itemChanges, 1);
    EXPECT_TRUE(translator.sourceEnabled());
    source.set_item(DBList::GetItem("Beta"));
    EXPECT_EQ(translator.itemChanges, 2);
}

// Beta sits on the outer node and Alpha on the inner one. The leaf must find Alpha, the closer of
// the two; picking the outer item would give "Beta@Title".
TEST_F(TextBindingTest, ResourceTextComesFromTheNearestItemAbove) {
    Engine::SceneNode& outer = PendingNode("Outer");
    outer.AddComponent<DBResource>().set_item(DBList::GetItem("Beta").get());
    Engine::SceneNode& inner = PendingNode("Inner");
    inner.transform().SetParent(&outer.transform());
    inner.AddComponent<DBResource>().set_item(DBList::GetItem("Alpha").get());
    Engine::SceneNode& leaf = PendingNode("Leaf");
    leaf.transform().SetParent(&inner.transform());
    auto& text = leaf.AddComponent<Corvel::DB::Binding::DataSourceDBResourceLocalizedText>();
    text.key = "Title";
    Engine::SceneNode& alone = PendingNode("Alone");
    auto& orphan = alone.AddComponent<Corvel::DB::Binding::DataSourceDBResourceLocalizedText>();
    orphan.key = "Title";
    // The nodes are switched on from the leaf upwards, so the whole chain is active only after the
    // outer one.
    leaf.SetActive(true);
    inner.SetActive(true);
    outer.SetActive(true);
    alone.SetActive(true);
    EXPECT_EQ(text.localizedText(), "The alpha");
    // With no DBResource on the node or above it there is no item to build a key from, and the
    // result is no value, not the key.
    EXPECT_EQ(orphan.localizedText(), std::nullopt);
}

}  // namespace TextBindingTests
