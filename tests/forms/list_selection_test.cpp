/*
 * Exercises list selection at three levels: a plain group over bare items, a `GUIListSelection`
 * whose entries are components on list forms, and the helpers that step through either. Events are
 * written as short strings into `trace` or a local `seen`, in the order they fire, and compared as
 * whole sequences, so an extra, missing or reordered event fails a test. Tests usually clear the
 * log after their set-up, just before the action in question. `Follow` adds a data receiver, which
 * shows what bound views are told as opposed to direct event listeners.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "binding/data_receiver.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "forms/binding/gui_list_selection.h"
#include "forms/binding/selection_group_facade.h"
#include "forms/binding/selection_item_component.h"
#include "forms/gui_list_select_next.h"
#include "forms/lists/list_selection_group.h"
#include "forms/lists_test_support.h"

namespace ListSelectionTests {

using Corvel::Forms::Binding::GUIListSelection;
using Corvel::Forms::Binding::SelectionGroupFacade;
using Corvel::Forms::Binding::SelectionItemComponent;
using Corvel::Forms::Lists::ISelectionItem;
using Corvel::Forms::Lists::ListSelectionGroup;
using Engine::Any;
using Engine::Ref;
using ListsTestSupport::KeyOf;
using ListsTestSupport::MakeItem;
using ListsTestSupport::MakeItems;

// Runs `onUpdate` at each update from its source.
class CallReceiver : public Corvel::Binding::DataReceiver {
public:
    Engine::Object* source = nullptr;
    std::function<void()> onUpdate;

    bool canUpdateDisabled() const override { return true; }

protected:
    void GetDataSources(IDataSourceApplier& applier) override { applier.ApplyDataSource(source); }
    void OnUpdateReceiver() override {
        // An empty function is allowed, so the receiver may be updated before a callback has been
        // given.
        if (onUpdate) onUpdate();
    }
};

// A receiver on a node of its own, joined to `source`.
CallReceiver& Follow(Engine::Object& source, std::function<void()> onUpdate) {
    Engine::SceneNode& node = Engine::SceneNode::Create("Watch");
    // The receiver asks for its data source through `GetDataSources`, so `source` has to be set
    // before the node becomes active; adding the component to an active node could join it to
    // null.
    node.SetActive(false);
    auto& receiver = node.AddComponent<CallReceiver>();
    receiver.source = &source;
    receiver.onUpdate = std::move(onUpdate);
    node.SetActive(true);
    return receiver;
}

// Adds the list item form "Items/Pick", whose template carries a SelectionItemComponent.
class SelectionTest : public ListsTestSupport::ListsFixture {
protected:
    std::string WriteExtraItems() override {
        // The base fixture's entries are kept and the new one is appended behind a comma, so the
        // base text must not be empty. The guid "x5" has to be the same in the returned entry and
        // in the template's `_itemReference`.
        const std::string entries = ListsFixture::WriteExtraItems();
        WriteItem("Items/Pick", "Corvel.Forms.GUIFormInfo,Corvel.Brolt", "Pick");
        Write("Items/Pick@Prefab.json",
              R"([{"type": "Engine.SceneNode,Engine", "name": "PickTemplate", "components": [
                  {"type": "Corvel.Forms.Lists.GUIListItemForm,Corvel.Brolt"},
                  {"type": "Corvel.Forms.Binding.SelectionItemComponent,Corvel.Brolt"},
                  {"type": "Corvel.DB.DBResource,Corvel.Brolt",
                   "fields": {"_itemReference": {"itemName": "Pick", "itemGuid": "x5"}}}]}])");
        return entries + R"(, {"name": "Pick", "path": "Items/Pick", "guid": "x5"})";
    }

    // A plain group on a node of its own, telling `trace` of every entry told ("<key>")
    // and of every selection change ("changed").
    ListSelectionGroup& Group(const std::vector<Any>& items, bool multiselection = false, bool canReselect = false) {
        auto& group = Engine::SceneNode::Create("Group").AddComponent<ListSelectionGroup>();
        group._multiselection = multiselection;
        group._canReselect = canReselect;
        // The list is set before watching, because `WatchGroup` subscribes to the entries that
        // exist at that moment. Filling the group therefore leaves `trace` empty, and entries made
        // by a later `SetList` are not watched.
        group.SetList(items);
        WatchGroup(group);
        return group;
    }
    void WatchGroup(ListSelectionGroup& group) {
        for (int32_t i = 0; i < group.list().size(); ++i) {
            ListSelectionGroup::SelectionItem& entry = group.EntryOf(i);
            // The handler keeps a reference to the entry, so the entry must stay at its address
            // for as long as its event can fire.
            entry.changed().Add([this, &entry] { trace.push_back(KeyOf(entry.item())); });
        }
        group.selectionChanged().Add([this] { trace.push_back("changed"); });
    }
    // Walks the list and asks the group about each entry, so the keys come out in list order,
    // whatever the order of selecting was.
    static std::vector<std::string> SelectedKeys(const Corvel::Forms::Lists::ISelectionGroup& group) {
        std::vector<std::string> keys;
        for (int32_t i = 0; i < group.list().size(); ++i) {
            if (group.IsSelected(group.list()[i])) keys.push_back(KeyOf(group.list()[i]->item()));
        }
        return keys;
    }
    int32_t Warnings(const std::string& text) {
        int32_t count = 0;
        for (const Engine::LogEntry& entry : player.log().entries()) {
            // The whole message must match, not a part of it.
            if (entry.type == Engine::LogType::Warning && entry.message == text) ++count;
        }
        return count;
    }

    std::vector<std::string> trace;
};

// Fixes the order listeners can rely on: going from 1 to 2 gives "2", "1", "changed", so the
// group's own event comes last, after both entries have been told.
TEST_F(SelectionTest, APlainGroupTellsTheNewEntryThenTheOldOneAndRaisesOneChange) {
    ListSelectionGroup& group = Group(MakeItems({1, 2, 3}));
    group.Select(group.list()[0]);
    trace.clear();

    group.Select(group.list()[1]);
    EXPECT_EQ(trace, (std::vector<std::string>{"2", "1", "changed"}));
    EXPECT_EQ(SelectedKeys(group), std::vector<std::string>{"2"});

    // Again, without reselection: nothing at all.
    trace.clear();
    group.Select(group.list()[1]);
    EXPECT_TRUE(trace.empty());

    // Unselecting what is not selected is silent; unselecting the selection tells it.
    group.Unselect(group.list()[0]);
    EXPECT_TRUE(trace.empty());
    group.Unselect(group.list()[1]);
    EXPECT_EQ(trace, (std::vector<std::string>{"2", "changed"}));
    EXPECT_TRUE(SelectedKeys(group).empty());
}

// Reselecting treats the one entry as both the new and the old selection, hence "1" twice, yet it
// ends up selected and the group raises a single change. Selecting null has no new entry, so just
// the old one is told.
TEST_F(SelectionTest, APlainGroupThatReselectsTellsTheEntryTwiceAndSelectingNoneClears) {
    ListSelectionGroup& group = Group(MakeItems({1, 2}), false, true);
    group.Select(group.list()[0]);
    trace.clear();
    group.Select(group.list()[0]);
    EXPECT_EQ(trace, (std::vector<std::string>{"1", "1", "changed"}));
    EXPECT_EQ(SelectedKeys(group), std::vector<std::string>{"1"});

    trace.clear();
    group.Select(nullptr);
    EXPECT_EQ(trace, (std::vector<std::string>{"1", "changed"}));
    EXPECT_TRUE(SelectedKeys(group).empty());
}

TEST_F(SelectionTest, APlainGroupWithMultiselectionAddsAndRemovesAlone) {
    ListSelectionGroup& group = Group(MakeItems({1, 2, 3}), true);
    group.Select(group.list()[0]);
    group.Select(group.list()[2]);
    // Selecting 3 does not tell 1 again: with multiselection there is no old entry to drop.
    // `trace` needs no clearing before this, since `Group` records nothing while it builds.
    EXPECT_EQ(trace, (std::vector<std::string>{"1", "changed", "3", "changed"}));
    EXPECT_EQ(SelectedKeys(group), (std::vector<std::string>{"1", "3"}));
    trace.clear();
    group.Unselect(group.list()[0]);
    EXPECT_EQ(trace, (std::vector<std::string>{"1", "changed"}));
    EXPECT_EQ(SelectedKeys(group), std::vector<std::string>{"3"});
}

TEST_F(SelectionTest, SettingTheListDropsTheSelectionSilentlyAndRaisesListChanged) {
    ListSelectionGroup& group = Group(MakeItems({1, 2}));
    group.Select(group.list()[1]);
    group.listChanged().Add([this] { trace.push_back("list"); });
    trace.clear();

    const std::vector<Any> items = MakeItems({7, 8, 9});
    group.SetList(items);
    // The group's selection handler is still attached and would have added "changed". Whoever
    // shows the selection must therefore read it again on `listChanged`, because no selection
    // event announces the loss.
    EXPECT_EQ(trace, std::vector<std::string>{"list"});
    ASSERT_EQ(group.list().size(), 3);
    EXPECT_TRUE(SelectedKeys(group).empty());
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(
            Corvel::Forms::Lists::ISelectionGroup::SameItem(group.list()[i]->item(), items[static_cast<size_t>(i)]));
        // The new entries must point back to the group, not just hold the new items.
        EXPECT_EQ(group.list()[i]->selectionGroup().get(), &group);
    }
}

// The facade on a plain group's node; positions are the entries' keys 0..3.
struct SelectNextCase {
    int32_t selected;  // -1: none
    // Signed, and may be larger than one step.
    int32_t delta;
    int32_t expected;
};

TEST_F(SelectionTest, TheFacadeStepsTheSelectionAndWrapsAtBothEnds) {
    // Wrapping is not a modulo. From 2 by 3 the target is 5, past the last index 3, and the result
    // is 0, not 5 mod 4 = 1: an overshoot lands on the opposite end and the remainder is dropped.
    // With nothing selected, index -1, a step forward reaches 0 and a step back reaches the last
    // entry, 3.
    const SelectNextCase cases[] = {{3, 1, 0}, {0, -1, 3}, {2, 3, 0}, {-1, 1, 0}, {-1, -1, 3}, {1, 1, 2}};
    for (const SelectNextCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.selected) + " by " + std::to_string(c.delta));
        // A fresh group per case, so no selection carries over from the one before.
        ListSelectionGroup& group = Group(MakeItems({0, 1, 2, 3}));
        auto& facade = group.sceneNode().AddComponent<SelectionGroupFacade>();
        if (c.selected >= 0) group.Select(group.list()[c.selected]);
        facade.SelectNext(c.delta);
        EXPECT_EQ(facade.GetSelectedIndex(), c.expected);
        EXPECT_EQ(KeyOf(facade.selectedItem()), std::to_string(c.expected));
        EXPECT_EQ(facade.selectedItemCount(), 1);
    }
}

TEST_F(SelectionTest, TheFacadeClearsSelectsByIdentityAndIgnoresAnEmptyList) {
    const std::vector<Any> items = MakeItems({1, 2, 3});
    ListSelectionGroup& group = Group(items, true);
    auto& facade = group.sceneNode().AddComponent<SelectionGroupFacade>();
    // Enabled although nothing is selected yet.
    EXPECT_TRUE(facade.sourceEnabled());
    group.Select(group.list()[0]);
    group.Select(group.list()[2]);
    EXPECT_EQ(facade.selectedItemCount(), 2);
    facade.ClearSelection();
    EXPECT_FALSE(facade.hasSelectedItem());
    EXPECT_TRUE(SelectedKeys(group).empty());

    // An equal but distinct object selects nothing; the very object selects its entry.
    facade.SelectItem(MakeItem(2));
    EXPECT_TRUE(SelectedKeys(group).empty());
    facade.SelectItem(items[1]);
    EXPECT_EQ(SelectedKeys(group), std::vector<std::string>{"2"});

    group.SetList({});
    // The group's "changed" handler survives `SetList`, so an empty `trace` below proves that
    // stepping through an empty list raises no selection change.
    trace.clear();
    facade.SelectNext();
    facade.SelectPrevious();
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(facade.GetSelectedIndex(), -1);
}

TEST_F(SelectionTest, TheFacadesReceiversSeeEverySelectionAndListChange) {
    ListSelectionGroup& group = Group(MakeItems({1, 2, 3}));
    auto& facade = group.sceneNode().AddComponent<SelectionGroupFacade>();
    std::vector<std::string> seen;
    Follow(facade, [&] { seen.push_back(KeyOf(facade.selectedItem())); });
    // Drops whatever joining the source has already recorded, so the expectation covers just the
    // three actions that follow.
    seen.clear();
    group.Select(group.list()[1]);
    facade.SelectNext();
    group.SetList(MakeItems({4}));
    // Three actions give four updates. `Select` gives "2"; `SelectNext` gives "-" and then "3", as
    // receivers see a moment with nothing selected during the step; the new list gives the last
    // "-". A receiver must cope with having no selected item in the middle of a step.
    EXPECT_EQ(seen, (std::vector<std::string>{"2", "-", "3", "-"}));
}

// A list of "Pick" forms (each with a selection component), and its selection.
class ListSelectionTest : public SelectionTest {
protected:
    void SetUp() override {
        SelectionTest::SetUp();
        list_ = &MakeList("Pick");
        auto& node = Engine::SceneNode::Create("Selection");
        // The list is put into `_lists` while the node is inactive, so the selection finds it
        // there when it is activated.
        node.SetActive(false);
        selection_ = &node.AddComponent<GUIListSelection>();
        selection_->_lists.emplace_back(list_);
        node.SetActive(true);
    }
    SelectionItemComponent& Component(int32_t index) {
        // Looked up anew on each call, because `SetItems` may change which form stands at an
        // index. The form must carry the component, or a null pointer is dereferenced; that holds
        // for the "Pick" forms of `list_`.
        return *list_->currentListItems()[index]->sceneNode().GetComponent<SelectionItemComponent>();
    }
    // Covers just the forms present now, so call it after `SetItems`. The pointer is captured by
    // value, since the loop variable is gone when the event fires.
    void WatchComponents() {
        for (int32_t i = 0; i < list_->currentListItems().size(); ++i) {
            SelectionItemComponent* component = &Component(i);
            component->becomeSelected.Add([this, component] { trace.push_back("on " + KeyOf(component->item())); });
            component->becomeUnselected.Add([this, component] { trace.push_back("off " + KeyOf(component->item())); });
        }
    }

    ListsTestSupport::CountingGrid* list_ = nullptr;
    GUIListSelection* selection_ = nullptr;
};

TEST_F(ListSelectionTest, EveryListChangeRebuildsTheEntriesFromTheFormsInOrder) {
    int32_t listChanges = 0;
    selection_->listChanged().Add([&] { ++listChanges; });
    const std::vector<Any> items = MakeItems({1, 2, 3});
    list_->SetItems(items);
    // One event for the whole list, not one for each of the three forms.
    EXPECT_EQ(listChanges, 1);
    ASSERT_EQ(selection_->list().size(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        // The entries are the components themselves, not wrappers made for the group.
        EXPECT_EQ(selection_->list()[i], &Component(i));
        EXPECT_EQ(selection_->list()[i]->selectionGroup().get(), selection_);
        EXPECT_TRUE(Corvel::Forms::Lists::ISelectionGroup::SameItem(selection_->list()[i]->item(),
                                                                    items[static_cast<size_t>(i)]));
    }
    list_->SetItems(MakeItems({3, 1}));
    EXPECT_EQ(listChanges, 2);
    ASSERT_EQ(selection_->list().size(), 2);
    EXPECT_EQ(KeyOf(selection_->list()[0]->item()), "3");
    EXPECT_EQ(KeyOf(selection_->list()[1]->item()), "1");
}

TEST_F(ListSelectionTest, FormsWithoutAComponentAreLeftOutAndLoggedAtEachChange) {
    auto& bare = MakeList("Card");
    // `_lists` is changed with the node switched off, so that the selection takes up the second
    // list when it is switched on again.
    selection_->sceneNode().SetActive(false);
    selection_->_lists.emplace_back(&bare);
    selection_->sceneNode().SetActive(true);
    list_->SetItems(MakeItems({1}));
    bare.SetItems(MakeItems({2, 3}));
    EXPECT_EQ(selection_->list().size(), 1);
    const std::string warning = "No selection for list item " + bare.currentListItems()[0]->name();
    EXPECT_EQ(Warnings(warning), 1);
    // The same form is met again and the same text logged again: the warning belongs to each
    // rebuild and is not remembered per form.
    bare.SetItems(MakeItems({2}));
    EXPECT_EQ(Warnings(warning), 2);
}

TEST_F(ListSelectionTest, SelectingTellsComponentsOnlyOfRealChangesAndItsReceiversFollow) {
    list_->SetItems(MakeItems({1, 2, 3}));
    WatchComponents();
    Follow(*selection_, [this] { trace.push_back("selection " + KeyOf(selection_->selectedItem())); });
    selection_->selectionChanged().Add([this] { trace.push_back("changed"); });
    trace.clear();

    Component(1).Select();
    // Components hear first, then listeners of `selectionChanged`, then data receivers. In the
    // switch from 2 to 3 below, the receiver gets one update with the final item and no empty one
    // in between.
    EXPECT_EQ(trace, (std::vector<std::string>{"on 2", "changed", "selection 2"}));
    EXPECT_TRUE(Component(1).isSelected());
    trace.clear();
    Component(2).Select();
    EXPECT_EQ(trace, (std::vector<std::string>{"on 3", "off 2", "changed", "selection 3"}));
    EXPECT_EQ(selection_->selectedTransform().get(), &Component(2).transform());
    trace.clear();
    Component(2).Unselect();
    EXPECT_EQ(trace, (std::vector<std::string>{"off 3", "changed", "selection -"}));
    EXPECT_FALSE(selection_->selectedTransform());
}

// Here the selected state sits on the form's component, not on the item. Replacing 2 by 5
// therefore moves the selection to 5 without any call to select it, whereas a plain group loses
// its selection when its list is set.
TEST_F(ListSelectionTest, AReusedSelectedFormStaysSelectedForItsNewItem) {
    list_->SetItems(MakeItems({1, 2}));
    SelectionItemComponent* second = &Component(1);
    second->Select();
    // 2 leaves, 5 comes: the form of 2 is reused for 5.
    list_->SetItems(MakeItems({1, 5}));
    // Makes sure the form really was reused; with a new form the checks below would be about
    // something else.
    ASSERT_EQ(&Component(1), second);
    EXPECT_TRUE(second->isSelected());
    EXPECT_EQ(KeyOf(selection_->selectedItem()), "5");
}

TEST_F(ListSelectionTest, TheFirstSelectedInListOrderIsTheSelectedItem) {
    selection_->_multiselection = true;
    list_->SetItems(MakeItems({1, 2, 3}));
    // 3 is selected before 1, yet 1 is reported: position in the list decides, not the time of
    // selecting.
    Component(2).Select();
    Component(0).Select();
    EXPECT_EQ(KeyOf(selection_->selectedItem()), "1");
    EXPECT_EQ(selection_->selectedTransform().get(), &Component(0).transform());
}

// The component stands on a node outside any list, so nothing has given it a group. `Select` and
// `Unselect` log one warning each, which makes two.
TEST_F(SelectionTest, AComponentWithoutAGroupWarnsAndChangesNothing) {
    auto& component = Engine::SceneNode::Create("Loose").AddComponent<SelectionItemComponent>();
    int32_t raised = 0;
    component.becomeSelected.Add([&] { ++raised; });
    component.Select();
    component.Unselect();
    EXPECT_EQ(Warnings("No selection group"), 2);
    EXPECT_FALSE(component.isSelected());
    EXPECT_EQ(raised, 0);
}

TEST_F(ListSelectionTest, TheStepperSelectsFirstStepsAndLoopsOnlyWhenAskedTo) {
    auto& node = Engine::SceneNode::Create("Next");
    node.SetActive(false);
    auto& next = node.AddComponent<Corvel::GUIListSelectNext>();
    next.listSelection = Ref<GUIListSelection>(selection_);
    next.list = Ref<Corvel::Forms::Lists::GUIList>(list_);
    next.loop = false;
    node.SetActive(true);
    std::vector<std::string> seen;
    Follow(next, [&] {
        seen.push_back(std::to_string(next.currentIndex()) + "/" + std::to_string(next.count()) +
                       (next.hasNext() ? " next" : ""));
    });
    seen.clear();

    // With no items this logs a message and leaves the index alone. It causes no update either:
    // the first string in `seen` already has the count 3 from the `SetItems` below.
    next.Next();
    bool informed = false;
    for (const Engine::LogEntry& entry : player.log().entries()) {
        informed |= entry.type == Engine::LogType::Log && entry.message == "No elements in list";
    }
    EXPECT_TRUE(informed);

    list_->SetItems(MakeItems({1, 2, 3}));
    next.Next();
    EXPECT_EQ(next.currentIndex(), 0);
    next.Next();
    next.Next();
    EXPECT_EQ(next.currentIndex(), 2);
    // On the last entry with `loop` off, the step does nothing and adds nothing to `seen`.
    next.Next();
    EXPECT_EQ(next.currentIndex(), 2);
    next.loop = true;
    next.Next();
    EXPECT_EQ(next.currentIndex(), 0);
    // Valid indexes are 0 to 2 here; 3 and -1 lie just outside on either side and are ignored
    // without an update.
    next.SetIndex(3);
    next.SetIndex(-1);
    EXPECT_EQ(next.currentIndex(), 0);
    // One update for the new list and one for each step that moved. "2/3" lacks " next" because
    // `loop` was still off at that point, and switching it on later sends no update of its own.
    // Unlike the facade's `SelectNext`, a step here shows no empty state in between.
    EXPECT_EQ(seen, (std::vector<std::string>{"-1/3 next", "0/3 next", "1/3 next", "2/3", "0/3 next"}));
}

}  // namespace ListSelectionTests
