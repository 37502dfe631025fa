// The canvas kit's placeholder scene drawn in the test window: a gradient, a grid with a
// centred short row and an outlined text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/scene_manager.h"
#include "engine/math/color32.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/scene_load_operation.h"
#include "support/window_test.h"
#include "utility/reflection/corvel_types.h"

namespace CanvasKitWindowTests {

using Engine::Color32;

class CanvasKitWindowTest : public TestSupport::WindowTest {
protected:
    void SetUp() override {
        Corvel::RegisterCorvelTypes();
        WindowTest::SetUp();
        if (IsSkipped()) return;
        std::string reason;
        ASSERT_NE(TestSupport::OpenTestWindow(reason, 256, 256), nullptr) << reason;
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        player->context().resources().set_dataRoot(std::filesystem::path(source != nullptr ? source : ".") / "data");
    }
};

TEST_F(CanvasKitWindowTest, ThePlaceholderSceneShowsGradientCentredGridAndOutline) {
    const std::shared_ptr<Engine::SceneLoadOperation> load = Engine::SceneManager::LoadSceneAsync("Test/CanvasKit");
    for (int32_t frames = 0; !load->isDone() && frames < 100; ++frames) ASSERT_TRUE(Frame());
    ASSERT_TRUE(load->isDone());
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame());
    const auto pixels = Screenshot()->GetPixels32();
    // Rows count from the bottom of the screen.
    const auto at = [&](int32_t x, int32_t y) { return pixels[static_cast<size_t>(y * 256 + x)]; };
    const auto white = [](Color32 c) { return c.r > 240 && c.g > 240 && c.b > 240; };

    // The gradient image covers x 14 to 114, y 142 to 242: red at the top, blue at the bottom.
    for (const int32_t x : {20, 64, 108}) {
        const Color32 top = at(x, 241);
        const Color32 bottom = at(x, 143);
        EXPECT_GT(top.r, 230) << x;
        EXPECT_LT(top.b, 25) << x;
        EXPECT_GT(bottom.b, 230) << x;
        EXPECT_LT(bottom.r, 25) << x;
    }

    // The grid (x 8 to 248, y 14 to 114): cells of 40 with spacing 10, three to a row,
    // rows centred: x 58-98, 108-148, 158-198 above, 83-123 and 133-173 below.
    for (const int32_t x : {78, 128, 178}) EXPECT_TRUE(white(at(x, 94))) << x;
    for (const int32_t x : {103, 153}) EXPECT_TRUE(white(at(x, 44))) << x;
    for (const int32_t x : {65, 191}) EXPECT_FALSE(white(at(x, 44))) << x;  // left-aligned would cover 65
    EXPECT_EQ(at(128, 44), at(20, 10));                                     // the gap between: background

    // The text (x 137 to 247, y 157 to 227): white glyphs with a darker rim on the grey.
    int32_t light = 0;
    int32_t dark = 0;
    for (int32_t y = 157; y < 227; ++y) {
        for (int32_t x = 137; x < 247; ++x) {
            const Color32 c = at(x, y);
            if (c.r > 200) ++light;
            if (c.r < 100) ++dark;
        }
    }
    EXPECT_GT(light, 50);
    EXPECT_GT(dark, 50);
}

}  // namespace CanvasKitWindowTests
