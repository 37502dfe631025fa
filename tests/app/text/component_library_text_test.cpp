/*
 * Runs translators and a localized string source on scene nodes and compares the text or color
 * they give. A test writes its JSON data first, then puts an ItemSource and the translators on an
 * inactive node, binds translator fields to source properties by name, and activates the node
 * last. From then on a setter of the source or a language change drives the translators. Texts are
 * read from what a TextReceiver collected, colors from the translator itself.
 */
#include "binding/component_library/data_translator_db_item_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/db/db_text.h"
#include "app/text/text_fixture.h"
#include "binding/delegates/property_delegate.h"

namespace ComponentLibraryTextTests {

using Corvel::DB::DBList;
using Corvel::DB::DBText;
using Corvel::Delegates::PropertyDelegate;
using TextTests::ItemSource;
using TextTests::TextReceiver;

// The property is found by its name at run time. The names used here, "item", "number" and
// "language", are the ones the fixture registers for ItemSource, so renaming one there breaks
// these bindings without a compile error.
PropertyDelegate Bind(Engine::Object& target, std::string property) {
    return PropertyDelegate::Create(Engine::Ref<Engine::Object>(&target), std::move(property));
}

class ComponentLibraryTextTest : public TextTests::TextDataTest {
protected:
    void SetUp() override {
        TextDataTest::SetUp();
        // The last argument ends in a comma because WriteLanguages puts it directly before its own
        // entries in one JSON array.
        WriteLanguages(R"({"Alpha@Title": "{0:0.0} of alpha", "SystemLanguage.Russian@Title": "Russian",
                          "Greeting": "Hello"})",
                       R"({"Alpha@Title": "{0:0.0} альфы", "SystemLanguage.Russian@Title": "Русский",
                          "Greeting": "Привет"})",
                       R"({"name": "Alpha", "path": "Items/Alpha", "guid": "a1"},)");
        WriteItem("Items/Alpha", "AppTests.AlphaInfo,AppTests", "Alpha");
    }
    template <typename T>
    TextReceiver& Watch(Engine::SceneNode& node, T& component) {
        // The lambda keeps a reference to the component, so the component has to live as long as
        // the receiver; both sit on the same node here.
        auto& receiver = node.AddComponent<TextReceiver>();
        receiver.source = &component;
        receiver.read = [&component] { return component.text(); };
        return receiver;
    }
};

TEST_F(ComponentLibraryTextTest, TextBindingsFollowTheLanguage) {
    Engine::SceneNode& node = PendingNode();
    auto& source = node.AddComponent<ItemSource>();
    source.set_item(DBList::GetItem("Alpha"));
    source.set_number(2.5);
    source.set_language(Engine::SystemLanguage::Russian);
    auto& withArgs = node.AddComponent<Corvel::Binding::DataTranslatorDBItemTextWithArgs>();
    withArgs._itemProperty = Bind(source, "item");
    withArgs._argsProperties = {Bind(source, "number")};
    auto& enumText = node.AddComponent<Corvel::Binding::DataTranslatorEnumText>();
    enumText._keyProperty = Bind(source, "language");
    auto& label = node.AddComponent<Corvel::Binding::DataSourceLocalizedString>();
    label._key = "Greeting";
    TextReceiver& argsSeen = Watch(node, withArgs);
    TextReceiver& enumSeen = Watch(node, enumText);
    TextReceiver& labelSeen = Watch(node, label);
    node.SetActive(true);
    player.Step();
    EXPECT_EQ(argsSeen.seen.back(), "2.5 of alpha");
    EXPECT_EQ(enumSeen.seen.back(), "Russian");

    // No Step follows: the receivers are expected to hold the new texts as soon as this call
    // returns.
    DBText::SetCurrentLanguage(DBText::GetLanguage("Russian"));
    EXPECT_EQ(argsSeen.seen.back(), "2.5 альфы");
    EXPECT_EQ(enumSeen.seen.back(), "Русский");
    EXPECT_EQ(labelSeen.seen.back(), "Привет");

    // The translator with arguments notifies on every update; the enumeration one only for a new key.
    const size_t args = argsSeen.seen.size();
    const size_t names = enumSeen.seen.size();
    source.set_number(2.5);
    EXPECT_EQ(argsSeen.seen.size(), args + 1);
    EXPECT_EQ(enumSeen.seen.size(), names);
    // Neither table has a title for this value, so the key itself is shown.
    source.set_language(Engine::SystemLanguage::English);
    EXPECT_EQ(enumSeen.seen.back(), "SystemLanguage.English@Title");
}

}  // namespace ComponentLibraryTextTests

namespace ComponentLibraryTextTests {

TEST_F(ComponentLibraryTextTest, ColorOfTheItemOrTheDefault) {
    Write("Items/Alpha@Color.json", R"([{"type": "Corvel.CanvasUI.ColorInfo,Corvel.Brolt",
                                         "fields": {"color": {"r": 1, "g": 0, "b": 0, "a": 1}}}])");
    WriteItem("Items/Beta", "AppTests.BetaInfo,AppTests", "Beta");
    // Both tables are empty, but the call is still needed: it writes the loader list through which
    // GetItem finds Alpha and Beta.
    WriteLanguages("{}", "{}",
                   R"({"name": "Alpha", "path": "Items/Alpha", "guid": "a1"},
                      {"name": "Beta", "path": "Items/Beta", "guid": "b1"},)");
    Engine::SceneNode& node = PendingNode();
    auto& source = node.AddComponent<ItemSource>();
    source.set_item(DBList::GetItem("Alpha"));
    auto& translator = node.AddComponent<Corvel::Binding::DataTranslatorDBItemColorInfo>();
    translator._itemProperty = Bind(source, "item");
    // Blue as the default differs from the red of Alpha, so each expected color tells which of the
    // two was used.
    translator._defaultColor = Engine::Color(0, 0, 1, 1);
    node.SetActive(true);
    EXPECT_EQ(translator.color(), Engine::Color(1, 0, 0, 1));
    EXPECT_TRUE(translator.colorInfo());
    // Beta has no color file, so the translator gives the default and its colorInfo turns empty.
    source.set_item(DBList::GetItem("Beta"));
    EXPECT_EQ(translator.color(), Engine::Color(0, 0, 1, 1));
    EXPECT_FALSE(translator.colorInfo());
}

}  // namespace ComponentLibraryTextTests
