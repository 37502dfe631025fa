/*
 * Runs the fitters on small trees of rect nodes and compares the results with sizes worked out by
 * hand. A test sizes the parent, adds a fitter to a child and sets its fields. Because the fields
 * are set after AddComponent, an explicit UpdateRectTransform applies them, while some checks let
 * a parent resize or a Step trigger the update. GrowingFitter probes the base class itself: its
 * guard against re-entry and its enabled check.
 */
#include "widgets/canvas_ui/fitter/ui_fitters.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/math/vector3.h"
#include "engine/reflect/engine_types.h"
#include "utility/scene/rect_transform_utils.h"

namespace CanvasKitFitterTests {

using namespace Corvel::CanvasUI::Fitter;
using Engine::RectTransform;
using Engine::SceneNode;
using Engine::Vector2;
using Engine::Vector3;

RectTransform& Rect(SceneNode& node) { return static_cast<RectTransform&>(node.transform()); }

// Grows its own rectangle by one on each update, so each update changes its dimensions.
class GrowingFitter final : public UIFitterBase {
public:
    using UIFitterBase::UpdateRectTransform;
    int32_t updates = 0;

protected:
    // This override hides the base's overload without arguments, which the using-declaration
    // brings back as public so that a test can call it.
    void UpdateRectTransform(RectTransform& r) override {
        if (++updates > 10) return;  // bounds the test when the guard fails
        r.set_sizeDelta(r.sizeDelta() + Vector2(1, 1));
    }
};

class FitterTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Reflect::RegisterEngineTypes(); }

    SceneNode& Node(const std::string& name, SceneNode& under, Vector2 size) {
        SceneNode& node = SceneNode::CreateRect(name);
        node.transform().SetParent(&under.transform(), false);
        Rect(node).set_sizeDelta(size);
        return node;
    }

    // Reads the resolved rectangle and not sizeDelta, because the two differ once the anchors are
    // stretched.
    Vector2 Size(SceneNode& node) { return Rect(node).rect().size(); }

    Engine::TestPlayer player;
    SceneNode& parent = SceneNode::CreateRect("Parent");
};

TEST_F(FitterTest, FillInFreeSpaceCountsActiveSiblingsOnly) {
    Rect(parent).set_sizeDelta(Vector2(500, 1000));
    SceneNode& me = Node("Me", parent, Vector2(50, 50));
    // The free height is 1000 - 200 - 100 = 700, and 5 from deltaSize makes 705; the inactive 300
    // isn't subtracted. Vertical mode leaves the width at 50 and resets just the y position.
    Node("A", parent, Vector2(10, 200));
    Node("B", parent, Vector2(10, 100));
    Node("Hidden", parent, Vector2(10, 300)).SetActive(false);
    Rect(me).set_anchoredPosition(Vector2(4, 9));
    auto& fitter = me.AddComponent<UIFillInFreeSpaceFitter>();
    fitter.mode = UIFillInFreeSpaceFitter::Mode::Vertical;
    fitter.deltaSize = Vector2(3, 5);
    fitter.resetPosition = true;
    fitter.UpdateRectTransform();
    EXPECT_FLOAT_EQ(Size(me).y, 705.0f);
    EXPECT_FLOAT_EQ(Size(me).x, 50.0f);
    EXPECT_EQ(Rect(me).anchoredPosition(), Vector2(4, 0));
}

TEST_F(FitterTest, MinMaxFollowsTheParentWithinLimits) {
    Rect(parent).set_sizeDelta(Vector2(200, 100));
    SceneNode& me = Node("Me", parent, Vector2(10, 10));
    auto& fitter = me.AddComponent<UIMinMaxSizeFitter>();
    fitter.directionMode = UIMinMaxSizeFitter::DirectionMode::Horizontal;
    fitter.minSize = Vector2(300, 0);
    fitter.maxSize = Vector2(600, 0);
    fitter.UpdateRectTransform();  // the first goes by the point anchors it found
    // 500 is the parent's 200 plus a sizeDelta of 300: the size was worked out for point anchors,
    // then the anchors became stretched. The second update takes the parent's width into account
    // and reaches the minimum of 300.
    EXPECT_FLOAT_EQ(Size(me).x, 500.0f);
    fitter.UpdateRectTransform();
    EXPECT_FLOAT_EQ(Size(me).x, 300.0f);
    EXPECT_EQ(Rect(me).anchorMin().x, 0.0f);
    EXPECT_EQ(Rect(me).anchorMax().x, 1.0f);
    EXPECT_FLOAT_EQ(Size(me).y, 10.0f);
    // The stretched anchors pass the parent's changes on, and the fitter follows at once.
    for (const auto& [width, expected] : {std::pair{500.0f, 500.0f}, std::pair{900.0f, 600.0f}}) {
        Rect(parent).set_sizeDelta(Vector2(width, 100));
        // No explicit update is needed here: 500 lies within 300 to 600 and is kept, while 900 is
        // cut to 600.
        EXPECT_FLOAT_EQ(Size(me).x, expected) << width;
    }
    EXPECT_FLOAT_EQ(fitter.Clamp(300, 300, 600), 300.0f);
    fitter.useMax = false;
    EXPECT_FLOAT_EQ(fitter.Clamp(900, 300, 600), 900.0f);
}

TEST_F(FitterTest, RotatedSwapsTheParentsSides) {
    Rect(parent).set_sizeDelta(Vector2(1920, 1080));
    SceneNode& me = Node("Me", parent, Vector2(10, 10));
    Rect(me).set_anchoredPosition(Vector2(5, 5));
    me.AddComponent<UIRotatedFitter>().resetPosition = true;
    me.GetComponent<UIRotatedFitter>()->UpdateRectTransform();
    EXPECT_EQ(Size(me), Vector2(1080, 1920));
    EXPECT_EQ(Rect(me).anchoredPosition(), Vector2(0, 0));
}

