/*
 * Checks how an item view reacts to writes, refreshes and typed reads, then how two derived views
 * present a database item and a time span. A noting subclass records its own hooks, the receiver
 * update and the change event in one list, so their relative order can be compared as a whole. The
 * fixture registers that subclass with the reflection registry once and builds a fresh view on
 * each request.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/lang/errors.h"
#include "engine/lang/time_span.h"
#include "forms/lists_test_support.h"
#include "forms/views/gui_item_view.h"

namespace GUIItemViewTests {

using Engine::Any;
using ListsTestSupport::MakeItem;

// Notes its hooks and every receiver update.
class NotingView : public Corvel::GUIItemView {
public:
    std::vector<std::string> notes;

protected:
    void OnUpdateItem() override { notes.push_back("update"); }
    void OnClear() override { notes.push_back("clear"); }
    void OnDataChanged() override {
        // Noted before the base call, which must stay because it does the real receiver update.
        notes.push_back("receivers");
        GUIItemView::OnDataChanged();
    }
};

class GUIItemViewTest : public ListsTestSupport::ListsFixture {
protected:
    // Gives a new view with its change event already wired to its notes, so that notes holds hooks
    // and events in the order they ran.
    NotingView& MakeView() {
        // The flag is static because the registration is kept for the whole process while fixtures
        // come and go; the library is registered on the first call alone.
        static bool registered = false;
        if (!registered) {
            registered = true;
            Engine::Reflect::Registry::RegisterLibrary("item view tests", [] {
                Engine::ComponentClass<NotingView>(Engine::Reflect::Registry::DefineModule("ListsTests"),
                                                   "ListsTests.NotingView")
                    .Base<Corvel::GUIItemView>();
            });
        }
        auto& view = Engine::SceneNode::Create("View").AddComponent<NotingView>();
        view.itemChanged.Add([&view] { view.notes.push_back("changed"); });
        return view;
    }
};

// Four writes give twelve notes, three for each. Writing the same item again is not filtered out,
// writing an empty Any takes the clear path, and clearing a view that is already empty still
// notifies.
TEST_F(GUIItemViewTest, EveryWriteRunsTheHookThenTheReceiversThenTheEvent) {
    auto& view = MakeView();
    const Any item = MakeItem(1);
    view.SetItem(item);
    view.SetItem(item);
    view.set_item(Any());
    view.ClearItem();
    EXPECT_EQ(view.notes, (std::vector<std::string>{"update", "receivers", "changed", "update", "receivers", "changed",
                                                    "clear", "receivers", "changed", "clear", "receivers", "changed"}));
}

TEST_F(GUIItemViewTest, ARefreshRunsOnlyTheUpdateHookAndOnlyWithAnItem) {
    auto& view = MakeView();
    view.Refresh();
    EXPECT_TRUE(view.notes.empty());
    view.SetItem(MakeItem(1));
    // Drops the three notes of the write, so that what remains comes from Refresh: the hook,
    // without receivers or event.
    view.notes.clear();
    view.Refresh();
    EXPECT_EQ(view.notes, (std::vector<std::string>{"update"}));
}

TEST_F(GUIItemViewTest, TheSourceIsEnabledOnlyWhileShownWithAnItem) {
    struct Case {
        bool shown;
        bool held;
        bool enabled;
    };
    // Being shown and holding an item are both required, so each is taken away in turn. The values
    // streamed after the check name the failing case.
    for (const Case& c : std::vector<Case>{{true, true, true}, {true, false, false}, {false, true, false}}) {
        auto& view = MakeView();
        if (c.held) view.SetItem(MakeItem(1));
        if (c.shown) view.Show();
        EXPECT_EQ(view.sourceEnabled(), c.enabled) << c.shown << c.held;
    }
}

// An empty view can answer a request for a pointer with null, but a TimeSpan has no null, so that
// request throws. With an item of another type held, the same request fails as a bad cast instead,
// which lets callers tell an empty view from a wrong type.
TEST_F(GUIItemViewTest, GetItemGivesNoneForHandlesAndRaisesForValuesAndOtherTypes) {
    auto& view = MakeView();
    EXPECT_EQ(view.GetItem<std::shared_ptr<ListsTestSupport::Item>>(), nullptr);
    EXPECT_THROW(view.GetItem<Engine::TimeSpan>(), Engine::NullReferenceException);
    view.SetItem(MakeItem(4));
    EXPECT_EQ(view.GetItem<std::shared_ptr<ListsTestSupport::Item>>()->key, 4);
    EXPECT_THROW(view.GetItem<Engine::TimeSpan>(), Engine::InvalidCastException);
}

TEST_F(GUIItemViewTest, TheDBItemViewNamesItsItem) {
    auto& view = Engine::SceneNode::Create("View").AddComponent<Corvel::GUIDBItemView>();
    EXPECT_EQ(view.itemName(), std::nullopt);
    // The item is wrapped as a reference to the IDBItem interface, not to its concrete type,
    // because the type held in an Any matters when it is read back.
    view.SetItem(Any(Engine::Ref<Corvel::DB::IDBItem>(FormInfo("Row").get())));
    EXPECT_EQ(view.itemName(), std::optional<std::string>("Row"));
    EXPECT_EQ(view.dbItem().get(), static_cast<Corvel::DB::IDBItem*>(FormInfo("Row").get()));
}

TEST_F(GUIItemViewTest, TheTimeSpanViewGivesComponentsAndSaturatedTotals) {
    struct Case {
        Engine::TimeSpan span;
        std::vector<int32_t> components;  // days, hours, minutes, seconds
        std::vector<int32_t> totals;      // hours, minutes, seconds
    };
    // 1 day, 2 hours, 3 minutes, 4.9 seconds. The totals are 24 + 2 = 26 hours, 26 * 60 + 3 = 1563
    // minutes and 1563 * 60 + 4 = 93784 seconds; the 900 milliseconds are cut off, not rounded up.
    const Engine::TimeSpan sample(1, 2, 3, 4, 900);
    const int32_t max = std::numeric_limits<int32_t>::max();
    const int32_t min = std::numeric_limits<int32_t>::min();
    // The negated sample is cut towards zero, giving -93784 and not -93785. 30000 days make
    // 2592000000 seconds, more than the int32_t limit of 2147483647, so that total stops at the
    // limit instead of wrapping; hours and minutes still fit.
    const std::vector<Case> cases = {
        {sample, {1, 2, 3, 4}, {26, 1563, 93784}},
        {Engine::TimeSpan(-sample.Ticks()), {-1, -2, -3, -4}, {-26, -1563, -93784}},
        {Engine::TimeSpan(30000 * Engine::TimeSpan::TicksPerDay), {30000, 0, 0, 0}, {720000, 43200000, max}},
        {Engine::TimeSpan(-30000 * Engine::TimeSpan::TicksPerDay), {-30000, 0, 0, 0}, {-720000, -43200000, min}},
    };
    auto& view = Engine::SceneNode::Create("Time").AddComponent<Corvel::GUIItemViewTimeSpan>();
    for (const Case& c : cases) {
        view.SetItem(Any(c.span));
        EXPECT_EQ(view.time().Ticks(), c.span.Ticks());
        EXPECT_EQ((std::vector<int32_t>{view.days(), view.hours(), view.minutes(), view.seconds()}), c.components);
        EXPECT_EQ((std::vector<int32_t>{view.totalHours(), view.totalMinutes(), view.totalSeconds()}), c.totals);
    }
}

}  // namespace GUIItemViewTests
