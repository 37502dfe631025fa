/*
 * Runs the canvas layout system over real scene nodes and checks which passes run, in what order
 * and in which frame. Recording components write a line to a log held by the fixture, and the
 * tests compare that log with a sequence or count its entries. Changes to the hierarchy or to
 * properties only mark rectangles; the player's Step turns the marks into passes. Several tests
 * therefore step once and clear the log before the change they measure. Two tests look at the
 * placement arithmetic instead and call the group's helpers directly.
 */
#include "engine/canvas/canvas_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/canvas/canvas_layout_group.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_cloner.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/reflect/engine_types.h"

namespace CanvasLayoutTests {

using Engine::CanvasAlignment;
using Engine::CanvasLayout;
using Engine::RectTransform;
using Engine::SceneNode;
using Engine::Vector2;

// The cast is unchecked, so the node must hold a RectTransform, as those from
// SceneNode::CreateRect do. A node from SceneNode::Create must not be passed here.
RectTransform& Rect(SceneNode& node) { return static_cast<RectTransform&>(node.transform()); }

// Logs each pass it gets; may mark itself during its last one.
class RecordingGroup final : public Engine::CanvasLayoutGroup {
public:
    std::string label;
    // Borrowed from the fixture. Note skips a null log, so a group can run before it has been
    // given one.
    std::vector<std::string>* log = nullptr;
    bool markInPass = false;

    // Goes through SetProperty, which marks the group only when the value differs from the stored
    // one.
    void set_spacing(int32_t value) { SetProperty(spacing_, value); }
    using CanvasLayoutGroup::PlaceChildAlongAxis;
    using CanvasLayoutGroup::StartOffset;

    void CalculateSizesHorizontal() override { Note("sizes x"); }
    void CalculateSizesVertical() override { Note("sizes y"); }
    void PlaceHorizontal() override { Note("place x"); }
    void PlaceVertical() override {
        Note("place y");
        // This is the last of the four passes, so the group's sizes for this rebuild are already
        // taken and the mark has to wait for another one.
        if (markInPass) SetDirty();
    }

private:
    // Entries have the form "label pass", such as "child sizes x". The tests match these strings
    // exactly, so a change here must be made there too.
    void Note(const char* pass) {
        if (log != nullptr) log->push_back(label + " " + pass);
    }
    int32_t spacing_ = 0;
};

// Takes part in placement but has no size passes, which shows where a self controller runs beside
// a group on the same node. It writes to the log without a null check, so the log must be set
// before the first Step.
class RecordingFitter final : public Engine::CanvasBehaviour, public Engine::ICanvasLayoutSelfController {
public:
    std::vector<std::string>* log = nullptr;
    void PlaceHorizontal() override { log->push_back("fitter place x"); }
    void PlaceVertical() override { log->push_back("fitter place y"); }

protected:
    bool RequiresRectTransform() const override { return true; }
};

class CanvasLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reflect::RegisterEngineTypes();
        // With the pivot at the centre, the local rectangle runs from -200 to 200 across and from
        // -100 to 100 up. The placement test counts from those edges.
        Rect(parent).SetAll(Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(), Vector2(400, 200),
                            Vector2(0.5f, 0.5f));
    }

    SceneNode& Child(const char* name, SceneNode& under) {
        SceneNode& node = SceneNode::CreateRect(name);
        node.transform().SetParent(&under.transform(), false);
        return node;
    }

    RecordingGroup& Group(SceneNode& node, const char* label) {
        auto& group = node.AddComponent<RecordingGroup>();
        group.label = label;
        group.log = &log;
        return group;
    }

    // Counts whole entries that are equal to the text, not those that merely contain it.
    int32_t Count(const std::string& entry) const {
        return static_cast<int32_t>(std::count(log.begin(), log.end(), entry));
    }

    // Members are built in this order and before SetUp, so the player already exists when the
    // parent node is created.
    Engine::TestPlayer player;
    SceneNode& parent = SceneNode::CreateRect("Parent");
    std::vector<std::string> log;
};

// Sizes go from child to parent, so a parent can use what its children ask for; placement goes
// from parent to child, so a child sees the room it was given. Both size axes finish before
// placement starts, and x is placed through the whole tree before y.
TEST_F(CanvasLayoutTest, PassesRunSizesUpThenPlacementDownEachAxisInTurn) {
    Group(parent, "parent");
    parent.AddComponent<RecordingFitter>().log = &log;
    Group(Child("Child", parent), "child");
    player.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"child sizes x", "parent sizes x", "child sizes y", "parent sizes y",
                                             "parent place x", "fitter place x", "child place x", "parent place y",
                                             "fitter place y", "child place y"}));
}