TEST_F(FitterTest, SaveSizeAndScaleKeepsTheDesignSize) {
    Rect(parent).set_sizeDelta(Vector2(300, 200));
    SceneNode& me = Node("Me", parent, Vector2(10, 10));
    auto& fitter = me.AddComponent<UISaveSizeAndScaleFitter>();
    fitter.UpdateRectTransform();
    // The default target is 100 × 100, so the ratios are 300 / 100 = 3 and 200 / 100 = 2. The
    // shared scale is the smaller one; separateScale gives each axis its own.
    EXPECT_EQ(Rect(me).localScale(), Vector3(2, 2, 1));
    EXPECT_EQ(Size(me), Vector2(100, 100));
    fitter.separateScale = true;
    fitter.UpdateRectTransform();
    EXPECT_EQ(Rect(me).localScale(), Vector3(3, 2, 1));
    // No target on an axis: that axis keeps its scale.
    Rect(me).set_localScale(Vector3(7, 7, 1));
    // The zero leaves x at 7, and y becomes 200 / 50 = 4. With (-1, 0) neither axis has a target,
    // so the shared scale isn't written either.
    fitter.targetSize = Vector2(0, 50);
    fitter.UpdateRectTransform();
    EXPECT_EQ(Rect(me).localScale(), Vector3(7, 4, 1));
    fitter.separateScale = false;
    fitter.targetSize = Vector2(-1, 0);
    fitter.UpdateRectTransform();
    EXPECT_EQ(Rect(me).localScale(), Vector3(7, 4, 1));
}

TEST_F(FitterTest, ScaleFitterStretchesBySizeOrByScale) {
    Rect(parent).set_sizeDelta(Vector2(300, 200));
    SceneNode& me = Node("Me", parent, Vector2(10, 10));
    // The zero scale on x has to give a size of 0, not a division by zero; y becomes 200 / 2 =
    // 100.
    Rect(me).set_localScale(Vector3(0, 2, 1));
    auto& fitter = me.AddComponent<UIScaleFitter>();
    fitter.mode = UIScaleFitter::Mode::StretchSize;
    fitter.UpdateRectTransform();
    EXPECT_EQ(Size(me), Vector2(0, 100));

    Rect(parent).set_sizeDelta(Vector2(200, 100));
    Rect(me).set_sizeDelta(Vector2(50, 50));
    // The ratios are 200 / 50 = 4 and 100 / 50 = 2, and the smaller one serves both axes.
    fitter.mode = UIScaleFitter::Mode::StretchScale;
    fitter.UpdateRectTransform();
    EXPECT_EQ(Rect(me).localScale(), Vector3(2, 2, 1));
    // The result is (100 + 20) / 2 = 60; a negative scale gives 0 and not a negative size.
    EXPECT_FLOAT_EQ(UIScaleFitter::CalculateScaledSize(100, 20, 2), 60.0f);
    EXPECT_FLOAT_EQ(UIScaleFitter::CalculateScaledSize(100, 20, -1), 0.0f);
}

TEST_F(FitterTest, SizeByChildrenCollapsesWithoutActiveChildren) {
    SceneNode& me = Node("Me", parent, Vector2(10, 10));
    SceneNode& child = Node("Child", me, Vector2(5, 5));
    auto& fitter = me.AddComponent<UISizeByChildrenFitter>();
    fitter.directionMode = Corvel::CanvasUI::UILayoutDirection::Mode::Both;
    // The size comes from this field and not from the child's 5 × 5; the child matters by being
    // active or not, and a Step is enough to notice the change.
    fitter.targetSize = Vector2(80, 40);
    fitter.UpdateRectTransform();
    EXPECT_EQ(Size(me), Vector2(80, 40));
    child.SetActive(false);
    player.Step();
    EXPECT_EQ(Size(me), Vector2(0, 0));
    child.SetActive(true);
    player.Step();
    EXPECT_EQ(Size(me), Vector2(80, 40));
}

TEST_F(FitterTest, StretchCopiesTheTargetOnFlaggedAxes) {
    SceneNode& target = Node("Target", parent, Vector2(320, 70));
    SceneNode& me = Node("Me", parent, Vector2(10, 20));
    auto& fitter = me.AddComponent<UIStretchFitter>();
    fitter.stretchMode = UIStretchFitter::StretchMode::Horizontal;
    fitter.target = &Rect(target);
    fitter.deltaSize = Vector2(10, 10);
    fitter.UpdateRectTransform();
    // The width is 320 + 10 = 330; the height isn't flagged, so it keeps 20 and gets no delta.
    EXPECT_EQ(Size(me), Vector2(330, 20));
}

TEST_F(FitterTest, AnUpdateIsNotEnteredAgainByItsOwnSizeChange) {
    SceneNode& me = Node("Me", parent, Vector2(10, 10));
    auto& fitter = me.AddComponent<GrowingFitter>();  // OnEnable runs one update
    // This update grew the size from 10 to 11, and that change must not start another update
    // before it returns. The explicit call below makes it 12.
    EXPECT_EQ(fitter.updates, 1);
    EXPECT_FALSE(fitter.isUpdating());
    fitter.UpdateRectTransform();
    EXPECT_EQ(fitter.updates, 2);
    EXPECT_EQ(Size(me), Vector2(12, 12));
    fitter.set_enabled(false);
    // A disabled fitter ignores even an explicit call, so the count stays at 2.
    fitter.UpdateRectTransform();
    EXPECT_EQ(fitter.updates, 2);
}

}  // namespace CanvasKitFitterTests
