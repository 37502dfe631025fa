#include "utility/scene/rect_transform_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"

namespace RectTransformUtilsTests {

using Corvel::Utils::RectTransformUtils;
using Engine::RectTransform;
using Engine::SceneNode;
using Engine::Vector2;

RectTransform& Rect(SceneNode& node) { return static_cast<RectTransform&>(node.transform()); }

// A 400 × 200 rectangle root and a rectangle child under it.
class RectTransformUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Rect(parent).set_sizeDelta({400, 200});
        child.transform().SetParent(&parent.transform(), false);
    }
    RectTransform& node() { return Rect(child); }

    Engine::TestPlayer player;
    SceneNode& parent = SceneNode::CreateRect("Parent");
    SceneNode& child = SceneNode::CreateRect("Child");
};

void ExpectVector(const Vector2& actual, const Vector2& expected, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

TEST_F(RectTransformUtilsTest, StretchCoversTheChosenAxisAndKeepsTheOther) {
    node().SetAll({0.2f, 0.3f}, {0.4f, 0.6f}, {7, 9}, {30, 40}, {0.25f, 0.75f});
    const Vector2 offsetMin = node().offsetMin();
    const Vector2 offsetMax = node().offsetMax();
    RectTransformUtils::Stretch(node(), true, false);
    ExpectVector(node().anchorMin(), {0, 0.3f}, "anchorMin");
    ExpectVector(node().anchorMax(), {1, 0.6f}, "anchorMax");
    ExpectVector(node().offsetMin(), {0, offsetMin.y}, "offsetMin");
    ExpectVector(node().offsetMax(), {0, offsetMax.y}, "offsetMax");
    ExpectVector(node().anchoredPosition(), {0, 9}, "anchoredPosition");
    EXPECT_FLOAT_EQ(node().rect().width, 400);

    RectTransformUtils::Stretch(node(), true, true);
    std::vector<Engine::Vector3> corners, parentCorners;
    node().GetWorldCorners(corners);
    Rect(parent).GetWorldCorners(parentCorners);
    ASSERT_EQ(corners.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(corners[i].x, parentCorners[i].x, 1e-3f) << i;
        EXPECT_NEAR(corners[i].y, parentCorners[i].y, 1e-3f) << i;
    }
}

TEST_F(RectTransformUtilsTest, SetAnchorsWithCurrentSizeKeepsTheCornersInAnchors) {
    node().SetAll({0, 0}, {1, 1}, {20, 10}, {-100, -50}, {0.5f, 0.5f});
    std::vector<Engine::Vector3> before, after;
    node().GetWorldCorners(before);
    RectTransformUtils::SetAnchorsWithCurrentSize(node());
    node().GetWorldCorners(after);
    ASSERT_EQ(after.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(after[i].x, before[i].x, 1e-3f) << i;
        EXPECT_NEAR(after[i].y, before[i].y, 1e-3f) << i;
    }
    ExpectVector(node().anchorMin(), {0.175f, 0.175f}, "anchorMin");
    ExpectVector(node().anchorMax(), {0.925f, 0.925f}, "anchorMax");
    ExpectVector(node().sizeDelta(), {0, 0}, "sizeDelta");
    ExpectVector(node().anchoredPosition(), {0, 0}, "anchoredPosition");

    // The anchors follow the parent's size from now on.
    Rect(parent).set_sizeDelta({800, 400});
    EXPECT_NEAR(node().rect().width, 600, 1e-3f);
}

TEST_F(RectTransformUtilsTest, SetAnchorsWithCurrentSizeLeavesANodeUnderNoRectangleOrACollapsedOne) {
    struct Case {
        const char* name;
        Vector2 parentSize;
        bool plainParent;
    };
    const Case cases[] = {{"zero width", {0, 200}, false}, {"zero height", {400, 0}, false}, {"plain", {}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneNode& holder = c.plainParent ? SceneNode::Create("Plain") : SceneNode::CreateRect("Holder");
        if (!c.plainParent) {
            Rect(holder).set_sizeDelta(c.parentSize);
        }
        SceneNode& item = SceneNode::CreateRect("Item");
        item.transform().SetParent(&holder.transform(), false);
        Rect(item).SetAll({0.1f, 0.2f}, {0.3f, 0.4f}, {5, 6}, {50, 60}, {0, 1});
        RectTransformUtils::SetAnchorsWithCurrentSize(Rect(item));
        EXPECT_EQ(Rect(item).anchorMin(), Vector2(0.1f, 0.2f));
        EXPECT_EQ(Rect(item).anchorMax(), Vector2(0.3f, 0.4f));
        EXPECT_EQ(Rect(item).anchoredPosition(), Vector2(5, 6));
        EXPECT_EQ(Rect(item).sizeDelta(), Vector2(50, 60));
        EXPECT_EQ(Rect(item).pivot(), Vector2(0, 1));
    }
}

TEST_F(RectTransformUtilsTest, SetSizeTakesTheAnchoredSizeOff) {
    node().SetAll({0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    ExpectVector(RectTransformUtils::GetAnchoredSize(node()), {200, 200}, "anchored size");
    RectTransformUtils::SetSize(node(), {300, 150});
    ExpectVector(node().sizeDelta(), {100, -50}, "sizeDelta");
    EXPECT_FLOAT_EQ(node().rect().width, 300);

    SceneNode& plain = SceneNode::Create("Plain");
    SceneNode& item = SceneNode::CreateRect("Item");
    item.transform().SetParent(&plain.transform(), false);
    Rect(item).SetAll({0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    ExpectVector(RectTransformUtils::GetAnchoredSize(Rect(item)), {0, 0}, "under a plain parent");
    RectTransformUtils::SetSize(Rect(item), {50, 20});
    ExpectVector(Rect(item).sizeDelta(), {50, 20}, "sizeDelta under a plain parent");
}

TEST_F(RectTransformUtilsTest, IsOnScreenNeedsAStrictOverlap) {
    // The parent is the screen: (−200, −100) to (200, 100) in its own space.
    node().SetAll({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {0.5f, 0.5f});
    struct Case {
        Vector2 position;
        bool onScreen;
    };
    const Case cases[] = {
        {{0, 0}, true},    {{250, 0}, false}, {{249, 0}, true},  {{-250, 0}, false},
        {{-249, 0}, true}, {{0, 150}, false}, {{0, -149}, true}, {{900, 900}, false},
    };
    for (const Case& c : cases) {
        node().set_anchoredPosition(c.position);
        EXPECT_EQ(RectTransformUtils::IsOnScreen(node(), Rect(parent)), c.onScreen)
            << c.position.x << ", " << c.position.y;
    }
}

TEST_F(RectTransformUtilsTest, GetRectChildrenSkipsPlainChildrenAndEmptiesTheResultFirst) {
    SceneNode& plain = SceneNode::Create("Plain");
    plain.transform().SetParent(&parent.transform(), false);
    SceneNode& last = SceneNode::CreateRect("Last");
    last.transform().SetParent(&parent.transform(), false);

    std::vector<RectTransform*> result{&Rect(last), &Rect(last), &Rect(last)};
    RectTransformUtils::GetRectChildren(parent.transform(), result);
    EXPECT_EQ(result, (std::vector<RectTransform*>{&node(), &Rect(last)}));

    RectTransformUtils::GetRectChildren(parent.transform(), result,
                                        [](RectTransform* t) { return t->name() == "Last"; });
    EXPECT_EQ(result, (std::vector<RectTransform*>{&Rect(last)}));
}

}  // namespace RectTransformUtilsTests
