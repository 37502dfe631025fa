/*
 * Tests the small game views: integer state, list and grid index, aspect ratio, drag, argument
 * readers, confirmation and event lists. A view is put on a fresh node, driven through its own
 * methods or through the engine's static events, and then read through its getters. A
 * NoticeCounter bound to the view counts its notifications, so a test can tell a change that is
 * announced from one that is only stored. Views that run message lists are checked through
 * GUIViewIntState counters, which the messages step by method name. Handlers added to static
 * events capture locals of the test and are removed before it ends.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/build_info.h"
#include "app/db/db_item.h"
#include "binding/delegates/message_delegate.h"
#include "engine/core/application.h"
#include "engine/core/player_context.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/device/device_info.h"
#include "engine/device/device_services.h"
#include "engine/lang/any.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/widgets/widget_camera.h"
#include "engine/widgets/widget_root.h"
#include "forms/gui_form_arg_array.h"
#include "forms/lists/gui_list_item_form.h"
#include "forms/lists/gui_list_layouts.h"
#include "forms/lists/i_gui_list.h"
#include "support/item_data_test.h"
#include "widgets/views/gui_view_arguments.h"
#include "widgets/views/gui_view_aspect_ratio.h"
#include "widgets/views/gui_view_drag.h"
#include "widgets/views/gui_view_events.h"
#include "widgets/views/gui_view_int_state.h"
#include "widgets/views/gui_view_list_item_index.h"
#include "widgets/views/notice_counter.h"

namespace GameViewsTests {

using Engine::Ref;
using Engine::SceneNode;
using Engine::Vector2;
using Engine::Vector3;
namespace Brolt = Corvel::Brolt;

using Probe = GameViewTestSupport::NoticeCounter;

// A list of `count` elements that is not a grid.
class PlainList : public Corvel::Forms::Lists::IGUIList {
public:
    // The last element is the one at count - 1; the grid test leaves this at 0 because it reads no
    // list length.
    int32_t count = 0;
    void SetItems(std::span<const Engine::Any>) override {}
    Corvel::Forms::Lists::GUIListElements GetCurrentElements() const override {
        return Corvel::Forms::Lists::GUIListElements(*this);
    }

protected:
    int32_t ElementCount() const override { return count; }
    // Index views are expected to work from the count and the item's own index, so a view that
    // asked for an element would fail its test here.
    const Corvel::Forms::Lists::IGUIListElement& ElementAt(int32_t) const override {
        throw Engine::InvalidOperationException("no elements");
    }
};

// Shared ground for the view tests; the base class supplies the player, whose device info holds
// the screen size, and the item files that the aspect ratio test writes.
class GameViewsTest : public TestSupport::ItemDataTest {
protected:
    template <typename T>
    T& View(const std::string& name) {
        // The node gets no parent, so a view made here has no form or widget root above it unless
        // the test attaches one.
        return SceneNode::Create(name).AddComponent<T>();
    }
    static Probe& Watch(Engine::Object& source) { return Probe::Watch(source); }
    void SetScreen(int32_t width, int32_t height) {
        // Only the stored size changes here; a test that needs the resize event invokes it itself.
        Engine::DeviceInfo& device = player.context().device().info();
        device.screenWidth = width;
        device.screenHeight = height;
    }
    static Corvel::Forms::GUIFormArgArrayPtr Args() { return std::make_shared<Corvel::Forms::GUIFormArgArray>(); }
};

// With limits 0 to 3 the value goes 1, 2, 3 and then stays, and a refused step sends no
// notification. With loop set, a step past one limit lands on the other and does notify.
TEST_F(GameViewsTest, IntStateStepsWithinItsLimitsAndLoopsOnlyWhenAsked) {
    auto& state = View<Brolt::GUIViewIntState>("State");
    state.maxValue = 3;
    state.Show();
    Probe& probe = Watch(state);
    std::vector<int32_t> seen;
    for (int32_t i = 0; i < 4; ++i) {
        state.IncreaseValue();
        seen.push_back(state.currentValue());
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 3}));
    EXPECT_EQ(probe.updates, 3) << "the refused fourth step tells no one";
    EXPECT_FALSE(state.canIncrease());
    EXPECT_TRUE(state.canDecrease());
    // canIncrease was false at 3, yet with loop on the step is taken and goes round to the
    // minimum, 0.
    state.loop = true;
    state.IncreaseValue();
    EXPECT_EQ(state.currentValue(), 0);
    EXPECT_EQ(probe.updates, 4);

    // Decreasing mirrors it: refused at the minimum, then round to the maximum.
    state.loop = false;
    state.DecreaseValue();
    EXPECT_EQ(state.currentValue(), 0);
    EXPECT_EQ(probe.updates, 4);
    // Two notifications follow, one for going round from 0 to 3 and one for the plain step from 3
    // to 2, which brings the count from 4 to 6.
    state.loop = true;
    state.DecreaseValue();
    EXPECT_EQ(state.currentValue(), 3);
    state.DecreaseValue();
    EXPECT_EQ(state.currentValue(), 2);
    EXPECT_EQ(probe.updates, 6);
}

TEST_F(GameViewsTest, IntStateStartsAtZeroAndItsJumpsNotify) {
    auto& state = View<Brolt::GUIViewIntState>("State");
    state.minValue = -2;
    state.maxValue = 5;
    state.defaultValue = 2;
    // defaultValue is 2 but is not applied at the start; ResetValue is what brings it in.
    EXPECT_EQ(state.currentValue(), 0);
    state.Show();
    EXPECT_EQ(state.currentValue(), 0) << "showing does not reset";
    Probe& probe = Watch(state);
    state.ToMaxValue();
    EXPECT_EQ(state.currentValue(), 5);
    state.Hide();
    state.Show();
    EXPECT_EQ(state.currentValue(), 5);
    // Clears what the jump to the maximum and the second showing may have added, so the final 3
    // stands for ResetValue, ToMinValue and set_currentValue alone.
    probe.updates = 0;
    state.ResetValue();
    EXPECT_EQ(state.currentValue(), 2);
    state.ToMinValue();
    EXPECT_EQ(state.currentValue(), -2);
    state.set_currentValue(4);
    EXPECT_EQ(probe.updates, 3);
}

// The index is split by the line length: the remainder is the place in the line and the quotient
// is the line. Horizontal lines are rows and vertical lines are columns, so the two results swap
// with the arrangement.
TEST_F(GameViewsTest, GridIndexFollowsTheGridsArrangementAndLineLength) {
    using Arrangement = Corvel::GUIListGrid::Arrangement;
    auto& grid = View<Corvel::GUIListGrid>("Grid");
    PlainList plain;
    SceneNode& item = SceneNode::Create("Item");
    auto& form = item.AddComponent<Corvel::Forms::Lists::GUIListItemForm>();
    auto& view = item.AddComponent<Brolt::GuiViewListItemGridIndex>();
    struct Case {
        const char* what;
        bool isGrid;
        Arrangement arrangement;
        int32_t maxPerLine;
        int32_t index;
        int32_t col;
        int32_t row;
    };
    // Index 7 with 3 per line gives remainder 1 and quotient 2, so column 1, row 2 when horizontal
    // and column 2, row 1 when vertical. A maxPerLine of 0 means a single unbroken line, which
    // must not be used as a divisor. A list that is not a grid counts as one row, whatever the
    // arrangement in its case says.
    const Case cases[] = {
        {"horizontal", true, Arrangement::Horizontal, 3, 7, 1, 2},
        {"vertical", true, Arrangement::Vertical, 3, 7, 2, 1},
        {"horizontal, one line", true, Arrangement::Horizontal, 0, 7, 7, 0},
        {"vertical, one line", true, Arrangement::Vertical, 0, 7, 0, 7},
        {"first cell", true, Arrangement::Horizontal, 3, 0, 0, 0},
        {"not a grid", false, Arrangement::Vertical, 3, 7, 7, 0},
    };
    for (const Case& c : cases) {
        grid.arrangement = c.arrangement;
        grid.maxPerLine = c.maxPerLine;
        // The two pointers have different types, so one is cast to the shared base to give the
        // conditional a common type.
        form.list = c.isGrid ? static_cast<Corvel::Forms::Lists::IGUIList*>(&grid) : &plain;
        form.set_index(c.index);
        // The view takes its index at the reposition, so the list and index have to be set before
        // this call.
        form.OnReposition();
        EXPECT_EQ(view.colIndex(), c.col) << c.what;
        EXPECT_EQ(view.rowIndex(), c.row) << c.what;
        // Parity is that of the zero-based number, so the first column and the first row count as
        // even.
        EXPECT_EQ(view.colIndexEven(), c.col % 2 == 0) << c.what;
        EXPECT_EQ(view.rowIndexEven(), c.row % 2 == 0) << c.what;
        EXPECT_EQ(view.index(), c.index) << c.what;
    }
}

// The view keeps a copy of the form's index and refreshes it when the form is repositioned, with
// one notification each time. Once disabled it keeps the last copy.
TEST_F(GameViewsTest, ListItemIndexRefreshesAtEachRepositionWhileEnabled) {
    PlainList list;
    list.count = 5;
    SceneNode& item = SceneNode::Create("Item");
    auto& form = item.AddComponent<Corvel::Forms::Lists::GUIListItemForm>();
    form.list = &list;
    auto& view = item.AddComponent<Brolt::GUIViewListItemIndex>();
    view.Show();
    Probe& probe = Watch(view);

    form.set_index(4);
    EXPECT_EQ(view.index(), 0) << "read at the reposition, not before";
    form.OnReposition();
    EXPECT_EQ(view.index(), 4);
    // mathIndex counts from one: index 4 of 5 elements reads as 5, and it is the last because 4 is
    // count - 1.
    EXPECT_EQ(view.mathIndex(), 5);
    EXPECT_TRUE(view.isLastElement());
    EXPECT_FALSE(view.isFirstElement());
    EXPECT_EQ(probe.updates, 1);

    form.set_index(0);
    form.OnReposition();
    EXPECT_TRUE(view.isFirstElement());
    EXPECT_FALSE(view.isLastElement());
    EXPECT_EQ(probe.updates, 2);

    view.set_enabled(false);
    form.set_index(3);
    form.OnReposition();
    // The form is at 3 now, but the view still holds the 0 it read at the last reposition before
    // it was disabled.
    EXPECT_EQ(view.index(), 0);
    EXPECT_EQ(probe.updates, 2);
}

TEST_F(GameViewsTest, AspectRatioAgainstTheBuildsLimits) {
    WriteItem("Items/Build", "Corvel.Brolt.BuildInfo,Corvel.Brolt", "Build");
    WriteLoader(R"([{"name": "Build", "path": "Items/Build", "guid": "b1"}])");
    // Drops the items known so far, so that the lookup below works from the loader just written.
    Corvel::DB::DBList::Clear();
    const Ref<Brolt::BuildInfo> build = Corvel::DB::DBList::GetItem<Brolt::BuildInfo>("Build");
    ASSERT_TRUE(build);
    auto& app = View<Brolt::App>("App");
    // The view is given no build of its own; it finds the limits through the application.
    app.set_buildInfo(build);
    auto& view = View<Brolt::GUIViewAspectRatio>("Aspect");
    struct Case {
        int32_t width;
        int32_t height;
        float min;
        float max;
        bool increase;
        bool decrease;
    };
    // A limit of 0 means no limit on that side. 1024 by 768 is about 1.33, so a minimum of 1.5
    // asks for an increase and a maximum of 1.2 for a decrease. 1920 by 1080 is about 1.78 and
    // lies between 1.5 and 2, while 3000 by 1000 is 3 and exceeds 2.
    const Case cases[] = {
        {1024, 768, 0.0f, 0.0f, false, false}, {1024, 768, 1.5f, 0.0f, true, false},
        {1024, 768, 0.0f, 1.2f, false, true},  {1920, 1080, 1.5f, 2.0f, false, false},
        {3000, 1000, 1.5f, 2.0f, false, true},
    };
    for (const Case& c : cases) {
        SetScreen(c.width, c.height);
        // The limits are changed on the shared item after the view was made, so the view has to
        // read them at each call and not keep copies.
        build->minAspectRatio = c.min;
        build->maxAspectRatio = c.max;
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_FLOAT_EQ(view.currentAspectRatio(), static_cast<float>(c.width) / static_cast<float>(c.height)) << what;
        EXPECT_FLOAT_EQ(view.minAspectRatio(), c.min);
        EXPECT_EQ(view.shouldIncrease(), c.increase) << what;
        EXPECT_EQ(view.shouldDecrease(), c.decrease) << what;
        EXPECT_EQ(view.shouldResize(), c.increase || c.decrease) << what;
    }
    // A height of 0 gives a ratio of 0; plain float division would give infinity.
    SetScreen(1024, 0);
    EXPECT_EQ(view.currentAspectRatio(), 0.0f);

    // Without an application there are no limits.
    Brolt::App::Reset();
    // The same view found limits a moment ago, so the build is looked up at each call and its
    // absence is an ordinary case, not an error.
    EXPECT_FALSE(view.buildInfo());
    EXPECT_FALSE(view.shouldResize());

    Probe& probe = Watch(view);
    // The view passes the root's resize event on as its own notification, and stops doing so once
    // it is disabled.
    Engine::WidgetRoot::onScreenResize.Invoke();
    EXPECT_EQ(probe.updates, 1);
    view.set_enabled(false);
    Engine::WidgetRoot::onScreenResize.Invoke();
    EXPECT_EQ(probe.updates, 1);
}

// A drag view under a widget root that scales by 2. It answers for its own node and for `listed`,
// which is in dragObjects; `other` is a node it must ignore.
class DragTest : public GameViewsTest {
protected:
    void SetUp() override {
        GameViewsTest::SetUp();
        SetScreen(1280, 720);
        auto& root = View<Engine::WidgetRoot>("Root");
        root.set_scalingStyle(Engine::WidgetRoot::Scaling::Constrained);
        // A fixed height of 1440 on a 720 pixel screen gives 1440 / 720 = 2 units for each screen
        // pixel, the factor behind the doubled scroll values in the drag tests.
        root.set_manualHeight(1440);
        ASSERT_FLOAT_EQ(root.pixelSizeAdjustment(), 2.0f);
        SceneNode& node = SceneNode::Create("Drag");
        // The view takes its adjustment from a root above it, so the node has to hang below this
        // one.
        node.transform().SetParent(&root.transform(), false);
        drag = &node.AddComponent<Brolt::GUIViewDrag>();
        other = &SceneNode::Create("Other");
        listed = &SceneNode::Create("Listed");
        drag->dragObjects.push_back(Ref<SceneNode>(listed));
        drag->Show();
        // Watched last, so that the count starts at 0 with the view already shown.
        probe = &Watch(*drag);
    }

    // These point at objects that live in the scene; the fixture does not delete them.
    Brolt::GUIViewDrag* drag = nullptr;
    SceneNode* other = nullptr;
    SceneNode* listed = nullptr;
    Probe* probe = nullptr;
};

// Scroll grows by the drag delta times the root's adjustment times the speed, axis by axis. The
// start, the two moves and the end each notify once, which makes the 4 at the end; events for
// `other` add nothing.
TEST_F(DragTest, DragsOfItsNodesScrollByTheRootsAdjustment) {
    Engine::WidgetCamera::onDragStart.Invoke(other);
    Engine::WidgetCamera::onDrag.Invoke(other, Vector2(10, 10));
    EXPECT_FALSE(drag->dragging());
    EXPECT_EQ(drag->scroll(), Vector2());
    EXPECT_EQ(probe->updates, 0);

    Engine::WidgetCamera::onDragStart.Invoke(&drag->sceneNode());
    EXPECT_TRUE(drag->dragging());
    Engine::WidgetCamera::onDrag.Invoke(&drag->sceneNode(), Vector2(10, 0));
    EXPECT_EQ(drag->scroll(), Vector2(20, 0));
    // A new speed applies to later moves only. The next delta of 10 gives 10 * 2 * -0.5 = -10 on
    // y, while the 20 already gathered on x stays.
    drag->speed = Vector2(1, -0.5f);
    Engine::WidgetCamera::onDrag.Invoke(listed, Vector2(0, 10));
    EXPECT_EQ(drag->scroll(), Vector2(20, -10));
    EXPECT_EQ(drag->scrollVector3(), Vector3(20, -10, 0));
    // For rotation the axes are swapped: vertical scroll turns about x and horizontal scroll about
    // y.
    EXPECT_EQ(drag->rotationScrollVector3(), Vector3(-10, 20, 0));
    // The drag began on the view's own node and ends on a listed one; an end on either of them
    // finishes it.
    Engine::WidgetCamera::onDragEnd.Invoke(listed);
    EXPECT_FALSE(drag->dragging());
    EXPECT_EQ(probe->updates, 4);
}

TEST_F(DragTest, SettersStoreQuietlyAndResetNotifies) {
    drag->set_scroll(Vector2(1, 2));
    drag->set_scrollX(5);
    drag->set_scrollY(6);
    EXPECT_EQ(drag->scroll(), Vector2(5, 6));
    // Only x and y are kept; the 9 has no place in a two-axis scroll.
    drag->set_scrollVector3(Vector3(7, 8, 9));
    EXPECT_EQ(drag->scroll(), Vector2(7, 8));
    EXPECT_EQ(probe->updates, 0);
    drag->ResetScroll();
    EXPECT_EQ(drag->scroll(), Vector2());
    EXPECT_EQ(probe->updates, 1);
}

// Disabling in mid-drag clears the dragging flag although no end event arrives, and later moves no
// longer reach the scroll.
TEST_F(DragTest, DisablingEndsTheDragAndItsSubscriptions) {
    Engine::WidgetCamera::onDragStart.Invoke(&drag->sceneNode());
    ASSERT_TRUE(drag->dragging());
    drag->set_enabled(false);
    EXPECT_FALSE(drag->dragging());
    Engine::WidgetCamera::onDrag.Invoke(&drag->sceneNode(), Vector2(10, 0));
    EXPECT_EQ(drag->scroll(), Vector2());
}

TEST_F(GameViewsTest, ADragViewWithoutARootAboveItCountsScreenPixels) {
    SetScreen(1280, 720);
    auto& drag = View<Brolt::GUIViewDrag>("Loose");
    drag.Show();
    // The delta arrives unscaled because no root supplies a factor. No drag start came before it
    // either: a move on the view's node scrolls without one.
    Engine::WidgetCamera::onDrag.Invoke(&drag.sceneNode(), Vector2(10, -4));
    EXPECT_EQ(drag.scroll(), Vector2(10, -4));
}

// Destroys a view from inside the event it listens to. The invocation already under way must skip
// the dead view's handler and still reach the living one.
TEST_F(DragTest, AViewDestroyedByAnEarlierHandlerOfTheSameDragIsNotCalled) {
    Ref<Engine::Object> victim;
    // Added before the doomed view exists, so that it comes ahead of that view's handler. It
    // captures victim by reference because victim is filled in only later, and the test on it
    // makes a second call harmless once the node is gone.
    const auto killer = Engine::WidgetCamera::onDrag.Add([&victim](SceneNode*, Vector2) {
        if (victim) Engine::Object::DestroyImmediate(victim);
    });
    auto& doomed = SceneNode::Create("Doomed").AddComponent<Brolt::GUIViewDrag>();
    doomed.dragObjects.push_back(Ref<SceneNode>(listed));
    victim = Ref<Engine::Object>(&doomed.sceneNode());
    Engine::WidgetCamera::onDrag.Invoke(listed, Vector2(10, 0));
    // The event is static and would otherwise keep a handler that refers to this test's local.
    Engine::WidgetCamera::onDrag.Remove(killer);
    EXPECT_FALSE(victim);
    EXPECT_EQ(drag->scroll(), Vector2(20, 0)) << "the living view still follows";
}

// Notes the calls it gets from messages.
class Target : public Engine::Behaviour {
public:
    std::vector<std::string> calls;
    void Run() { calls.push_back("run"); }
};

// Confirm runs the requester's action first and raises the static event after it, while Reject
// raises only its own event. New arguments replace the old ones entirely.
TEST_F(GameViewsTest, ConfirmCallsTheActionThenTheEventAndRejectNeverCallsIt) {
    auto& view = View<Brolt::GUIViewConfirmAction>("Confirm");
    std::vector<std::string> order;
    auto args = Args();
    args->Add<>("action", [&order] { order.push_back("action"); });
    args->Add("text", Engine::Any(std::string("Sure?")));
    view.OnParams(args);
    EXPECT_EQ(view.message(), "Sure?");
    EXPECT_TRUE(view.hasMessage());
    const auto confirmed = Brolt::GUIViewConfirmAction::actionConfirmed.Add([&order] { order.push_back("confirmed"); });
    const auto rejected = Brolt::GUIViewConfirmAction::actionRejected.Add([&order] { order.push_back("rejected"); });
    // Rejecting first proves that the stored action is left alone; it is still there for the
    // Confirm that follows.
    view.Reject();
    view.Confirm();
    EXPECT_EQ(order, (std::vector<std::string>{"rejected", "action", "confirmed"}));

    // Opened again without an action or a text.
    order.clear();
    auto empty = Args();
    empty->Add("text", Engine::Any(std::string()));
    view.OnParams(empty);
    EXPECT_FALSE(view.hasMessage());
    // The first action was dropped when the new arguments came without one, so only the event is
    // recorded.
    view.Confirm();
    EXPECT_EQ(order, (std::vector<std::string>{"confirmed"}));
    // Both events are static and their handlers refer to the local order, so they must go before
    // it does.
    Brolt::GUIViewConfirmAction::actionConfirmed.Remove(confirmed);
    Brolt::GUIViewConfirmAction::actionRejected.Remove(rejected);
}

TEST_F(GameViewsTest, AConfirmedActionWhoseComponentWentCallsNothing) {
    auto& view = View<Brolt::GUIViewConfirmAction>("Confirm");
    auto& target = View<Target>("Requester");
    auto args = Args();
    // The action carries a Ref to the component and not a bare pointer, which lets it notice later
    // that the component has gone.
    args->Add<>("action", Brolt::LiveAction(Ref<Target>(&target), &Target::Run));
    view.OnParams(args);
    view.Confirm();
    // Checked before the destruction, because target is a plain reference and cannot be read
    // afterwards.
    EXPECT_EQ(target.calls.size(), 1u);
    Engine::Object::DestroyImmediate(Ref<Engine::Object>(&target.sceneNode()));
    view.Confirm();  // must not touch the destroyed requester
    // The view still holds the action; it is the action itself that does nothing once its Ref is
    // empty.
    EXPECT_TRUE(view.action() != nullptr);
}

TEST_F(GameViewsTest, ArgumentViewsReadTheirKeysAndAnnounceWhileShown) {
    auto& popup = View<Brolt::GUIViewMessagePopup>("Popup");
    popup.OnParams(Args());
    EXPECT_EQ(popup.text(), "");
    auto text = Args();
    // The key is matched without regard to case: the popup asks for its text and finds it under
    // TEXT.
    text->Add("TEXT", Engine::Any(std::string("hello")));
    popup.OnParams(text);
    EXPECT_EQ(popup.text(), "hello");
    popup.Show();
    Probe& shownPopup = Watch(popup);
    // Arguments without a text clear the old one, and since the popup is shown this also notifies.
    popup.OnParams(Args());
    EXPECT_EQ(shownPopup.updates, 1) << "a popup already up shows its new text in place";

    auto& itemArg = View<Brolt::GUIViewItemArg>("Item");
    Probe& probe = Watch(itemArg);
    int32_t announced = 0;
    itemArg.agsChanged.Add([&announced] { ++announced; });
    auto item = Args();
    item->Add("item", Engine::Any(int32_t{42}));
    // A hidden view stores the item but raises neither agsChanged nor a notification; Show then
    // sends the one notification that brings watchers up to date.
    itemArg.OnParams(item);
    EXPECT_EQ(itemArg.item().As<int32_t>(), 42) << "stored while hidden";
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(probe.updates, 0);
    itemArg.Show();
    EXPECT_EQ(probe.updates, 1);
    // An absent item replaces 42 with null, and now that the view is shown the change is announced
    // both ways.
    itemArg.OnParams(Args());
    EXPECT_TRUE(itemArg.item().IsNull());
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(probe.updates, 2);

    auto& arguments = View<Brolt::GUIViewArguments>("Arguments");
    EXPECT_TRUE(arguments.arg1().IsNull());
    auto three = Args();
    // These are read by position in the order added, whatever their keys: arg1 is index 0, so
    // GetArg(2) and arg3 give the same value.
    three->Add("a", Engine::Any(int32_t{1})).Add("b", Engine::Any(std::string("two"))).Add("c", Engine::Any(3.0f));
    arguments.OnParams(three);
    EXPECT_EQ(arguments.arg1().As<int32_t>(), 1);
    EXPECT_EQ(arguments.arg2().As<std::string>(), "two");
    EXPECT_EQ(arguments.arg3().As<float>(), 3.0f);
    EXPECT_TRUE(arguments.arg4().IsNull());
    // An index below zero or past the last argument gives null instead of throwing.
    EXPECT_TRUE(arguments.GetArg(-1).IsNull());
    EXPECT_EQ(arguments.GetArg(2).As<float>(), 3.0f);
}

// An argument of the wrong kind is treated as absent, so one bad value neither throws nor keeps
// the others from being read.
TEST_F(GameViewsTest, ATextArgumentOfAnotherKindReadsEmptyInsteadOfFailingTheOpen) {
    auto& popup = View<Brolt::GUIViewMessagePopup>("Popup");
    auto args = Args();
    args->Add("text", Engine::Any(int32_t{5}));
    EXPECT_NO_THROW(popup.OnParams(args));
    EXPECT_EQ(popup.text(), "");

    auto& confirm = View<Brolt::GUIViewConfirmAction>("Confirm");
    auto wrongAction = Args();
    // The action is a number here, so it reads as null, while the text beside it still arrives.
    wrongAction->Add("action", Engine::Any(int32_t{1})).Add("text", Engine::Any(std::string("Sure?")));
    EXPECT_NO_THROW(confirm.OnParams(wrongAction));
    EXPECT_EQ(confirm.action(), nullptr);
    EXPECT_EQ(confirm.message(), "Sure?");
}

// Counters that message lists step: each list's messages add 1 to its own counter.
class MessagesTest : public GameViewsTest {
protected:
    Brolt::GUIViewIntState& Counter(const std::string& name) {
        auto& counter = View<Brolt::GUIViewIntState>(name);
        // High enough that no step is refused, so currentValue equals the number of times the list
        // ran since it was last set.
        counter.maxValue = 1000;
        return counter;
    }
    static std::vector<Corvel::Delegates::MessageDelegate> Step(Brolt::GUIViewIntState& counter) {
        return {Corvel::Delegates::MessageDelegate::Create(Ref<Brolt::GUIViewIntState>(&counter), "IncreaseValue")};
    }
};

// Showing runs onShowRestored if a restore came before it and onShowNew otherwise; hiding runs
// onHideBack after a back and onHideStack otherwise. OnBack and OnRestore also run lists of their
// own at once.
TEST_F(MessagesTest, FrameEventsTellNewFromRestoredAndBackFromStack) {
    auto& view = View<Brolt::GUIVIewFrameEvents>("Frame");
    auto& back = Counter("back");
    auto& restore = Counter("restore");
    auto& showNew = Counter("showNew");
    auto& showRestored = Counter("showRestored");
    auto& hideBack = Counter("hideBack");
    auto& hideStack = Counter("hideStack");
    view.onBack = Step(back);
    view.onRestore = Step(restore);
    view.onShowNew = Step(showNew);
    view.onShowRestored = Step(showRestored);
    view.onHideBack = Step(hideBack);
    view.onHideStack = Step(hideStack);
    Probe& probe = Watch(view);
    struct Case {
        const char* message;
        const char* shown;
        const char* hidden;
    };
    const Case cases[] = {
        {"none", "showNew", "hideStack"}, {"restore", "showRestored", "hideStack"}, {"back", "showNew", "hideBack"}};
    for (const Case& c : cases) {
        // back and restore are left out of this reset, so their totals over the three cases can be
        // checked after the loop.
        Brolt::GUIViewIntState* all[] = {&showNew, &showRestored, &hideBack, &hideStack};
        for (auto* counter : all) counter->set_currentValue(0);
        if (std::string(c.message) == "restore") view.OnRestore();
        if (std::string(c.message) == "back") view.OnBack();
        // Set to 0 after OnRestore or OnBack, so that only the showing is counted.
        probe.updates = 0;
        view.Show();
        EXPECT_EQ(probe.updates, 1) << c.message;
        view.Hide();
        EXPECT_EQ(probe.updates, 1) << c.message << ": hiding does not notify";
        // Both marks are used up by one showing and hiding, so the next case starts as a new
        // frame.
        EXPECT_FALSE(view.restored) << c.message;
        EXPECT_FALSE(view.back) << c.message;
        for (auto* counter : all) {
            // Counters are told apart by node name, which matches the names in the table. Two of
            // them must stand at 1 and the other two at 0.
            const bool expected = counter->name() == c.shown || counter->name() == c.hidden;
            EXPECT_EQ(counter->currentValue(), expected ? 1 : 0) << c.message << " " << counter->name();
        }
    }
    EXPECT_EQ(back.currentValue(), 1);
    EXPECT_EQ(restore.currentValue(), 1);
}

TEST_F(MessagesTest, EventsRunAtShowAndHideAndQuitAsksTheEngine) {
    auto& view = View<Brolt::GUIViewEvents>("Events");
    auto& shown = Counter("shown");
    auto& hidden = Counter("hidden");
    view.onShow = Step(shown);
    view.onHide = Step(hidden);
    view.Show();
    EXPECT_EQ(shown.currentValue(), 1);
    EXPECT_EQ(hidden.currentValue(), 0);
    view.Hide();
    EXPECT_EQ(hidden.currentValue(), 1);

    auto& quit = View<Brolt::GUIViewApplicationQuit>("Quit");
    // The request is engine-wide state, so this first confirms that it was not already set.
    EXPECT_FALSE(Engine::Application::isQuitRequested());
    quit.Quit();
    EXPECT_TRUE(Engine::Application::isQuitRequested());
}

}  // namespace GameViewsTests
