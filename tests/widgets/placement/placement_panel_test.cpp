/*
 * Checks how a placement panel collects its elements, orders them and decides when to run them. A
 * typical test builds a node tree with probes and adds the panel last, since the panel collects as
 * it is added; it then calls UpdatePlacement directly or lets player.Step carry out a scheduled
 * run. The shared log shows which elements ran and in what order, while updates counts the panel's
 * own notifications. The pivot test at the end needs no scene.
 */
#include "widgets/placement/placement_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log_entry.h"
#include "widgets/placement/pivot2d.h"
#include "widgets/placement/placement_fixture.h"

namespace PlacementPanelTests {

using Corvel::Pivot2D;
using Corvel::Pivot2DUtils;
using Corvel::PlacementChildPanel;
using Corvel::PlacementPanel;
using Engine::SceneNode;
using PlacementFixtures::Probe;

class PanelTest : public PlacementFixtures::PlacementTest {
protected:
    Probe& AddProbe(SceneNode& node, const std::string& tag, int32_t priority = 0) {
        Probe& probe = node.AddComponent<Probe>();
        probe.log = &log;
        probe.tag = tag;
        probe.priority = priority;
        return probe;
    }
    // A panel on a fresh node under the root, its first run done.
    PlacementPanel& SettledPanel(SceneNode& node) {
        // Adding the panel schedules a run, which the step below uses up. The log and the counter
        // are cleared after it, so a test sees just the runs it causes itself. Probes have to be
        // in the tree before this call to be collected.
        PlacementPanel& panel = node.AddComponent<PlacementPanel>();
        panel.updated.Add([this] { ++updates; });
        player.Step();
        log.clear();
        updates = 0;
        return panel;
    }

