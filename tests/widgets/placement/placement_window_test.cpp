#include <gtest/gtest.h>

#include <memory>

#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/device/device_info.h"
#include "engine/device/device_services.h"
#include "engine/math/color32.h"
#include "engine/resources/scene_load_operation.h"
#include "engine/widgets/widget_label.h"
#include "support/window_test.h"
#include "utility/reflection/corvel_types.h"
#include "widgets/placement/placement_panel.h"
#include "widgets/placement/placement_utils.h"

namespace PlacementWindowTests {

using Engine::Color32;

// The placeholder placement scene in an 800 × 600 window with the safe area 40, 0, 30, 0
// (label window; skipped without a display).
class PlacementWindowTest : public TestSupport::WindowTest {
protected:
    PlacementWindowTest() {
        windowWidth = 800;
        windowHeight = 600;
    }
    void SetUp() override {
        Corvel::RegisterCorvelTypes();
        Corvel::PlacementPanel::ResetState();
        Corvel::Brolt::PlacementUtils::ResetState();
        WindowTest::SetUp();
        // What CORVEL_SAFE_AREA="40,0,30,0" gives the device.
        if (player) player->context().device().info().safeAreaInsets = *Engine::SafeAreaInsets::Parse("40,0,30,0");
    }
    void TearDown() override {
        WindowTest::TearDown();
        Corvel::PlacementPanel::ResetState();
        Corvel::Brolt::PlacementUtils::ResetState();
    }
};

// Screenshot rows run from the bottom of the window.
bool Red(Color32 c) { return c.r > 200 && c.g < 100 && c.b < 100; }
bool Yellow(Color32 c) { return c.r > 200 && c.g > 200 && c.b < 100; }
bool White(Color32 c) { return c.r > 240 && c.g > 240 && c.b > 240; }

TEST_F(PlacementWindowTest, CornersSitOnTheSafeAreaAndTheLabelBoxFitsItsText) {
    if (IsSkipped()) return;
    const auto load = Engine::SceneManager::LoadSceneAsync("Test/WidgetPlacement");
    for (int i = 0; i < 100 && !load->isDone(); ++i) ASSERT_TRUE(Frame());
    ASSERT_TRUE(load->isDone());
    // The pass runs at the end of the frame the scene arrived in: the next drawn frame shows it.
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(Frame());
    const std::unique_ptr<Engine::Texture2D> shot = Screenshot();
    const int32_t w = shot->width();
    const int32_t h = shot->height();
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 600);
    const auto at = [&](int32_t x, int32_t top) { return Color32(shot->GetPixel(x, h - 1 - top)); };

    // The top-left box's corner at pixel (40, 30) from the window's top left.
    EXPECT_TRUE(Red(at(40, 30)));
    EXPECT_TRUE(Red(at(45, 35)));
    EXPECT_FALSE(Red(at(39, 30)));
    EXPECT_FALSE(Red(at(40, 29)));
    // The bottom-right box flush with the window's corner.
    EXPECT_TRUE(Yellow(at(w - 1, h - 1)));
    EXPECT_TRUE(Yellow(at(w - 60, h - 60)));
    EXPECT_FALSE(Yellow(at(w - 61, h - 1)));

    // The label's box: as wide as its printed text, around the screen's centre.
    Engine::SceneNode* caption = nullptr;
    for (Engine::SceneNode* node : Engine::SceneManager::GetActiveScene().GetRootNodes()) {
        if (node->name() == "WidgetPlacement") caption = &node->transform().Find("Root/Panel/Caption")->sceneNode();
    }
    ASSERT_NE(caption, nullptr);
    const float printed = caption->GetComponent<Engine::WidgetLabel>()->printedSize().x;
    const float printedHeight = caption->GetComponent<Engine::WidgetLabel>()->printedSize().y;
    const int32_t row = h / 2 - static_cast<int32_t>(printedHeight / 2) + 1;
    int32_t left = -1;
    int32_t right = -1;
    for (int32_t x = 0; x < w; ++x) {
        if (!White(at(x, row))) continue;
        if (left < 0) left = x;
        right = x;
    }
    ASSERT_GE(left, 0);
    EXPECT_NEAR(static_cast<float>(right - left + 1), printed, 1.5f);
    EXPECT_NEAR(static_cast<float>(left + right + 1) / 2.0f, static_cast<float>(w) / 2.0f, 1.5f);
}

}  // namespace PlacementWindowTests
