#include "binding/list_selection_receivers.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "binding/binding_fixture.h"
#include "binding/binding_samples.h"
#include "binding/delegates/message_delegate.h"
#include "engine/core/component_factory.h"
#include "engine/core/test_player.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "forms/lists/gui_list.h"
#include "forms/lists/list_selection_group.h"

namespace ListSelectionReceiversTests {

using BindingTest::Bind;
using BindingTest::Model;
using BindingTest::PendingNode;
using Corvel::Forms::Lists::ListSelectionGroup;
using Engine::Any;
using List = std::vector<Any>;

// Equal to any other of the same key.
class Key : public Engine::SharedObject {
public:
    explicit Key(int32_t key) : key(key) {}
    int32_t key;
    bool Equals(const Engine::SharedObject& other) const override {
        const auto* same = dynamic_cast<const Key*>(&other);
        return same != nullptr && same->key == key;
    }
    int32_t GetHashCode() const override { return key; }
};

Any K(int32_t key) { return Any(std::make_shared<Key>(key)); }
Any Of(const List& items) { return Any(std::make_shared<List>(items)); }
std::string Keys(const List& items) {
    std::string text;
    for (const Any& item : items) text += item.IsNull() ? "-" : std::to_string(item.As<std::shared_ptr<Key>>()->key);
    return text;
}

// A list without layout that counts the SetItems it gets.
class CountingList : public Corvel::Forms::Lists::GUIList {
public:
    int32_t sets = 0;
    void SetItems(std::span<const Any> collection) override {
        ++sets;
        GUIList::SetItems(collection);
    }
    using GUIList::UpdateElementsPosition;
    void UpdateElementsPosition(std::span<Engine::Transform* const> transforms) override { (void)transforms; }
    List Shown() const {
        List shown;
        for (int32_t i = 0; i < currentElements().size(); ++i) shown.push_back(currentElements()[i]);
        return shown;
    }
};

// Notes the items it is called with.
class Listener : public Engine::Behaviour {
public:
    std::vector<std::string> calls;
    void Picked(const Any& item) { calls.push_back(Keys({item})); }
};

class ReceiversTest : public ::testing::Test {
protected:
    void SetUp() override {
        BindingTest::RegisterTestTypes();
        Engine::Reflect::Registry::RegisterLibrary("list selection receivers tests", [] {
            Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("ListSelectionReceiversTests");
            Engine::ComponentClass<Listener>(module, "ListSelectionReceiversTests.Listener")
                .Base<Engine::Behaviour>()
                .Method("Picked", &Listener::Picked);
        });
        model = &PendingNode("Data").AddComponent<Model>();
        model->sceneNode().SetActive(true);
    }

    void Set(Any value) {
        model->set_payload(std::move(value));
        model->MarkAsChanged();
    }

    Engine::TestPlayer player;
    Model* model = nullptr;
};

TEST_F(ReceiversTest, TheListReceiverSetsItemsOnlyWhenTheElementsDiffer) {
    model->set_payload(Of({K(1), K(2), K(3)}));
    Engine::SceneNode& node = PendingNode("List");
    auto& list = node.AddComponent<CountingList>();
    auto& receiver = node.AddComponent<Corvel::Binding::DataReceiverGUIListItems>();
    receiver._itemsProperty = Bind(*model, "payload");
    node.SetActive(true);
    EXPECT_EQ(list.sets, 1);
    EXPECT_EQ(Keys(list.Shown()), "123");

    // The same objects, and then equal ones, in the same order: left alone.
    model->MarkAsChanged();
    Set(Of({K(1), K(2), K(3)}));
    EXPECT_EQ(list.sets, 1);
    // Two swapped: set.
    Set(Of({K(2), K(1), K(3)}));
    EXPECT_EQ(list.sets, 2);
    EXPECT_EQ(Keys(list.Shown()), "213");
    // None reads as empty.
    Set(Any());
    EXPECT_EQ(list.sets, 3);
    EXPECT_TRUE(list.Shown().empty());
    Set(Any());
    EXPECT_EQ(list.sets, 3);
}

TEST_F(ReceiversTest, TheListReceiverWithInvertedSortFillsInReverse) {
    const Any source = Of({K(1), K(2), K(3)});
    model->set_payload(source);
    Engine::SceneNode& node = PendingNode("List");
    auto& list = node.AddComponent<CountingList>();
    auto& receiver = node.AddComponent<Corvel::Binding::DataReceiverGUIListItems>();
    receiver._itemsProperty = Bind(*model, "payload");
    receiver._invertSort = true;
    node.SetActive(true);
    EXPECT_EQ(Keys(list.Shown()), "321");
    model->MarkAsChanged();
    EXPECT_EQ(list.sets, 1);
    // The source itself is not reversed.
    EXPECT_EQ(Keys(*source.As<std::shared_ptr<List>>()), "123");
}

TEST_F(ReceiversTest, TheGroupReceiverGivesTheGroupItsListOnlyWhenItDiffers) {
    Engine::SceneNode& node = PendingNode("Group");
    auto& group = node.AddComponent<ListSelectionGroup>();
    auto& receiver = node.AddComponent<Corvel::Extended::Binding::DataReceiverListSelectionGroup>();
    receiver._sourceProperty = Bind(*model, "payload");
    int32_t lists = 0;
    group.listChanged().Add([&] { ++lists; });
    model->set_payload(Of({K(1), K(2)}));
    node.SetActive(true);
    ASSERT_EQ(lists, 1);
    ASSERT_EQ(group.list().size(), 2);

    Set(Of({K(1), K(2)}));
    EXPECT_EQ(lists, 1);
    // An empty list, then a missing one: emptied once.
    Set(Of({}));
    EXPECT_EQ(lists, 2);
    EXPECT_TRUE(group.list().empty());
    Set(Any());
    Set(Of({}));
    EXPECT_EQ(lists, 2);
}

TEST_F(ReceiversTest, TheItemReceiverSelectsTheEntryHoldingTheVeryObject) {
    Engine::SceneNode& node = PendingNode("Group");
    auto& group = node.AddComponent<ListSelectionGroup>();
    auto& receiver = node.AddComponent<Corvel::Binding::DataReceiverSelectionGroupItem>();
    receiver._sourceProperty = Bind(*model, "payload");
    const List items = {K(1), K(2)};
    group.SetList(items);
    model->set_payload(items[1]);
    node.SetActive(true);
    EXPECT_TRUE(group.IsSelected(group.list()[1]));

    Set(K(1));  // equal to the first entry's item, but another object
    EXPECT_FALSE(group.IsSelected(group.list()[0]));
    EXPECT_FALSE(group.IsSelected(group.list()[1]));
    Set(items[0]);
    EXPECT_TRUE(group.IsSelected(group.list()[0]));
    Set(K(7));
    EXPECT_EQ(group.FirstSelectedIndex(), -1);
}

TEST_F(ReceiversTest, TheSelectionMessageCallsWithTheSelectedItemAndNotForNone) {
    Engine::SceneNode& node = PendingNode("Group");
    auto& group = node.AddComponent<ListSelectionGroup>();
    auto& listener = node.AddComponent<Listener>();
    auto& message = node.AddComponent<Corvel::Binding::SelectionGroupMessage>();
    message._selectMessage.push_back(BindingTest::Call(listener, "Picked", 1));
    node.SetActive(true);
    group.SetList({K(1), K(2)});
    group.Select(group.list()[1]);
    group.Select(nullptr);
    group.Select(group.list()[0]);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"2", "1"}));
}

