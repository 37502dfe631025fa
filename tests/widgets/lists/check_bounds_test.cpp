/*
 * Checks how list items are placed against an inner and an outer frame: whether a target lies
 * inside, the closest point of the frame and the direction from there. SetUp shows the checker
 * first and fills the list last, so the views are collected at the list change; later steps
 * measure the targets and refresh the views. The last test calls the bounds calculation directly,
 * with uneven scales and a corner pivot.
 */
#include "widgets/lists/gui_view_list_items_check_bounds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/widgets/widget_sprite.h"
#include "widgets/lists/widget_lists_fixture.h"

namespace CheckBoundsTests {

using Corvel::Widgets::GUIItemViewListItemCheckBounds;
using Corvel::Widgets::GUIViewListItemsCheckBounds;
using Engine::Vector3;

// A check-bounds view that counts its refreshes (it holds an item, so each runs OnUpdateItem).
class CountingCheck : public GUIItemViewListItemCheckBounds {
public:
    int32_t updates = 0;

protected:
    void OnUpdateItem() override { ++updates; }
};

// Forms at x = 0, 100, …, each with a target 20 above it; the form of item 3 has no
// check-bounds view and that of item 4 one without a target. The inner frame is 200 × 100,
// the outer 500 × 300, both centred on the list.
class CheckBoundsTest : public WidgetListsFixtures::ScrollFixture {
protected:
    void SetUp() override {
        ScrollFixture::SetUp();
        // The early returns make the two special forms: 3 leaves before a view is added, 4 when
        // its view has an item but no target yet.
        list = &MakeList<WidgetListsFixtures::RowGrid>(*rootNode, [](Engine::SceneNode& node, const Engine::Any& item) {
            const int32_t key = item.As<std::shared_ptr<WidgetListsFixtures::Item>>()->key;
            if (key == 3) return;
            auto& view = node.AddComponent<CountingCheck>();
            view.SetItem(item);
            if (key == 4) return;
            Engine::SceneNode& target = Engine::SceneNode::Create("Target");
            target.transform().SetParent(&node.transform(), false);
            target.transform().set_localPosition(Vector3(0, 20, 0));
            view.set_target(Engine::Ref<Engine::Transform>(&target.transform()));
        });
        // Set before SetItems, so that the forms are laid out 100 apart and the expected positions
        // are 100 * index.
        list->cellWidth = 100;
        Engine::SceneNode& node = list->sceneNode();
        inner = &Sprite(node, "Inner", 200, 100);
        outer = &Sprite(node, "Outer", 500, 300);
        checker = &node.AddComponent<GUIViewListItemsCheckBounds>();
        checker->innerWidget = Engine::Ref<Engine::Widget>(inner);
        checker->outerWidget = Engine::Ref<Engine::Widget>(outer);
        checker->Show();
        list->SetItems(WidgetListsFixtures::MakeItems(5));
    }
    // Callers pass 0, 1, 2 or 4, because the form of item 3 has no view to return.
    CountingCheck* View(int32_t index) const {
        return list->currentListItems()[index]->sceneNode().GetComponent<CountingCheck>();
    }

    WidgetListsFixtures::RowGrid* list = nullptr;
    Engine::WidgetSprite* inner = nullptr;
    Engine::WidgetSprite* outer = nullptr;
    GUIViewListItemsCheckBounds* checker = nullptr;
};

TEST_F(CheckBoundsTest, EachTargetIsPlacedAgainstBothFrames) {
    player.Step();
    struct Case {
        int32_t index;
        bool inInner;
        Vector3 direction;
        Vector3 innerClosest;
    };
    // The inner frame spans x from -100 to 100 and y from -50 to 50, so the target at (200, 20) is
    // nearest to (100, 20), and the unit direction from there is (1, 0, 0). The edge counts as
    // inside, and a target inside has a zero direction.
    const Case cases[] = {
        {0, true, {0, 0, 0}, {0, 20, 0}},
        {1, true, {0, 0, 0}, {100, 20, 0}},   // on the inner frame's right edge
        {2, false, {1, 0, 0}, {100, 20, 0}},  // right of it, at its height
    };
    for (const Case& c : cases) {
        const CountingCheck& view = *View(c.index);
        EXPECT_EQ(view.targetLocalPosition(), Vector3(100.0f * static_cast<float>(c.index), 20, 0)) << c.index;
        EXPECT_EQ(view.inInnerBounds(), c.inInner) << c.index;
        EXPECT_TRUE(view.inOuterBounds()) << c.index;
        EXPECT_EQ(view.direction(), c.direction) << c.index;
        EXPECT_EQ(view.innerClosestPosition(), c.innerClosest) << c.index;
        // The outer frame reaches x = 250, so all three targets are in it, and the closest point
        // to a target inside is the target itself.
        EXPECT_EQ(view.outerClosestPosition(), view.targetLocalPosition()) << c.index;
    }
}

TEST_F(CheckBoundsTest, FormsWithoutAViewOrATargetAreSkippedAndViewsRefreshOncePerFrame) {
    EXPECT_EQ(checker->_items.size(), 4u);  // the form of item 3 has no view
    // Baselines, so that refreshes during set-up do not affect the counts below.
    const int32_t before = View(0)->updates;
    const int32_t idle = View(4)->updates;
    player.Frames(3);
    EXPECT_EQ(View(0)->updates, before + 3);
    // View 4 is among the four collected, but without a target it gets neither a refresh nor a
    // direction.
    EXPECT_EQ(View(4)->updates, idle);
    EXPECT_EQ(View(4)->direction(), Vector3());
}

TEST_F(CheckBoundsTest, TheItemsAreFoundAgainAtEveryListChange) {
    list->SetItems(WidgetListsFixtures::MakeItems(2));
    EXPECT_EQ(checker->_items.size(), 2u);
    list->SetItems(WidgetListsFixtures::MakeItems(4));
    // Of these four forms, the one of item 3 has no view, which leaves 3.
    EXPECT_EQ(checker->_items.size(), 3u);
    // Hidden, the check does nothing.
    checker->Hide();
    // Read after Hide, so a refresh caused by hiding would not disturb the comparison.
    const int32_t before = View(0)->updates;
    player.Step();
    EXPECT_EQ(View(0)->updates, before);
}

TEST(CheckBoundsFrameTest, TheBoxIsCentredOnTheWidgetAndScaledAgainstTheReference) {
    Engine::TestPlayer player;
    Engine::SceneNode& reference = Engine::SceneNode::Create("Reference");
    // Sizes are divided by the reference's scale, so the 0 on y tests a zero divisor.
    reference.transform().set_localScale(Vector3(2, 0, 1));
    Engine::SceneNode& frameNode = Engine::SceneNode::Create("Frame");
    frameNode.transform().set_localScale(Vector3(4, 3, 1));
    frameNode.transform().set_localPosition(Vector3(10, 0, 0));
    auto& frame = frameNode.AddComponent<Engine::WidgetSprite>();
    frame.set_width(100);
    frame.set_height(40);
    frame.set_pivot(Engine::Widget::Pivot::BottomLeft);
    const Engine::Bounds box = GUIViewListItemsCheckBounds::CalculateWidgetBounds(reference.transform(), frame);
    // The frame's position is scaled too: 10 / 2 = 5. The bottom-left pivot does not count, or the
    // centre would lie half a box further right, at 105.
    EXPECT_EQ(box.center.x, 5.0f);
    // The width is 100 * 4 / 2 = 200.
    EXPECT_EQ(box.size(), Vector3(200, 0, 0));  // no scale on y in the reference: 0
}

}  // namespace CheckBoundsTests
