/*
 * Checks how a RectTransform turns anchors, size delta, anchored position and pivot into a size
 * and a local position inside its parent's rectangle, and how writes to the derived values go back
 * into those fields. The tests hang children under one parent of 400 by 200 and compare with
 * numbers worked out from it. Others cover resize callbacks, building from data, cloning, and the
 * refusal of rectangle components on plain nodes.
 */
#include "engine/core/rect_transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/canvas/canvas_image.h"
#include "engine/core/behaviour.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/lang/errors.h"
#include "engine/reflect/engine_types.h"
#include "engine/resources/asset_loading.h"

namespace RectTransformTests {

using Engine::RectTransform;
using Engine::SceneNode;
using Engine::Vector2;

// The cast is unchecked, so pass only nodes whose transform is a rectangle, such as those from
// CreateRect; one from Create has a plain transform, and using the result would be undefined
// behaviour.
RectTransform& Rect(SceneNode& node) { return static_cast<RectTransform&>(node.transform()); }

// Counts the dimension callbacks its node gets.
class DimensionProbe final : public Engine::Behaviour {
public:
    int32_t calls = 0;
    // Optional and not owned: the vector must outlive the callbacks that write to it.
    std::vector<float>* widths = nullptr;

protected:
    void OnRectTransformDimensionsChange() override {
        ++calls;
        // Reads the width inside the callback, which shows whether the rectangle already had its
        // new size when the node was told.
        if (widths != nullptr) widths->push_back(static_cast<RectTransform&>(transform()).rect().width);
    }
};

// With its pivot in the centre, the 400 by 200 parent spans x from -200 to 200 and y from -100 to
// 100 in its own space. The expected positions in the tests are measured from there.
class RectTransformTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reflect::RegisterEngineTypes();
        Rect(parent).SetAll(Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(), Vector2(400, 200),
                            Vector2(0.5f, 0.5f));
    }

    Engine::TestPlayer player;
    // Members are built in declaration order, so the player exists before this node is created.
    SceneNode& parent = SceneNode::CreateRect("Parent");
};

struct PlacementCase {
    const char* name;
    // The size delta stands before the anchored position here, while SetAll takes them the other
    // way round. Keep the two orders apart when adding a case.
    Vector2 anchorMin, anchorMax, sizeDelta, anchoredPosition, pivot;
    Vector2 size, position;
};

// Size is the parent's size times the anchor span, plus the size delta: "stretched" gives 400 * 1
// - 20 = 380 by 200 * 1 - 20 = 180. Position is the anchor point plus the anchored position. Where
// the anchors are apart, the pivot picks the point between them: "left edge" has y = -100 + 0.5 *
// 200 = 0.
TEST_F(RectTransformTest, PlacesByAnchorsSizeDeltaAndPivotInTheParentRectangle) {
    const PlacementCase cases[] = {
        {"stretched", {0, 0}, {1, 1}, {-20, -20}, {0, 0}, {0.5f, 0.5f}, {380, 180}, {0, 0}},
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {10, 0}, {0.5f, 0.5f}, {100, 100}, {10, 0}},
        {"top right", {1, 1}, {1, 1}, {50, 30}, {0, 0}, {1, 1}, {50, 30}, {200, 100}},
        {"left edge", {0, 0}, {0, 1}, {40, 0}, {0, 0}, {0, 0.5f}, {40, 200}, {-200, 0}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneNode& child = SceneNode::CreateRect(c.name);
        child.transform().SetParent(&parent.transform(), false);
        RectTransform& r = Rect(child);
        r.SetAll(c.anchorMin, c.anchorMax, c.anchoredPosition, c.sizeDelta, c.pivot);
        EXPECT_FLOAT_EQ(r.rect().width, c.size.x);
        EXPECT_FLOAT_EQ(r.rect().height, c.size.y);
        EXPECT_FLOAT_EQ(r.localPosition().x, c.position.x);
        EXPECT_FLOAT_EQ(r.localPosition().y, c.position.y);
    }
    // The top-right case's own corner is the parent's.
    std::vector<Engine::Vector3> corners;
    // Each child was created with its case's name, so the lookup depends on the text in the table.
    Engine::Transform* topRight = parent.transform().Find("top right");
    ASSERT_NE(topRight, nullptr);
    static_cast<RectTransform*>(topRight)->GetWorldCorners(corners);
    std::vector<Engine::Vector3> parentCorners;
    Rect(parent).GetWorldCorners(parentCorners);
    // Corner 2 is the top right one; corner 1, used further down, is the top left.
    EXPECT_FLOAT_EQ(corners[2].x, parentCorners[2].x);
    EXPECT_FLOAT_EQ(corners[2].y, parentCorners[2].y);
}

