/*
 * Drives a whole list through SetItems, AddItems, RemoveItems, Clear, disabling and destruction,
 * and checks which forms survive and what the views are told. Views and event handlers write to
 * one shared journal, so the order of entries is the order of calls; TakeJournal reads and empties
 * it, which is why tests call it right before the step they examine. The first tests run in
 * immediate mode, where SetItems finishes before it returns. The later spread tests set asyncMode,
 * give making a form a cost through LogView::makeCost and advance the work with player.Step().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pooling/scene_node_pool.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "forms/lists/gui_list.h"
#include "forms/lists/gui_list_item_form.h"
#include "forms/lists_test_support.h"

namespace GUIListTests {

using Corvel::Forms::Lists::GUIListItemForm;
using Engine::Any;
using Engine::Ref;
using ListsTestSupport::KeyOf;
using ListsTestSupport::LogView;
using ListsTestSupport::MakeItem;
using ListsTestSupport::MakeItems;

class GUIListTest : public ListsTestSupport::ListsFixture {
protected:
    // Notes "state", "list" and, for every form present now, "repo <key>" in the journal.
    void WatchEvents(Corvel::Forms::Lists::GUIList& list) {
        list.stateChanged.Add([] { FormsTests::Journal().push_back("state"); });
        list.listChanged.Add([] { FormsTests::Journal().push_back("list"); });
    }
    // Covers only the forms present at the time of the call, so it has to run after the list is
    // filled. A form made by a later update would be missing from the journal.
    void WatchRepositions(Corvel::Forms::Lists::GUIList& list) {
        for (int32_t i = 0; i < list.currentListItems().size(); ++i) {
            GUIListItemForm* form = list.currentListItems()[i].get();
            // An element without a provider has no form, so its entry is null.
            if (form == nullptr) continue;
            form->reposition.Add([form] { FormsTests::Journal().push_back("repo " + KeyOf(form->item())); });
        }
    }
    // Returns plain pointers for comparing identity before and after an update. They do not keep a
    // form alive, so they are only valid while its node exists.
    static std::vector<GUIListItemForm*> Forms(const Corvel::Forms::Lists::GUIList& list) {
        std::vector<GUIListItemForm*> forms;
        for (int32_t i = 0; i < list.currentListItems().size(); ++i) forms.push_back(list.currentListItems()[i].get());
        return forms;
    }
    static std::vector<std::string> Names(const Corvel::Forms::Lists::GUIList& list) {
        std::vector<std::string> names;
        // A missing form shows as "-" so that the names stay aligned with the positions.
        for (GUIListItemForm* form : Forms(list)) names.push_back(form != nullptr ? form->sceneNode().name() : "-");
        return names;
    }
    int32_t Problems() {
        int32_t count = 0;
        for (const Engine::LogEntry& entry : player.log().entries()) {
            // Counts warnings, errors and whatever else is not a plain log message.
            if (entry.type != Engine::LogType::Log) ++count;
        }
        return count;
    }
};

TEST_F(GUIListTest, SettingTheSameItemsKeepsEveryFormUntouchedAndRaisesTheEventsInOrder) {
    auto& list = MakeList();
    const std::vector<Any> items = MakeItems({1, 2, 3});
    list.SetItems(items);
    const std::vector<GUIListItemForm*> before = Forms(list);
    ASSERT_EQ(before.size(), 3u);
    for (GUIListItemForm* form : before) ASSERT_NE(form, nullptr);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"ListItem_0", "ListItem_1", "ListItem_2"}));
    WatchEvents(list);
    WatchRepositions(list);
    TakeJournal();

    // The second call matches each item to its existing form. The journal then shows the state
    // change at the start, the repositioning in list order, the list change and last the state
    // change at the end, so listChanged handlers run while the update is still under way.
    list.SetItems(items);

    EXPECT_EQ(Forms(list), before);
    // No view was hidden, shown or given its item again.
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"state", "repo 1", "repo 2", "repo 3", "list", "state"}));
    EXPECT_FALSE(list.isUpdating());
}

TEST_F(GUIListTest, MovedItemsKeepTheirFormsAndTheNamesFollowThePositions) {
    auto& list = MakeList();
    const std::vector<Any> items = MakeItems({1, 2, 3});
    list.SetItems(items);
    const std::vector<GUIListItemForm*> before = Forms(list);
    TakeJournal();

    // The form of item 3 moves to the front and the other two shift back by one. Names are tied to
    // the position and not to the form, so before[2] is renamed from ListItem_2 to ListItem_0.
    list.SetItems(std::vector<Any>{items[2], items[0], items[1]});

    EXPECT_EQ(Forms(list), (std::vector<GUIListItemForm*>{before[2], before[0], before[1]}));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"ListItem_0", "ListItem_1", "ListItem_2"}));
    EXPECT_EQ(before[2]->index(), 0);
    // A move must not hide, show or refresh a view; even the changed index does not count as an
    // update.
    EXPECT_TRUE(TakeJournal().empty());
    // The grid follows the new order.
    EXPECT_FLOAT_EQ(before[2]->transform().localPosition().x, -100.0f);
    // Three cells of width 100 centred on the origin lie at -100, 0 and 100, and before[1] now has
    // the last place.
    EXPECT_FLOAT_EQ(before[1]->transform().localPosition().x, 100.0f);
}

TEST_F(GUIListTest, DuplicatesTakeTheNextEqualFormInTheOldOrder) {
    auto& list = MakeList();
    list.SetItems(MakeItems({1, 2, 1}));
    const std::vector<GUIListItemForm*> before = Forms(list);

    // Keys 1, 2, 1 become 1, 1, 2. The first 1 takes before[0], the second takes the next unused
    // form with that key, before[2], and the 2 keeps before[1]. Each form is handed out once, so
    // equal items never share one.
    list.SetItems(MakeItems({1, 1, 2}));

    EXPECT_EQ(Forms(list), (std::vector<GUIListItemForm*>{before[0], before[2], before[1]}));
}

TEST_F(GUIListTest, AnEqualNewObjectLeavesTheFormWithItsOldItem) {
    auto& list = MakeList();
    list.SetItems(std::vector<Any>{MakeItem(1, "old")});
    GUIListItemForm* form = Forms(list)[0];
    int32_t updates = 0;
    form->itemUpdated.Add([&updates] { ++updates; });

    // Items are matched by equality, and these two differ only in the label. The list stores the
    // new object, but the form is treated as already correct and is not given it. A caller who
    // wants changed content shown has to update the form itself.
    list.SetItems(std::vector<Any>{MakeItem(1, "new")});

    ASSERT_EQ(Forms(list)[0], form);
    EXPECT_EQ(list.currentElements()[0].As<std::shared_ptr<ListsTestSupport::Item>>()->label, "new");
    EXPECT_EQ(form->item().As<std::shared_ptr<ListsTestSupport::Item>>()->label, "old");
    EXPECT_EQ(updates, 0);
}

TEST_F(GUIListTest, AListWithoutProviderHasElementsWithoutFormsAndAnEmptyLayout) {
    auto& list = MakeList("");
    list.SetItems(MakeItems({1, 2}));

    ASSERT_EQ(list.GetCurrentElements().size(), 2);
    EXPECT_FALSE(list.GetCurrentElements()[0].form());
    EXPECT_FALSE(list.GetCurrentElements()[1].form());
    // laidOut holds one entry, 0: the layout still runs once, but elements without a form are not
    // passed to it.
    EXPECT_EQ(list.laidOut, (std::vector<int32_t>{0}));
    EXPECT_EQ(Problems(), 0);
}

TEST_F(GUIListTest, ClearHidesEmptiesAndRecyclesEveryForm) {
    auto& list = MakeList();
    list.SetItems(MakeItems({1, 2}));
    const std::vector<GUIListItemForm*> before = Forms(list);
    // Starts at -1 so that a 0 proves two things: the handler ran, and the elements were already
    // gone when it did.
    int32_t elementsAtChange = -1;
    list.listChanged.Add([&] { elementsAtChange = list.GetCurrentElements().size(); });
    TakeJournal();

    list.Clear();

    EXPECT_EQ(elementsAtChange, 0);
    // One form is finished before the next begins, and a view is hidden while it still has its
    // item, which is why the entries read "hide 1" and not "hide -".
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"hide 1", "params -", "clear", "hide 2", "params -", "clear"}));
    for (GUIListItemForm* form : before) {
        EXPECT_FALSE(form->sceneNode().activeSelf());
        EXPECT_TRUE(form->item().IsNull());
        EXPECT_NE(form->transform().parent()->sceneNode().GetComponent<Corvel::Pooling::Private::SceneNodePool>(),
                  nullptr);
    }
}

TEST_F(GUIListTest, RemoveItemsDropsEveryOccurrenceAndAddItemsAppends) {
    auto& list = MakeList();
    list.SetItems(MakeItems({1, 2, 1, 3}));

    // One key to remove takes out both occurrences: 1, 2, 1, 3 becomes 2, 3.
    list.RemoveItems(MakeItems({1}));
    ASSERT_EQ(list.currentElements().size(), 2);
    EXPECT_EQ(KeyOf(list.currentElements()[0]), "2");
    EXPECT_EQ(KeyOf(list.currentElements()[1]), "3");

    // AddItems does not look for duplicates, so the second 2 is appended: 2, 3, 4, 2.
    list.AddItems(MakeItems({4, 2}));
    std::vector<std::string> keys;
    for (int32_t i = 0; i < list.currentElements().size(); ++i) keys.push_back(KeyOf(list.currentElements()[i]));
    EXPECT_EQ(keys, (std::vector<std::string>{"2", "3", "4", "2"}));
}

TEST_F(GUIListTest, ImmediateModeHasRaisedListChangedBeforeSetItemsReturns) {
    auto& list = MakeList();
    int32_t changes = 0;
    list.listChanged.Add([&changes] { ++changes; });
    list.SetItems(MakeItems({1, 2, 3}));
    EXPECT_EQ(changes, 1);
    // A form gets its parameters and its update before it is shown, so it never appears with stale
    // content, and it is complete before the next item is handled.
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"params 1", "update 1", "show 1", "params 2", "update 2",
                                                       "show 2", "params 3", "update 3", "show 3"}));
}

TEST_F(GUIListTest, AHandlerThatDestroysTheListEndsTheUpdate) {
    auto& list = MakeList();
    list.SetItems(MakeItems({1}));
    // This reference becomes false when the list is destroyed, so it can be tested afterwards,
    // whereas `list` itself must not be touched any more.
    Ref<Corvel::Forms::Lists::GUIList> alive(&list);
    list.stateChanged.Add([&list] { Engine::Object::DestroyImmediate(Ref<Engine::Object>(&list.sceneNode())); });
    // The handler destroys the list at the first state change, inside SetItems. The update has to
    // notice this after raising the event and stop before it uses its own members again.
    list.SetItems(MakeItems({2, 3}));
    EXPECT_FALSE(alive);
}

// ---- Spread over frames ----

TEST_F(GUIListTest, SpreadModeMakesFormsOnePerStepWithinTheFrameBudget) {
    auto& list = MakeList();
    list.asyncMode = true;
    // At 0.007 seconds per form, four fit into a frame of 1/30 second (0.028) and a fifth would
    // not (0.035). Thirteen forms therefore need at least four slices.
    LogView::makeCost = 0.007;
    int32_t changes = 0;
    list.listChanged.Add([&changes] { ++changes; });

    list.SetItems(MakeItems({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // The first slice runs inside SetItems itself, so its forms are recorded before the loop
    // starts.
    std::vector<int32_t> madePerFrame{LogView::made};
    // The limit of 20 frames turns an update that never finishes into a failed assertion instead
    // of an endless loop.
    for (int32_t frame = 0; frame < 20 && changes == 0; ++frame) {
        const int32_t before = LogView::made;
        player.Step();
        madePerFrame.push_back(LogView::made - before);
    }

    ASSERT_EQ(changes, 1);
    EXPECT_GT(madePerFrame.size(), 3u);
    // One prototype and twelve instances.
    EXPECT_EQ(LogView::made, 13);
    // The last slice is left out, because it may only finish the update without making a form.
    for (size_t frame = 0; frame + 1 < madePerFrame.size(); ++frame) {
        EXPECT_GE(madePerFrame[frame], 1) << "frame " << frame;
        EXPECT_LE(madePerFrame[frame] * LogView::makeCost, 1.0 / 30.0) << "frame " << frame;
    }
    for (GUIListItemForm* form : Forms(list)) EXPECT_NE(form, nullptr);
}

TEST_F(GUIListTest, SpreadModeSecondSetItemsInAFrameStopsTheFirstAndReusesItsForms) {
    auto& list = MakeList();
    list.asyncMode = true;
    LogView::makeCost = 0.012;
    int32_t changes = 0;
    list.listChanged.Add([&changes] { ++changes; });

    list.SetItems(MakeItems({1, 2, 3, 4, 5, 6}));
    const int32_t madeByFirst = LogView::made;
    // Makes sure that the first update is still unfinished; with 7 made there would be nothing
    // left to stop.
    ASSERT_LT(madeByFirst, 7);
    list.SetItems(MakeItems({7, 8, 9, 10, 11, 12}));
    for (int32_t frame = 0; frame < 20 && changes == 0; ++frame) player.Step();

    // The stopped update never raises listChanged, so the single change belongs to the second
    // call.
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(list.currentElements().size(), 6);
    for (GUIListItemForm* form : Forms(list)) ASSERT_NE(form, nullptr);
    // The forms the first update made are reused: the prototype and six instances in all.
    EXPECT_EQ(LogView::made, 7);
    EXPECT_EQ(KeyOf(Forms(list)[0]->item()), "7");
}

TEST_F(GUIListTest, DisablingDuringAnUpdateFreesTheFormsSilentlyAndTheNextUpdateReusesThem) {
    auto& list = MakeList();
    list.asyncMode = true;
    LogView::makeCost = 0.012;
    list.SetItems(MakeItems({1, 2, 3, 4, 5, 6}));
    player.Step();
    const int32_t made = LogView::made;
    // One of the forms counted is the prototype, so 3 guarantees at least two instances to free.
    // The check on isUpdating below makes sure that the list is disabled in the middle of its
    // work.
    ASSERT_GE(made, 3);
    ASSERT_TRUE(list.isUpdating());
    WatchEvents(list);
    TakeJournal();

    list.sceneNode().SetActive(false);

    EXPECT_FALSE(list.isUpdating());
    EXPECT_EQ(list.currentElements().size(), 0);
    const std::vector<std::string> journal = TakeJournal();
    // The prototype never held an item, hence one "clear" fewer than the number made. With 4 made,
    // three forms are cleared.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "clear"), made - 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "state"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "list"), 0);

    list.sceneNode().SetActive(true);
    list.asyncMode = false;
    std::vector<Any> next;
    // Asks for exactly as many items as there are freed instances, with keys that were not used
    // before. Any new form would raise LogView::made, so an unchanged count shows that they were
    // all reused.
    for (int32_t key = 0; key < made - 1; ++key) next.push_back(MakeItem(10 + key));
    list.SetItems(next);
    EXPECT_EQ(LogView::made, made);
    ASSERT_EQ(list.currentListItems().size(), made - 1);
    for (GUIListItemForm* form : Forms(list)) EXPECT_NE(form, nullptr);
}

TEST_F(GUIListTest, DestroyingTheListHidesClearsAndRecyclesEveryLiveForm) {
    auto& list = MakeList();
    list.SetItems(MakeItems({1, 2}));
    for (GUIListItemForm* form : Forms(list)) {
        // Records the item and the active flag at the moment the item is cleared. "item - active"
        // means that the item is already gone while the node is still active, so the node has not
        // yet been put away.
        form->itemUpdated.Add([form] {
            FormsTests::Journal().push_back(std::string("item ") + KeyOf(form->item()) + " " +
                                            (form->sceneNode().activeSelf() ? "active" : "inactive"));
        });
    }
    TakeJournal();
    Engine::Object::Destroy(Ref<Engine::Object>(&list.sceneNode()));
    // The journal is read only after a full step, so it also holds whatever the destruction does
    // at the end of the frame.
    player.Step();
    // The views are hidden and the item cleared before each node goes back to its pool.
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"hide 1", "item - active", "hide 2", "item - active"}));
}

}  // namespace GUIListTests