TEST_F(CanvasLayoutTest, MarksGatherIntoOneRebuildAFrameAndRebuildNowRunsAtOnce) {
    Group(parent, "parent");
    SceneNode& child = Child("Child", parent);
    player.Step();
    // Drops the passes caused by building the scene, so that the counts below belong to the marks
    // alone.
    log.clear();
    for (int32_t i = 0; i < 10; ++i) CanvasLayout::MarkForRebuild(Rect(child));  // reaches the parent's group
    // Marking just queues the work; no pass runs before the next Step.
    EXPECT_TRUE(log.empty());
    player.Step();
    EXPECT_EQ(Count("parent sizes x"), 1);
    EXPECT_EQ(Count("parent place y"), 1);
    player.Step();
    EXPECT_EQ(Count("parent sizes x"), 1);  // nothing marked since

    log.clear();
    CanvasLayout::RebuildNow(Rect(parent));
    // One group gives four entries, two for sizes and two for placement. They are there without a
    // Step, and the bare child adds none.
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(CanvasLayoutTest, AGroupThatMarksItselfInItsPassRunsAgainInTheNextFrame) {
    RecordingGroup& group = Group(parent, "parent");
    group.markInPass = true;
    player.Step();
    EXPECT_EQ(Count("parent sizes x"), 1);
    player.Step();
    EXPECT_EQ(Count("parent sizes x"), 2);
    // The second frame's pass has marked the group once more, so a third run is still due. That
    // one no longer marks, and the fourth Step adds nothing: the count ends at 3.
    group.markInPass = false;
    player.Step();
    player.Step();
    EXPECT_EQ(Count("parent sizes x"), 3);
}

TEST_F(CanvasLayoutTest, LayoutChildrenLeaveOutInactiveAndIgnoredOnesAndChangesMark) {
    RecordingGroup& group = Group(parent, "parent");
    SceneNode& a = Child("A", parent);
    Child("B", parent).SetActive(false);
    Child("C", parent).AddComponent<Engine::CanvasLayoutElement>().set_ignoreLayout(true);
    SceneNode& d = Child("D", parent);
    SceneNode::Create("Plain").transform().SetParent(&parent.transform(), false);
    const std::vector<RectTransform*>& children = group.layoutChildren();
    // Of five children, A and D remain: B is inactive, C asks to be ignored, and Plain has no
    // RectTransform. They keep sibling order.
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0], &Rect(a));
    EXPECT_EQ(children[1], &Rect(d));
    player.Step();

    // Activating, re-ordering or resizing a child, or resizing the group's rectangle, marks.
    const std::vector<std::function<void()>> changes = {
        [&] { a.SetActive(false); },
        [&] { d.transform().SetAsFirstSibling(); },
        [&] { Rect(parent).set_sizeDelta(Vector2(300, 200)); },
        [&] { Child("E", parent); },
    };
    // The changes build on one another: A is already inactive when D moves to the front. Each must
    // cause exactly one rebuild, and the Step in every round leaves no mark over for the next.
    for (size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        log.clear();
        changes[i]();
        player.Step();
        EXPECT_EQ(Count("parent sizes x"), 1);
    }
}

TEST_F(CanvasLayoutTest, SetPropertyMarksOnlyOnAChange) {
    RecordingGroup& group = Group(parent, "parent");
    player.Step();
    log.clear();
    // Zero and UpperLeft are the values the group already has, so neither call may mark it.
    group.set_spacing(0);
    group.set_childAlignment(CanvasAlignment::UpperLeft);
    player.Step();
    EXPECT_TRUE(log.empty());
    group.set_spacing(5);
    player.Step();
    EXPECT_EQ(Count("parent sizes x"), 1);
}

TEST_F(CanvasLayoutTest, PlaceChildAlongAxisAnchorsTopLeftAndRecordsWhatItDrives) {
    RecordingGroup& group = Group(parent, "parent");
    SceneNode& child = Child("Child", parent);
    group.PlaceChildAlongAxis(Rect(child), 0, 20, 100);
    group.PlaceChildAlongAxis(Rect(child), 1, 30, 50);
    const RectTransform& r = Rect(child);
    // The y axis points up, so the anchor (0, 1) is the parent's top left corner.
    EXPECT_EQ(r.anchorMin(), Vector2(0, 1));
    EXPECT_EQ(r.anchorMax(), Vector2(0, 1));
    // Adding the rectangle's own edge to the pivot position gives the child's edge in the parent's
    // space. Left is -200 + 20 = -180 and top is 100 - 30 = 70: axis 1 counts downwards from the
    // top.
    EXPECT_FLOAT_EQ(r.localPosition().x + r.rect().xMin(), -200 + 20);
    EXPECT_FLOAT_EQ(r.localPosition().y + r.rect().yMax(), 100 - 30);
    EXPECT_FLOAT_EQ(r.rect().width, 100);
    EXPECT_FLOAT_EQ(r.rect().height, 50);
    using P = Engine::CanvasDrivenProperty;
    const P driven = group.tracker().PropertiesOf(r);
    for (const P p : {P::AnchorMinX, P::AnchorMinY, P::AnchorMaxX, P::AnchorMaxY, P::AnchoredPositionX,
                      P::AnchoredPositionY, P::SizeDeltaX, P::SizeDeltaY}) {
        EXPECT_TRUE(Engine::Has(driven, p)) << static_cast<uint32_t>(p);
    }
    // Without this, an empty tracker would let the loop below pass with nothing checked.
    ASSERT_FALSE(group.tracker().entries().empty());
    for (const auto& entry : group.tracker().entries()) {
        EXPECT_EQ(entry.driverId, group.GetInstanceID());
        EXPECT_EQ(entry.rectId, r.GetInstanceID());
    }
    // RecordingGroup's placement passes position no child, so nothing replaces the cleared
    // entries.
    player.Step();  // a pass records afresh
    EXPECT_TRUE(group.tracker().entries().empty());
}