TEST_F(RectTransformTest, OffsetsMoveOneEdgeThroughSizeDeltaAndAnchoredPosition) {
    SceneNode& child = SceneNode::CreateRect("Child");
    child.transform().SetParent(&parent.transform(), false);
    RectTransform& r = Rect(child);
    // With the pivot at 0.5 and a size delta of 20, the offsets start at -10 and 10 on both axes.
    r.SetAll(Vector2(0, 0), Vector2(1, 1), Vector2(), Vector2(20, 20), Vector2(0.5f, 0.5f));
    ASSERT_FLOAT_EQ(r.offsetMin().x, -10);
    // Moving the left offset from -10 to 0 leaves 10 - 0 = 10 as the size delta. The pivot point
    // then lies halfway between 0 and 10, which gives the anchored position of 5.
    r.set_offsetMin(Vector2(0, -10));
    EXPECT_FLOAT_EQ(r.sizeDelta().x, 10);
    EXPECT_FLOAT_EQ(r.sizeDelta().y, 20);
    EXPECT_FLOAT_EQ(r.anchoredPosition().x, 5);
    EXPECT_FLOAT_EQ(r.offsetMax().x, 10);  // the other edge stayed
    r.set_offsetMax(Vector2(0, 10));
    EXPECT_FLOAT_EQ(r.sizeDelta().x, 0);
    EXPECT_FLOAT_EQ(r.anchoredPosition().x, 0);
}

