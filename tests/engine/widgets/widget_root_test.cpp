/*
 * Checks how a root turns the screen size into a virtual height, and how that height sets the
 * pixel ratio and, under an orthographic camera, the root's scale. It also covers the resize
 * notice and the order of the list of roots. The tests change the screen or the camera through the
 * fixture, and step the player where the result appears only after a frame.
 */
#include "engine/widgets/widget_root.h"

#include <gtest/gtest.h>

#include "engine/device/device.h"
#include "widget_fixture.h"

namespace {

using Engine::WidgetRoot;

class WidgetRootTest : public WidgetTests::WidgetFixture {};

TEST_F(WidgetRootTest, ActiveHeightFollowsTheScalingStyle) {
    struct Case {
        const char* what;
        WidgetRoot::Scaling style;
        bool fitWidth;
        bool fitHeight;
        int32_t screenWidth;
        int32_t screenHeight;
        int32_t activeHeight;
    };
    const Case cases[] = {
        {"flexible, below the minimum", WidgetRoot::Scaling::Flexible, false, true, 480, 320, 480},
        {"flexible, inside the range", WidgetRoot::Scaling::Flexible, false, true, 1280, 720, 720},
        {"flexible, above the maximum", WidgetRoot::Scaling::Flexible, false, true, 2560, 1440, 1080},
        {"mobile style on a desktop is flexible", WidgetRoot::Scaling::ConstrainedOnMobiles, false, true, 2560, 1440,
         1080},
        {"constrained, height fit", WidgetRoot::Scaling::Constrained, false, true, 1280, 720, 1080},
        {"constrained, neither flag", WidgetRoot::Scaling::Constrained, false, false, 1280, 1024, 1080},
        {"constrained, width fit", WidgetRoot::Scaling::Constrained, true, false, 1280, 1024, 1536},
        {"both flags on 4:3 fit the width", WidgetRoot::Scaling::Constrained, true, true, 1024, 768, 1440},
        {"both flags on 21:9 fit the height", WidgetRoot::Scaling::Constrained, true, true, 2520, 1080, 1080},
    };
    // The maximum caps the flexible style, so 1440 becomes 1080. The width-fitted cases come to
    // 1920 units across: 1280 × 1536 / 1024 and 1024 × 1440 / 768.
    root->set_maximumHeight(1080);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        root->set_scalingStyle(c.style);
        root->set_fitWidth(c.fitWidth);
        root->set_fitHeight(c.fitHeight);
        SetScreen(c.screenWidth, c.screenHeight);
        EXPECT_EQ(root->activeHeight(), c.activeHeight);
        // The cast keeps the division in floating point: 1080 / 720 must give 1.5, not 1.
        EXPECT_FLOAT_EQ(root->pixelSizeAdjustment(), static_cast<float>(c.activeHeight) / c.screenHeight);
    }
}

TEST_F(WidgetRootTest, AdjustmentIsVirtualPixelsPerScreenPixel) {
    EXPECT_EQ(root->activeHeight(), 1080);
    EXPECT_FLOAT_EQ(root->pixelSizeAdjustment(), 1.5f);
}

TEST_F(WidgetRootTest, AnOrthographicWidgetCameraScalesTheRootToTwoUnitsOfHeight) {
    player->Step();
    EXPECT_TRUE(camera->orthographic());
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 1.0f);
    EXPECT_FLOAT_EQ(root->transform().localScale().y, 2.0f / 1080.0f);

    // Under a perspective camera the scene owns the scale.
    camera->set_orthographic(false);
    root->transform().set_localScale(Engine::Vector3(0.5f, 0.5f, 0.5f));
    // This step gives the root a chance to overwrite the scale; without it the check would only
    // read back the value just set.
    player->Step();
    EXPECT_FLOAT_EQ(root->transform().localScale().y, 0.5f);
}

TEST_F(WidgetRootTest, AResizeRaisesTheNoticeOnceAndRootsAreListedInCreationOrder) {
    int32_t raised = 0;
    auto handler = WidgetRoot::onScreenResize.Add([&raised] { ++raised; });
    player->Step();
    EXPECT_EQ(raised, 0);
    SetScreen(1024, 768);
    player->Frames(3);
    EXPECT_EQ(raised, 1);
    // The handler holds a reference to a local and the notice belongs to the class, so it has to
    // come off before the test ends.
    WidgetRoot::onScreenResize.Remove(handler);

    WidgetRoot& second = Engine::SceneNode::Create("Second").AddComponent<WidgetRoot>();
    ASSERT_EQ(WidgetRoot::roots().size(), 2u);
    EXPECT_EQ(WidgetRoot::roots()[0], root);
    EXPECT_EQ(WidgetRoot::roots()[1], &second);
    // A root enabled again keeps its place by creation.
    root->set_enabled(false);
    root->set_enabled(true);
    EXPECT_EQ(WidgetRoot::roots()[0], root);
}

}  // namespace