TEST_F(CanvasLayoutTest, StartOffsetSharesTheFreeSpaceByAlignment) {
    RecordingGroup& group = Group(parent, "parent");
    Rect(parent).set_sizeDelta(Vector2(300, 300));
    group.set_padding({10, 10, 10, 10});
    // Free space is 300 - 10 - 10 - 100 = 180. Its share in front is 0, 90 or 180, and the leading
    // padding of 10 comes on top.
    const float expected[3] = {10, 100, 190};
    for (int32_t a = 0; a < 9; ++a) {
        SCOPED_TRACE(a);
        group.set_childAlignment(static_cast<CanvasAlignment>(a));
        // The enum counts row by row: the remainder by 3 is the column, the quotient the row.
        // Value 5 is column 2 and row 1, so 190 across and 100 down.
        EXPECT_FLOAT_EQ(group.StartOffset(0, 100), expected[a % 3]);
        EXPECT_FLOAT_EQ(group.StartOffset(1, 100), expected[a / 3]);
    }
    // Uneven padding shows which sides count as leading: 20 on the left and 5 at the top. The free
    // space is 180 across and 195 down, and LowerRight puts the whole of it in front.
    group.set_padding({20, 0, 5, 0});
    group.set_childAlignment(CanvasAlignment::LowerRight);
    EXPECT_FLOAT_EQ(group.StartOffset(0, 100), 20 + 180);
    EXPECT_FLOAT_EQ(group.StartOffset(1, 100), 5 + 195);
}

// The passes walk only the children that hold more than a transform; a child group is
// reached however it came under the parent.
TEST_F(CanvasLayoutTest, AChildGroupIsLaidOutHoweverItCameUnderTheParent) {
    Group(parent, "parent");
    // Together with "Bare after" below, this puts children without any component on both sides of
    // the arriving group.
    Child("Bare before", parent);
    SceneNode& away = SceneNode::CreateRect("Away");
    const std::vector<std::pair<const char*, std::function<void()>>> arrivals = {
        {"a group added to a child", [&] { Group(Child("Child", parent), "child"); }},
        {"a child with a group parented in",
         [&] {
             SceneNode& node = SceneNode::CreateRect("Child");
             Group(node, "child");
             node.transform().SetParent(&parent.transform(), false);
         }},
        {"a child with a group moved away and back",
         [&] {
             SceneNode& node = Child("Child", parent);
             Group(node, "child");
             node.transform().SetParent(&away.transform(), false);
             node.transform().SetParent(&parent.transform(), false);
         }},
        {"a clone of a node with a group placed under",
         [&] {
             SceneNode& source = SceneNode::CreateRect("Source");
             // The label differs from "child", so an entry from the source could not pass for one
             // from its copy.
             Group(source, "source");
             SceneNode& copy = Engine::Object::Instantiate(source, &parent.transform());
             RecordingGroup* group = copy.GetComponent<RecordingGroup>();
             // A failed ASSERT leaves just this lambda. The outer test goes on, and its own checks
             // then find no child entries.
             ASSERT_NE(group, nullptr);
             group->label = "child";
             group->log = &log;
             Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&source));
         }},
    };
    for (const auto& [what, arrive] : arrivals) {
        SCOPED_TRACE(what);
        // Counting down keeps the remaining indices valid while children are destroyed.
        for (int32_t i = parent.childCount() - 1; i >= 1; --i) {  // keeps the bare first child
            Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&parent.GetChildNode(i)));
        }
        Child("Bare after", parent);
        player.Step();
        log.clear();
        arrive();
        player.Step();
        // The parent's rebuild reached it: its sizes just before the parent's, its
        // placement just after (a node with a group of its own may also run as a root).
        const auto sized = std::find(log.begin(), log.end(), "parent sizes x");
        ASSERT_NE(sized, log.end());
        // Makes sure there is an entry in front before sized - 1 is read; the check on placed + 1
        // below does the same at the other end.
        ASSERT_NE(sized, log.begin());
        EXPECT_EQ(*(sized - 1), "child sizes x");
        const auto placed = std::find(log.begin(), log.end(), "parent place y");
        ASSERT_NE(placed, log.end());
        ASSERT_NE(placed + 1, log.end());
        EXPECT_EQ(*(placed + 1), "child place y");
    }
}

}  // namespace CanvasLayoutTests