TEST_F(RectTransformTest, WithoutARectangleParentSizeIsSizeDeltaAndPositionIsAnchoredPosition) {
    SceneNode& plain = SceneNode::Create("Plain");
    SceneNode& child = SceneNode::CreateRect("Child");
    child.transform().SetParent(&plain.transform(), false);
    // Stretched anchors add nothing here, since there is no parent rectangle to take a share of:
    // the width is the bare 30, not 30 plus a parent width.
    Rect(child).SetAll(Vector2(0, 0), Vector2(1, 1), Vector2(7, 9), Vector2(30, 40), Vector2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(Rect(child).rect().width, 30);
    EXPECT_FLOAT_EQ(Rect(child).rect().height, 40);
    EXPECT_FLOAT_EQ(child.transform().localPosition().x, 7);
    EXPECT_FLOAT_EQ(child.transform().localPosition().y, 9);
}

TEST_F(RectTransformTest, ResizingTheParentPlacesTheChildrenInTheSameCallAndTellsEachNodeOnce) {
    SceneNode& child = SceneNode::CreateRect("Child");
    child.transform().SetParent(&parent.transform(), false);
    Rect(child).SetAll(Vector2(0, 0), Vector2(0.5f, 1), Vector2(), Vector2(-20, 0), Vector2(0, 0.5f));
    std::vector<float> widths;
    // The probes are added after the child has been placed, so their counts start with the resize
    // below.
    auto& parentProbe = parent.AddComponent<DimensionProbe>();
    auto& childProbe = child.AddComponent<DimensionProbe>();
    childProbe.widths = &widths;
    // The child covers half the parent's width less 20, so it goes from 180 to 600 * 0.5 - 20 =
    // 280. Its pivot is on the left edge, which moves from -200 to -300.
    Rect(parent).set_sizeDelta(Vector2(600, 200));
    EXPECT_FLOAT_EQ(Rect(child).rect().width, 280);
    EXPECT_FLOAT_EQ(child.transform().localPosition().x, -300);
    EXPECT_EQ(parentProbe.calls, 1);
    EXPECT_EQ(childProbe.calls, 1);
    EXPECT_EQ(widths, std::vector<float>{280});        // told after it was placed
    Rect(parent).set_anchoredPosition(Vector2(5, 0));  // a move is no resize
    EXPECT_EQ(parentProbe.calls, 1);
    EXPECT_EQ(childProbe.calls, 1);
}

TEST_F(RectTransformTest, WritingTheLocalPositionMovesTheAnchoredPosition) {
    SceneNode& child = SceneNode::CreateRect("Child");
    child.transform().SetParent(&parent.transform(), false);
    Rect(child).SetAll(Vector2(1, 1), Vector2(1, 1), Vector2(-10, -10), Vector2(20, 20), Vector2(0.5f, 0.5f));
    // The anchor point is the parent's top right corner, (200, 100), so the write gives an
    // anchored position of 150 - 200 = -50 and 60 - 100 = -40.
    child.transform().set_localPosition(Engine::Vector3(150, 60, 3));
    EXPECT_FLOAT_EQ(Rect(child).anchoredPosition().x, -50);
    EXPECT_FLOAT_EQ(Rect(child).anchoredPosition().y, -40);
    // A height of 300 lifts the anchor point to y = 150, and 150 - 40 = 110. The z of 3 takes no
    // part in the layout and has to survive the new placement.
    Rect(parent).set_sizeDelta(Vector2(400, 300));  // placed again, keeping what was written
    EXPECT_FLOAT_EQ(child.transform().localPosition().y, 110);
    EXPECT_FLOAT_EQ(child.transform().localPosition().z, 3);
}

TEST_F(RectTransformTest, EdgeInsetsAndSizesWithCurrentAnchors) {
    SceneNode& child = SceneNode::CreateRect("Child");
    child.transform().SetParent(&parent.transform(), false);
    RectTransform& r = Rect(child);
    r.SetInsetAndSizeFromParentEdge(Engine::RectTransformEdge::Top, 30, 50);
    r.SetInsetAndSizeFromParentEdge(Engine::RectTransformEdge::Left, 20, 100);
    std::vector<Engine::Vector3> corners;
    r.GetLocalCorners(corners);
    // Local corners are measured from the pivot, so the local position is added to express them in
    // the parent's space.
    EXPECT_FLOAT_EQ(r.localPosition().x + corners[1].x, -200 + 20);  // top left corner
    EXPECT_FLOAT_EQ(r.localPosition().y + corners[1].y, 100 - 30);
    EXPECT_FLOAT_EQ(r.rect().width, 100);
    r.set_anchorMin(Vector2(0, 0));
    r.set_anchorMax(Vector2(1, 1));
    // The anchors now span the full 400, so a width of 250 needs a size delta of 250 - 400 = -150.
    r.SetSizeWithCurrentAnchors(Engine::RectTransformAxis::Horizontal, 250);
    EXPECT_FLOAT_EQ(r.rect().width, 250);
    EXPECT_FLOAT_EQ(r.sizeDelta().x, -150);
}

TEST_F(RectTransformTest, TheKindComesFromDataAndClonesKeepKindAndFields) {
    Engine::DataFile file(R"([{"type": "x", "name": "Panel",
        "rect": {"anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 0.5}, "sizeDelta": {"x": -8, "y": 4},
                 "pivot": {"x": 0, "y": 1}},
        "children": [{"name": "Plain"}]}])");
    SceneNode& panel = Engine::NodeTreeReader::Build(file.Items()[0], "Panel");
    // The "rect" entry is what makes the transform a rectangle; the child "Plain" has none and
    // gets an ordinary transform.
    ASSERT_TRUE(panel.transform().isRect());
    EXPECT_FALSE(panel.GetChildNode(0).transform().isRect());
    EXPECT_FLOAT_EQ(Rect(panel).anchorMax().y, 0.5f);
    EXPECT_FLOAT_EQ(Rect(panel).pivot().y, 1);

    panel.transform().SetParent(&parent.transform(), false);
    SceneNode& clone = SceneNode::Instantiate(panel, &parent.transform());
    ASSERT_TRUE(clone.transform().isRect());
    EXPECT_FLOAT_EQ(Rect(clone).sizeDelta().x, -8);
    // Worked out from the new parent: 400 * 1 - 8 = 392 wide and 200 * 0.5 + 4 = 104 high.
    EXPECT_FLOAT_EQ(Rect(clone).rect().width, 392);  // placed in its new parent
    EXPECT_FLOAT_EQ(Rect(clone).rect().height, 104);

    // The key "anchor" is not one the reader knows. It throws instead of skipping the key, so a
    // misspelt field in the data cannot go unnoticed.
    Engine::DataFile bad(R"([{"type": "x", "rect": {"anchor": {"x": 0, "y": 0}}}])");
    EXPECT_THROW(Engine::NodeTreeReader::Build(bad.Items()[0], "Bad"), Engine::DataError);
}

TEST_F(RectTransformTest, ARectangleComponentOnAPlainNodeIsRefusedNamingBoth) {
    SceneNode& plain = SceneNode::Create("Plain");
    // Caught by hand because the message is checked too, for the component's type and the node's
    // name. FAIL covers the case where nothing is thrown.
    try {
        plain.AddComponent<Engine::CanvasImage>();
        FAIL() << "added";
    } catch (const Engine::InvalidOperationException& error) {
        EXPECT_NE(std::string(error.what()).find("Engine.CanvasImage"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("'Plain'"), std::string::npos) << error.what();
    }
    // The typed call throws, while the call by name returns null for the same refusal. Neither
    // leaves a component behind: the count of 1 is the transform.
    EXPECT_EQ(plain.AddComponent("Engine.CanvasImage"), nullptr);
    EXPECT_EQ(plain.componentCount(), 1);
    EXPECT_NE(parent.AddComponent("Engine.CanvasImage"), nullptr);
}

}  // namespace RectTransformTests