    std::vector<std::string> log;
    int32_t updates = 0;
};

TEST_F(PanelTest, ElementsRunByPriorityThenInTheOrderMetDepthFirst) {
    SceneNode& node = Child(*rootNode, "Panel");
    AddProbe(node, "first 2", 2);
    AddProbe(Child(node, "A"), "0", 0);
    AddProbe(Child(node, "B"), "second 2", 2);
    PlacementPanel& panel = node.AddComponent<PlacementPanel>();
    // Collection has happened by the time AddComponent returns, without a step.
    ASSERT_EQ(panel.elements().size(), 3u);
    panel.UpdatePlacement();
    // "0" is met second but runs first for its lower priority. The two probes of priority 2 tie
    // and keep the order in which they were met: the panel's own node, then child B.
    EXPECT_EQ(log, (std::vector<std::string>{"0", "first 2", "second 2"}));
    for (const auto& element : panel.elements()) EXPECT_EQ(element->_rootPanel.get(), &panel);
}

TEST_F(PanelTest, ANestedPanelOwnsItsSubtreeEvenWhileInactive) {
    SceneNode& node = Child(*rootNode, "Panel");
    AddProbe(node, "outer");
    SceneNode& inner = Child(node, "Inner");
    inner.AddComponent<PlacementPanel>();
    AddProbe(Child(inner, "Deep"), "inner");
    // Deactivated before the outer panel collects, so the search has to notice a panel on an
    // inactive node and stop there.
    inner.SetActive(false);
    PlacementPanel& panel = node.AddComponent<PlacementPanel>();
    ASSERT_EQ(panel.elements().size(), 1u);
    EXPECT_EQ(static_cast<Probe*>(panel.elements()[0].get())->tag, "outer");
}

TEST_F(PanelTest, MarksInOneFrameGiveOneRunAtItsEnd) {
    SceneNode& node = Child(*rootNode, "Panel");
    AddProbe(node, "run");
    PlacementPanel& panel = SettledPanel(node);
    for (int i = 0; i < 10; ++i) panel.MarkAsChanged();
    EXPECT_TRUE(log.empty());
    player.Step();
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(updates, 1);
    // A second step without a new mark shows that the run cleared the mark.
    player.Step();
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(PanelTest, AnInactivePanelIgnoresMarksAndEnablingSchedulesARun) {
    SceneNode& node = Child(*rootNode, "Panel");
    AddProbe(node, "run");
    PlacementPanel& panel = SettledPanel(node);
    node.SetActive(false);
    panel.MarkAsChanged();
    // The mark is dropped rather than kept for later, so the run after reactivation comes from
    // enabling alone.
    EXPECT_FALSE(panel._markedAsChanged);
    player.Step();
    EXPECT_TRUE(log.empty());
    node.SetActive(true);
    player.Step();
    EXPECT_EQ(log.size(), 1u);

    // Disabling after a mark, in the same frame, cancels the run.
    log.clear();
    panel.MarkAsChanged();
    panel.set_enabled(false);
    player.Step();
    EXPECT_TRUE(log.empty());
    // The test's one panel is disabled by now, and a disabled panel is not in the static list.
    EXPECT_TRUE(PlacementPanel::panels().empty());
}

// Destroys another element of its panel when it runs.
class Destroyer : public Corvel::PlacementElement {
public:
    Engine::Ref<Corvel::PlacementElement> victim;
    void FindComponents() override {}
    // Destroys at once, in the middle of the panel's pass, so the panel's collected list is left
    // holding a dead entry.
    void UpdatePlacement() override { Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(victim.get())); }
};

TEST_F(PanelTest, AnElementDestroyedSinceCollectionIsSkipped) {
    SceneNode& node = Child(*rootNode, "Panel");
    Destroyer& destroyer = node.AddComponent<Destroyer>();
    Probe& victim = AddProbe(Child(node, "Victim"), "victim", 1);
    AddProbe(Child(node, "Last"), "last", 2);
    destroyer.victim = Engine::Ref<Corvel::PlacementElement>(&victim);
    // The destroyer already runs during the step in here, so the direct run below starts with the
    // victim gone and has to pass over it to reach "last".
    PlacementPanel& panel = SettledPanel(node);
    panel.UpdatePlacement();
    EXPECT_EQ(log, (std::vector<std::string>{"last"}));
    EXPECT_EQ(updates, 1);
}

TEST_F(PanelTest, EditorElementsAndPanelsAreLeftOutWhilePlaying) {
    SceneNode& node = Child(*rootNode, "Panel");
    // The flag is set before the panel is added, because the panel sorts out editor elements while
    // collecting.
    AddProbe(node, "editor").editor = true;
    AddProbe(node, "runtime");
    PlacementPanel& panel = node.AddComponent<PlacementPanel>();
    ASSERT_EQ(panel.elements().size(), 1u);
    EXPECT_EQ(static_cast<Probe*>(panel.elements()[0].get())->tag, "runtime");

    SceneNode& tools = Child(*rootNode, "Tools");
    AddProbe(tools, "tool");
    SceneNode& pending = Child(tools, "Pending");
    // The node is inactive while the panel is added, which leaves time to set its editor flag
    // before it is first enabled.
    pending.SetActive(false);
    PlacementPanel& editorPanel = pending.AddComponent<PlacementPanel>();
    editorPanel.editor = true;
    // The panel is expected to be destroyed during the step, so the test asks this reference
    // afterwards and no longer touches editorPanel.
    const Engine::Ref<PlacementPanel> ref(&editorPanel);
    pending.SetActive(true);
    player.Step();
    EXPECT_FALSE(ref.IsAlive());
}

TEST_F(PanelTest, AChildPanelElementRunsItsNestedPanelInsideTheOuterRun) {
    SceneNode& node = Child(*rootNode, "Panel");
    AddProbe(node, "before", 0);
    SceneNode& holder = Child(node, "Holder");
    PlacementChildPanel& link = holder.AddComponent<PlacementChildPanel>();
    // Priority 1 lies between the probes' 0 and 2, so the nested panel's output has to appear in
    // the middle of the outer run.
    link.priority = 1;
    AddProbe(holder, "after", 2);
    SceneNode& inner = Child(holder, "Inner");
    AddProbe(inner, "inner");
    inner.AddComponent<PlacementPanel>();
    PlacementPanel& panel = SettledPanel(node);
    panel.UpdatePlacement();
    EXPECT_EQ(log, (std::vector<std::string>{"before", "inner", "after"}));

    // With dynamicChild, a panel added after collection is found on the next run.
    SceneNode& lateHolder = Child(node, "LateHolder");
    PlacementChildPanel& late = lateHolder.AddComponent<PlacementChildPanel>();
    late.dynamicChild = true;
    late.priority = 3;
    // Collects again so that the new link is in the list while there is still no panel below it.
    // The one added next can then be found just by the link's own search during the run.
    panel.FindComponents();
    SceneNode& lateInner = Child(lateHolder, "LateInner");
    AddProbe(lateInner, "late");
    lateInner.AddComponent<PlacementPanel>();
    log.clear();
    // No step is made after lateInner's panel is added, so "late" can reach the log through the
    // link but not through that panel's own scheduled run.
    panel.UpdatePlacement();
    EXPECT_EQ(log, (std::vector<std::string>{"before", "inner", "after", "late"}));
}

TEST_F(PanelTest, AChildPanelElementOnItsOwnPanelsNodeWarnsOnceAndDoesNotRecurse) {
    SceneNode& node = Child(*rootNode, "Panel");
    AddProbe(node, "run");
    node.AddComponent<PlacementChildPanel>();
    PlacementPanel& panel = SettledPanel(node);
    panel.UpdatePlacement();
    panel.UpdatePlacement();
    EXPECT_EQ(log.size(), 2u);
    // The panel has run three times, once while settling and twice directly, yet the warning
    // appears once.
    EXPECT_EQ(Count(Engine::LogType::Warning, "Placement panel Root/Panel runs itself"), 1);
}

TEST_F(PanelTest, IsParentFollowsTheNearestPanelAndUpdateAllRunsOrMarksEveryEnabledPanel) {
    SceneNode& outerNode = Child(*rootNode, "Outer");
    AddProbe(outerNode, "outer");
    SceneNode& innerNode = Child(outerNode, "Inner");
    AddProbe(innerNode, "inner");
    SceneNode& leaf = Child(innerNode, "Leaf");
    PlacementPanel& inner = innerNode.AddComponent<PlacementPanel>();
    PlacementPanel& outer = SettledPanel(outerNode);
    player.Step();
    log.clear();
    inner.set_enabled(false);
    // A disabled panel still counts as the nearest one, so leaf does not pass to the outer panel.
    // A panel's own node counts as its child too, as the third check shows.
    EXPECT_TRUE(inner.IsParent(leaf));
    EXPECT_FALSE(outer.IsParent(leaf));
    EXPECT_TRUE(outer.IsParent(outerNode));

    // With true the panels run inside the call, without a step; inner is disabled and stays out.
    PlacementPanel::UpdateAll(true);
    EXPECT_EQ(log, (std::vector<std::string>{"outer"}));
    log.clear();
    inner.set_enabled(true);
    // Enabling inner schedules a run of its own, which is used up here so that it does not count
    // below.
    player.Step();
    log.clear();
    PlacementPanel::UpdateAll(false);
    EXPECT_TRUE(log.empty());
    player.Step();
    // With false the panels were just marked, and the step runs each once: one entry from outer
    // and one from inner, as no link makes the outer panel run the inner one.
    EXPECT_EQ(log.size(), 2u);
}

TEST(Pivot2DTest, OffsetsPerAxisWithRightAndTopFirst) {
    struct Case {
        Pivot2D type;
        float x;
        float y;
    };
    // An axis without a flag gives 0.5, so None equals Center and Right alone gives y 0.5. Left
    // and Right together give x 1, because right is tested first.
    const Case cases[] = {
        {Pivot2D::TopLeft, 0.0f, 1.0f},
        {Pivot2D::Right, 1.0f, 0.5f},
        {Pivot2D::None, 0.5f, 0.5f},
        {Pivot2D::Center, 0.5f, 0.5f},
        {static_cast<Pivot2D>(static_cast<int32_t>(Pivot2D::Left) | static_cast<int32_t>(Pivot2D::Right)), 1.0f, 0.5f},
        {Pivot2D::BottomRight, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const Engine::Vector2 offset = Pivot2DUtils::GetPivotOffset(c.type);
        // Exact comparison works here, since 0, 0.5 and 1 have exact float values.
        EXPECT_EQ(offset.x, c.x) << static_cast<int32_t>(c.type);
        EXPECT_EQ(offset.y, c.y) << static_cast<int32_t>(c.type);
    }
}

}  // namespace PlacementPanelTests
