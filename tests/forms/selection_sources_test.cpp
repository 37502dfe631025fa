/*
 * Tests the components that offer a selection, a switch state, a list position or an event value
 * to bound screens. Most tests build a node in code, change the source and compare what it
 * reports; the covered screen test goes through a layer and a written prefab instead.
 * CountReceiver stands in for a bound view, so a test can tell whether a change was announced as
 * well as stored. The controller works on the selection group of its own node, and a new list
 * reaches it through that group.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "binding/data_receiver.h"
#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "forms/binding/gui_list_selection.h"
#include "forms/binding/selection_group_facade.h"
#include "forms/binding/selection_item_component.h"
#include "forms/extended/factory_item_gui_list_item_provider.h"
#include "forms/extended/gui_view_list_item_index.h"
#include "forms/extended/gui_view_selection_controller.h"
#include "forms/extended/item_model_i_list.h"
#include "forms/extended/simple_switcher.h"
#include "forms/extended/ui_events.h"
#include "forms/forms_binding_test_support.h"
#include "forms/gui_list_select_next.h"
#include "forms/gui_stack_layer.h"
#include "forms/lists/list_selection_group.h"
#include "forms/lists_test_support.h"

namespace SelectionSourcesTests {

using Corvel::Extended::GUIViewSelectionController;
using Corvel::Forms::Lists::ListSelectionGroup;
using Engine::Any;
using Engine::Ref;
using ListsTestSupport::KeyOf;
using ListsTestSupport::MakeItem;
using ListsTestSupport::MakeItems;

// An item type that has no factory type item.
class Stray : public Engine::SharedObject {};

// Counts the updates it gets from its source.
class CountReceiver : public Corvel::Binding::DataReceiver {
public:
    Engine::Object* source = nullptr;
    int32_t updates = 0;

    // Lets updates through while the receiver is disabled, so the count does not depend on its
    // state.
    bool canUpdateDisabled() const override { return true; }

protected:
    void GetDataSources(IDataSourceApplier& applier) override { applier.ApplyDataSource(source); }
    void OnUpdateReceiver() override { ++updates; }
};

// The node is off while the component is added, so the source is already set when activation makes
// the receiver look for it. Updates caused by the activation are wiped at the end, and a test
// counts from 0. The source is held as a plain pointer and has to outlive the receiver's use of
// it.
CountReceiver& Counter(Engine::Object& source) {
    Engine::SceneNode& node = Engine::SceneNode::Create("Count");
    node.SetActive(false);
    auto& receiver = node.AddComponent<CountReceiver>();
    receiver.source = &source;
    node.SetActive(true);
    receiver.updates = 0;
    return receiver;
}

// Adds the screen "Picker" (a plain group and a selection controller on its child
// "Picker") to the lists' items, and the factory type items "ItemKind" (for the lists'
// Item, with the form reference "Card" under "Form") and "SpecialKind" (without one).
class SourcesTest : public ListsTestSupport::ListsFixture {
protected:
    void SetUp() override {
        ListsFixture::SetUp();
        Engine::Reflect::Registry::RegisterLibrary("selection sources tests", [] {
            Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("SelectionSourcesTests");
            module.Class<Stray>("SelectionSourcesTests.Stray");
        });
        FormsTests::RegisterBindingTestTypes();
    }
    std::string WriteExtraItems() override {
        // The base writes its items first: the Card form with guid x2, which the type item below
        // refers to, comes from there.
        const std::string entries = ListsFixture::WriteExtraItems();
        WriteItem("Items/Picker", "Corvel.Forms.GUIFormInfo,Corvel.Brolt", "Picker", R"({"layer": "Items/Layer"})");
        Write("Items/Picker@Prefab.json",
              R"([{"type": "Engine.SceneNode,Engine", "name": "PickerTemplate",
                   "components": [{"type": "Corvel.Forms.GUIForm,Corvel.Brolt"}],
                   "children": [{"name": "Picker", "components": [
                       {"type": "Corvel.Forms.Lists.ListSelectionGroup,Corvel.Brolt"},
                       {"type": "Corvel.Extended.GUIViewSelectionController,Corvel.Brolt"}]}]}])");
        const std::string kind = "Corvel.Factory.FactoryItemTypeInfo,Corvel.Brolt";
        WriteItem("Kinds/Item", kind, "ItemKind", R"({"key": "item", "typeName": "ListsTests.Item,ListsTests"})");
        WriteItem("Kinds/Special", kind, "SpecialKind",
                  R"({"key": "special", "typeName": "ListsTests.SpecialItem,ListsTests"})");
        // Only the plain kind gets this sub-item. Its name "Form" is what a provider's key has to
        // match, and the lack of one under SpecialKind is what makes the lookup for a SpecialItem
        // fail.
        Write("Kinds/Item@Form.json", R"([{"type": "Corvel.Forms.FormReference.GUIFormReferenceInfo,Corvel.Brolt",
            "name": "Form", "fields": {"formReference": {"itemName": "Card", "itemGuid": "x2"}}}])");
        return entries + R"(, {"name": "Picker", "path": "Items/Picker", "guid": "s1"},
                              {"name": "ItemKind", "path": "Kinds/Item", "guid": "s2"},
                              {"name": "SpecialKind", "path": "Kinds/Special", "guid": "s3"})";
    }

    // A plain group over `items` with a controller on the same node.
    GUIViewSelectionController& Controller(const std::vector<Any>& items, ListSelectionGroup*& group) {
        // The group comes first and has its list before the controller is added to the same node.
        // The group is handed back through the reference parameter, since tests also select
        // through it directly.
        Engine::SceneNode& node = Engine::SceneNode::Create("Controller");
        group = &node.AddComponent<ListSelectionGroup>();
        group->SetList(items);
        auto& controller = node.AddComponent<GUIViewSelectionController>();
        player.Step();  // its first frame reads the list
        return controller;
    }
};

TEST_F(SourcesTest, TheControllerKeepsASelectionTheListKeepsAndFallsBackToTheDefault) {
    const std::vector<Any> items = MakeItems({1, 2, 3});
    auto& defaults = Engine::SceneNode::Create("Defaults").AddComponent<FormsTests::BindModel>();
    defaults.payload_ = items[0];
    Engine::SceneNode& node = Engine::SceneNode::Create("Controller");
    // The node stays off until the default property is bound, so the controller does not start
    // without its default.
    node.SetActive(false);
    auto& group = node.AddComponent<ListSelectionGroup>();
    auto& controller = node.AddComponent<GUIViewSelectionController>();
    controller.defaultElementProperty = FormsTests::Bind(defaults, "payload");
    node.SetActive(true);
    group.SetList(items);
    player.Step();
    // Nothing was selected before the first frame, so the default, item 1, is taken.
    EXPECT_TRUE(Corvel::Forms::Lists::ISelectionGroup::SameItem(controller.selectedItem(), items[0]));
    EXPECT_TRUE(group.IsSelected(group.list()[0]));

    controller.SetSelected(items[1]);
    EXPECT_TRUE(group.IsSelected(group.list()[1]));
    // A new list that still holds an equal item keeps it selected, now in its new place.
    group.SetList(MakeItems({2, 3}));
    EXPECT_EQ(KeyOf(controller.selectedItem()), "2");
    // Positions count from 1. Item 2 stood at position 2 in {1, 2, 3} and stands at 1 in {2, 3};
    // the selection followed the key, although the objects in the new list are different ones.
    EXPECT_EQ(controller.selectedItemIndex(), 1);
    // One without it selects the default, here an item not in the list.
    group.SetList(MakeItems({3}));
    EXPECT_TRUE(Corvel::Forms::Lists::ISelectionGroup::SameItem(controller.selectedItem(), items[0]));
    // Position 0 means that the selected item is not in the list; hasSelected can still be true
    // then.
    EXPECT_EQ(controller.selectedItemIndex(), 0);
    // And none when the default is none.
    defaults.payload_ = Any();
    group.SetList(MakeItems({4}));
    EXPECT_FALSE(controller.hasSelected());
}

TEST_F(SourcesTest, TheControllersPositionNeighboursAndEndsFollowTheSelection) {
    ListSelectionGroup* group = nullptr;
    const std::vector<Any> items = MakeItems({1, 2, 3, 4});
    GUIViewSelectionController& controller = Controller(items, group);
    CountReceiver& receiver = Counter(controller);
    group->Select(group->list()[2]);
    EXPECT_EQ(receiver.updates, 1);
    // The group's list is indexed from 0 but the controller's position from 1, so the element at
    // [2] is reported as 3. One selection must also reach the receiver as a single update.
    EXPECT_EQ(controller.selectedItemIndex(), 3);
    EXPECT_EQ(KeyOf(controller.prevElement()), "2");
    EXPECT_EQ(KeyOf(controller.nextElement()), "4");
    EXPECT_EQ(KeyOf(controller.firstElement()), "1");
    EXPECT_EQ(KeyOf(controller.lastElement()), "4");
    EXPECT_EQ(controller.itemsCount(), 4);
    EXPECT_FALSE(controller.firstSelected());
    EXPECT_FALSE(controller.lastSelected());
    EXPECT_EQ(controller.currentListElements()->size(), 4u);

    group->Select(group->list()[3]);
    EXPECT_TRUE(controller.lastSelected());
    // The double negative asks for a null: the last element has no next one, and the order does
    // not wrap round to item 1.
    EXPECT_FALSE(controller.nextElement().IsNull() == false);

    // A selected item that is not in the list: position 0, no previous, the first next.
    controller.resetSelectionOnListChanged = false;
    group->SetList(MakeItems({7, 8}));
    EXPECT_EQ(KeyOf(controller.selectedItem()), "4");
    EXPECT_EQ(controller.selectedItemIndex(), 0);
    EXPECT_TRUE(controller.prevElement().IsNull());
    EXPECT_EQ(KeyOf(controller.nextElement()), "7");
}

TEST_F(SourcesTest, TheControllerSavesItsPositionAndForgetsItWhenHidden) {
    ListSelectionGroup* group = nullptr;
    GUIViewSelectionController& controller = Controller(MakeItems({1, 2, 3}), group);
    controller.SetSelected(group->list()[2]->item());
    const auto data = std::make_shared<Corvel::Json::Hash>();
    controller.OnSaveData(data);
    ASSERT_NE(data->Get("savedIndex"), nullptr);
    // The saved index counts from 0, unlike selectedItemIndex: the third item is saved as 2 and
    // would be reported as position 3.
    EXPECT_EQ(data->Get("savedIndex")->As<int32_t>(), 2);
    EXPECT_EQ(KeyOf(controller.savedItem()), "3");

    controller.Show();
    // The counter is made after Show, so the single update expected below is the one from Hide.
    CountReceiver& receiver = Counter(controller);
    controller.Hide();
    // Hiding sets the saved index to -1, for which there is no saved item. The data object written
    // earlier is separate and keeps its 2, so it can be loaded again below.
    EXPECT_EQ(controller.savedItemIndex(), -1);
    EXPECT_TRUE(controller.savedItem().IsNull());
    EXPECT_EQ(receiver.updates, 1);

    controller.OnLoadData(data);
    EXPECT_EQ(controller.savedItemIndex(), 2);
    controller.OnLoadData(std::make_shared<Corvel::Json::Hash>());
    // Data without a saved index loads as 0, the first place, and not as the -1 that hiding
    // leaves.
    EXPECT_EQ(controller.savedItemIndex(), 0);
}

TEST_F(SourcesTest, ACoveredScreenComesBackNamingTheItemSelectedWhenItWasCovered) {
    auto& layer = MakeLayerOf<Corvel::Forms::GUIStackLayer>("Layer");
    // The form instance is read straight after Open, without a frame in between, so the template
    // has to be loaded at once.
    layer.loadTemplateImmediate = true;
    Open(layer, "Picker");
    const Ref<Corvel::Forms::GUIForm> picker = layer.FindRecord(FormInfo("Picker"))->formInstance_;
    ASSERT_TRUE(picker);
    Engine::SceneNode& node = picker->transform().Find("Picker")->sceneNode();
    auto& group = *node.GetComponent<ListSelectionGroup>();
    auto& controller = *node.GetComponent<GUIViewSelectionController>();
    group.SetList(MakeItems({1, 2, 3}));
    // The third item is selected, zero-based index 2; this is the value that has to come back
    // after the screen was covered.
    controller.SetSelected(group.list()[2]->item());

    Open(layer, "Plain");
    player.Frames(2);
    EXPECT_EQ(controller.savedItemIndex(), -1);  // hidden
    Close(layer, layer.FindRecord(FormInfo("Plain"))->id());
    player.Frames(2);
    // The node, group and controller references point into this instance, so they are of use only
    // if covering the screen kept it alive.
    ASSERT_TRUE(picker);
    // The index went from 2 to -1 while hidden and is 2 again, so it was restored from what was
    // saved when the screen was covered, not merely left in place.
    EXPECT_EQ(controller.savedItemIndex(), 2);
    EXPECT_EQ(KeyOf(controller.savedItem()), "3");
}

TEST_F(SourcesTest, TheSwitcherStoresNotifiesAndFallsBackToItsDefault) {
    auto& switcher = Engine::SceneNode::Create("Switch").AddComponent<Corvel::Extended::SimpleSwitcher>();
    switcher.defaultState = true;
    CountReceiver& receiver = Counter(switcher);
    int32_t raised = 0;
    switcher.stateChanged.Add([&] { ++raised; });
    // Until a state is stored, currentState gives the default and hasState is false.
    EXPECT_TRUE(switcher.currentState());
    EXPECT_FALSE(switcher.hasState());

    // Switching turns the state in effect, here the default true, into a stored false, and
    // announces it once by the event and once to the receiver.
    switcher.Switch();
    EXPECT_FALSE(switcher.currentState());
    EXPECT_TRUE(switcher.hasState());
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(receiver.updates, 1);
    switcher.Activate();
    // The second call finds the state already true and announces nothing, so both counts stop at
    // 2.
    switcher.Activate();
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(receiver.updates, 2);

    // These two calls raise the event once between them but update the receiver twice, from 2 to
    // 4. Code that listens only to stateChanged therefore can't count on hearing of both changes,
    // although currentState goes to false and then back to the default true.
    switcher.Deactivate();
    switcher.ResetState();
    EXPECT_TRUE(switcher.currentState());
    EXPECT_FALSE(switcher.hasState());
    EXPECT_EQ(raised, 3);
    EXPECT_EQ(receiver.updates, 4);
}

TEST_F(SourcesTest, TheListItemIndexTellsAFormWhereItStands) {
    auto& list = MakeList("Card");
    list.SetItems(MakeItems({1, 2, 3}));
    struct Facts {
        int32_t index;
        bool even, first, last;
    };
    // Evenness goes by the index from 0, so the first and third forms are even and the second is
    // not.
    const Facts expected[] = {{0, true, true, false}, {1, false, false, false}, {2, true, false, true}};
    for (int32_t i = 0; i < 3; ++i) {
        Corvel::Forms::Lists::GUIListItemForm* form = list.currentListItems()[i].get();
        auto& facts = form->sceneNode().AddComponent<Corvel::Extended::GUIViewListItemIndex>();
        EXPECT_EQ(facts.index(), expected[i].index);
        EXPECT_EQ(facts.isEvenIndex(), expected[i].even);
        EXPECT_EQ(facts.isFirst(), expected[i].first);
        EXPECT_EQ(facts.isLast(), expected[i].last);
        EXPECT_EQ(facts.listCount(), 3);
        EXPECT_EQ(facts.list().get(), &list);
    }
    // A form in no list: count 0, so it is the last; no form at all: no list.
    Engine::SceneNode& loose = Engine::SceneNode::Create("Loose");
    loose.AddComponent<Corvel::Forms::Lists::GUIListItemForm>();
    auto& alone = loose.AddComponent<Corvel::Extended::GUIViewListItemIndex>();
    EXPECT_EQ(alone.listCount(), 0);
    EXPECT_TRUE(alone.isLast());
    EXPECT_FALSE(alone.list());
}

TEST_F(SourcesTest, TheListModelGivesCountAndEndsAndNoneWhenEmpty) {
    auto& model = Engine::SceneNode::Create("Model").AddComponent<Corvel::Extended::ItemModelIList>();
    EXPECT_EQ(model.count(), 0);
    EXPECT_FALSE(model.list());
    // The model expects the list as a shared pointer to a vector of Any; the vector itself is not
    // put into the Any.
    model.set_item(Any(std::make_shared<std::vector<Any>>(MakeItems({1, 2, 3}))));
    EXPECT_EQ(model.count(), 3);
    EXPECT_TRUE(model.hasElements());
    EXPECT_EQ(KeyOf(model.firstElement()), "1");
    EXPECT_EQ(KeyOf(model.lastElement()), "3");
    // A list without elements must give null ends instead of reading out of range, just as callers
    // would get for a missing element.
    model.set_item(Any(std::make_shared<std::vector<Any>>()));
    EXPECT_FALSE(model.hasElements());
    EXPECT_TRUE(model.firstElement().IsNull());
    EXPECT_TRUE(model.lastElement().IsNull());
}

TEST_F(SourcesTest, TheFactoryProviderPicksTheFormOfTheItemsOwnTypeItem) {
    // The list takes its providers when it is made.
    Engine::SceneNode& node = Engine::SceneNode::Create("List");
    auto& provider = node.AddComponent<Corvel::Extended::FactoryItemGUIListItemProvider>();
    auto& list = node.AddComponent<ListsTestSupport::CountingGrid>();
    // Receives the form from the calls below. A refused item is told by the false result, and
    // after the first refusal the reference is checked to be still empty.
    Ref<Corvel::Forms::Lists::GUIListItemForm> form;
    // A special item is no plain item: its own type item has no form reference.
    EXPECT_FALSE(provider.GetListItem(*list.poolManager(), {}, ListsTestSupport::MakeSpecial(1), form));
    EXPECT_FALSE(form);
    EXPECT_FALSE(provider.GetListItem(*list.poolManager(), {}, Any(std::make_shared<Stray>()), form));
    EXPECT_FALSE(provider.GetListItem(*list.poolManager(), {}, Any(), form));
    // The item's type is known here, but its type item has nothing named "Icon", so the key alone
    // makes the lookup fail. It is set back before the list uses the provider.
    provider.key = "Icon";
    EXPECT_FALSE(provider.GetListItem(*list.poolManager(), {}, MakeItem(1), form));
    provider.key = "Form";

    // Empties the journal, so that what is read later comes from SetItems alone.
    TakeJournal();
    list.SetItems(MakeItems({4}));
    ASSERT_EQ(list.currentListItems().size(), 1);
    ASSERT_TRUE(list.currentListItems()[0]);
    EXPECT_EQ(list.currentListItems()[0]->sceneNode().name(), "ListItem_0");
    const std::vector<std::string> journal = TakeJournal();
    // The Card form has a LogView child, and this entry shows that the item reached it as an
    // argument. Other hooks write to the journal as well, so the entry is searched for instead of
    // comparing the whole journal.
    EXPECT_NE(std::find(journal.begin(), journal.end(), "params 4"), journal.end());
}

// The nodes form a chain Root, Middle, Leaf, Child, and both sources sit on Leaf. Listeners on
// Leaf, Middle and Root are therefore in reach and the one on Child is not. Keys are compared with
// their case, so "a" on Middle does not answer to "A", and it does not stop the search from going
// on to Root.
TEST_F(SourcesTest, EventSourcesReachTheirKeyOnTheirNodeAndAboveNearestFirst) {
    Engine::SceneNode& root = Engine::SceneNode::Create("Root");
    Engine::SceneNode& middle = Engine::SceneNode::Create("Middle");
    middle.transform().SetParent(&root.transform(), false);
    Engine::SceneNode& leaf = Engine::SceneNode::Create("Leaf");
    leaf.transform().SetParent(&middle.transform(), false);
    Engine::SceneNode& child = Engine::SceneNode::Create("Child");
    child.transform().SetParent(&leaf.transform(), false);
    namespace Buttons = Corvel::Extended::Buttons;
    auto listener = [](Engine::SceneNode& node, const std::string& key) -> Buttons::UIEventArgListener& {
        auto& added = node.AddComponent<Buttons::UIEventArgListener>();
        added.key = key;
        return added;
    };
    Buttons::UIEventArgListener& top = listener(root, "A");
    Buttons::UIEventArgListener& lower = listener(middle, "a");
    Buttons::UIEventArgListener& own = listener(leaf, "A");
    Buttons::UIEventArgListener& below = listener(child, "A");
    auto& values = root.AddComponent<FormsTests::BindModel>();
    values.payload_ = Any(7);
    auto& source = leaf.AddComponent<Buttons::UIEventArgSource>();
    source.key = "A";
    source.property = FormsTests::Bind(values, "payload");
    CountReceiver& receiver = Counter(top);

    source.Send();
    EXPECT_TRUE(top.hasValue());
    EXPECT_TRUE(top.sourceEnabled());
    EXPECT_EQ(top.value(), Any(7));
    EXPECT_TRUE(own.hasValue());
    EXPECT_FALSE(lower.hasValue());
    EXPECT_FALSE(below.hasValue());
    EXPECT_EQ(receiver.updates, 1);
    top.Clear();
    // Clearing removes the value and is announced like a new one, which brings the receiver to 2.
    EXPECT_FALSE(top.hasValue());
    EXPECT_TRUE(top.value().IsNull());
    EXPECT_EQ(receiver.updates, 2);

    // Calls reach every listener of the key exactly, nearest first.
    auto& target = root.AddComponent<FormsTests::MessageTarget>();
    auto call = [&](Engine::SceneNode& node, const std::string& key, const std::string& method) {
        auto& added = node.AddComponent<Buttons::UIEventListener>();
        added.key = key;
        // The callback runs on the shared target, not on the node of the listener.
        added.callback = {FormsTests::Call(target, method)};
    };
    call(root, "B", "Pong");
    call(middle, "B", "Ping");
    call(middle, "b", "Ping");
    call(child, "B", "Ping");
    auto& caller = leaf.AddComponent<Buttons::UIEventSource>();
    caller.key = "B";
    FormsTests::Journal().clear();
    caller.Send();
    // Middle is nearer to Leaf than Root, so its Ping comes before Root's Pong. The entry says
    // "ping Root" because the target sits on Root. A call to the "b" listener or to the one on
    // Child would have added another ping.
    EXPECT_EQ(FormsTests::Journal(), (std::vector<std::string>{"ping Root", "pong"}));
}

// Screens bind these values by name: each is a registered property.
TEST_F(SourcesTest, TheBindableValuesAreRegisteredByName) {
    ListSelectionGroup* group = nullptr;
    GUIViewSelectionController& controller = Controller(MakeItems({1, 2}), group);
    Engine::SceneNode& node = controller.sceneNode();
    auto& facade = node.AddComponent<Corvel::Forms::Binding::SelectionGroupFacade>();
    auto& selection = node.AddComponent<Corvel::Forms::Binding::GUIListSelection>();
    auto& next = node.AddComponent<Corvel::GUIListSelectNext>();
    auto& component = node.AddComponent<Corvel::Forms::Binding::SelectionItemComponent>();
    auto& switcher = node.AddComponent<Corvel::Extended::SimpleSwitcher>();
    auto& index = node.AddComponent<Corvel::Extended::GUIViewListItemIndex>();
    auto& model = node.AddComponent<Corvel::Extended::ItemModelIList>();
    auto& listener = node.AddComponent<Corvel::Extended::Buttons::UIEventArgListener>();
    const std::pair<Engine::Object*, std::vector<const char*>> bindings[] = {
        {&controller,
         {"selectedItem", "hasSelected", "currentListElements", "firstElement", "lastElement", "firstSelected",
          "lastSelected", "selectedItemIndex", "prevElement", "nextElement", "itemsCount", "savedItem"}},
        {&facade, {"sourceEnabled", "selectedItems", "selectedItem", "hasSelectedItem", "selectedItemCount"}},
        {&selection, {"selectedItem", "selectedTransform"}},
        {&next, {"currentIndex", "count", "hasNext"}},
        {&component, {"isSelected", "item"}},
        {&switcher, {"currentState", "hasState"}},
        {&index, {"listItem", "index", "isEvenIndex", "isFirst", "isLast", "listCount", "list"}},
        {&model, {"list", "count", "hasElements", "firstElement", "lastElement"}},
        {&listener, {"value", "hasValue"}},
    };
    for (const auto& [target, names] : bindings) {
        for (const char* name : names) {
            // Puts the property's name into the failure message, as the expectation below is the
            // same line for all of them.
            SCOPED_TRACE(name);
            Corvel::Delegates::PropertyDelegate property = FormsTests::Bind(*target, name);
            // Asking for Any lets one loop check flags, counts and items alike; it shows that the
            // name can be bound, not what value it has.
            EXPECT_TRUE(property.Initialize<Any>());
        }
    }
    // The writable ones take a value by name.
    Corvel::Delegates::PropertyDelegate selected = FormsTests::Bind(controller, "selectedItem");
    ASSERT_TRUE(selected.Initialize<Any>());
    // Setting the controller's property has to end in the group, so the check asks the group and
    // not the controller.
    Corvel::Delegates::PropertyDelegateUtils::Set<Any>(selected, group->list()[1]->item());
    EXPECT_TRUE(group->IsSelected(group->list()[1]));
    Corvel::Delegates::PropertyDelegate state = FormsTests::Bind(switcher, "currentState");
    ASSERT_TRUE(state.Initialize<bool>());
    Corvel::Delegates::PropertyDelegateUtils::Set<bool>(state, true);
    // A write by name stores a state, just as a direct call does, so hasState turns true.
    EXPECT_TRUE(switcher.hasState());
}

}  // namespace SelectionSourcesTests