struct PadCase {
    int32_t minCount;
    List collection;
    bool atStart;
    std::string expected;  // "." for a placeholder
};

TEST_F(ReceiversTest, ThePaddingTranslatorFillsUpToItsMinimumBeforeOrAfter) {
    const PadCase cases[] = {{5, {K(1), K(2)}, true, "...12"},
                             {5, {K(1), K(2)}, false, "12..."},
                             {5, {K(1), K(2), K(3), K(4), K(5), K(6), K(7)}, true, "1234567"},
                             {5, {K(1), K(2), K(3), K(4), K(5), K(6), K(7)}, false, "1234567"},
                             {2, {}, false, ".."}};
    for (const PadCase& c : cases) {
        SCOPED_TRACE(c.expected);
        model->set_payload(Of(c.collection));
        Engine::SceneNode& node = PendingNode("Pad");
        auto& pad = node.AddComponent<Corvel::Binding::DataTranslatorFillListWithEmpty>();
        pad._listProperty = Bind(*model, "payload");
        pad._minCount = c.minCount;
        pad._insertAtStart = c.atStart;
        node.SetActive(true);
        std::string shown;
        for (const Any& element : *pad.list()) {
            shown += element.Is<std::shared_ptr<Key>>() ? std::to_string(element.As<std::shared_ptr<Key>>()->key) : ".";
        }
        EXPECT_EQ(shown, c.expected);
    }
}

TEST_F(ReceiversTest, ThePaddingTranslatorsPlaceholdersAreNewAtEveryUpdateAndItsMinimumUpdatesAtOnce) {
    model->set_payload(Of({K(1)}));
    Engine::SceneNode& node = PendingNode("Pad");
    auto& pad = node.AddComponent<Corvel::Binding::DataTranslatorFillListWithEmpty>();
    pad._listProperty = Bind(*model, "payload");
    pad._minCount = 2;
    Engine::SceneNode& readerNode = PendingNode("Reader");
    auto& reader = readerNode.AddComponent<BindingTest::TestReceiver>();
    reader.sources = {&pad};
    node.SetActive(true);
    readerNode.SetActive(true);
    const int before = reader.updates;
    const Any first = pad.list()->back();
    model->MarkAsChanged();
    EXPECT_EQ(reader.updates, before + 1);
    EXPECT_FALSE(pad.list()->back().Equals(first));

    pad.set_minCount(2);
    EXPECT_EQ(reader.updates, before + 1);
    pad.set_minCount(4);
    EXPECT_EQ(pad.list()->size(), 4u);
    EXPECT_EQ(reader.updates, before + 2);
    // None reads as an empty collection.
    Set(Any());
    EXPECT_EQ(pad.list()->size(), 4u);
    EXPECT_TRUE(pad.list()->front().Is<std::shared_ptr<Engine::SharedObject>>());
}

}  // namespace ListSelectionReceiversTests
