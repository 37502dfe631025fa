/*
 * Draws one tinted sprite cut from the middle of a larger texture and checks pixels just inside
 * and just outside its expected edges. Size, pivot, texture rectangle and tint all have to be
 * right for the pixels to match. The expected positions follow from the camera's scale and the
 * window's size, so those belong together.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/reflect/engine_types.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_render_backend.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture2d.h"
#include "support/window_test.h"

namespace {

using Engine::Color32;

class GlSpriteTest : public TestSupport::WindowTest {
protected:
    GlSpriteTest() {
        windowWidth = 256;
        windowHeight = 256;
    }
    void SetUp() override {
        Engine::Reflect::RegisterEngineTypes();
        WindowTest::SetUp();
    }
};

// 0.32 units wide and tall at 100 pixels a unit, standing on the node (pivot at its bottom
// middle), tinted by its colour; the rest of the texture around its rectangle is not shown.
TEST_F(GlSpriteTest, ASpriteIsItsPixelsOverPixelsPerUnitAboutItsPivotTintedByItsColour) {
    if (IsSkipped()) return;
    Engine::Camera& camera = Engine::SceneNode::Create("Camera").AddComponent<Engine::Camera>();
    camera.set_orthographic(true);
    // The view is 0.8 units high over 256 pixels, which gives the 320.
    camera.set_orthographicSize(0.4f);  // 320 pixels a unit
    camera.set_clearFlags(Engine::CameraClearFlags::SolidColor);
    camera.set_backgroundColor(Engine::Color(0, 0, 0, 1));
    // A 64 × 64 texture, white inside the 32 × 32 rectangle at (16, 16), blue around it.
    std::vector<Color32> pixels(64 * 64, Color32(0, 0, 255, 255));
    // The white square matches the sprite's rectangle. Blue times the tint below, which has no
    // blue, is black, so sampling outside the rectangle would show as missing orange.
    for (int32_t y = 16; y < 48; ++y) {
        for (int32_t x = 16; x < 48; ++x) pixels[static_cast<size_t>(y * 64 + x)] = Color32(255, 255, 255, 255);
    }
    Engine::Texture2D& texture = Engine::Texture2D::Create(64, 64);
    texture.SetPixels32(pixels);
    // Point filtering reads single texels, so white is not mixed with the blue next to it.
    texture.set_filterMode(Engine::FilterMode::Point);
    texture.Apply();
    Engine::Sprite& sprite = Engine::Sprite::Create(Engine::Ref<Engine::Texture2D>(&texture),
                                                    Engine::Rect(16, 16, 32, 32), Engine::Vector2(0.5f, 0));
    // 32 pixels at 100 a unit.
    EXPECT_FLOAT_EQ(sprite.size().x, 0.32f);
    Engine::SceneNode& node = Engine::SceneNode::Create("Coin");
    // The camera stays at the origin, so the pivot lands on pixel (128, 128) and the sprite rises
    // from there.
    node.transform().set_position(Engine::Vector3(0, 0, 5));
    auto& renderer = node.AddComponent<Engine::SpriteRenderer>();
    renderer.set_sprite(Engine::Ref<Engine::Sprite>(&sprite));
    renderer.set_color(Engine::Color(1, 0.5f, 0, 1));
    ASSERT_TRUE(Frame());
    const std::unique_ptr<Engine::Texture2D> shot = Screenshot();
    auto at = [&shot](int32_t x, int32_t y) { return shot->pixelData()[static_cast<size_t>(y * 256 + x)]; };
    auto near = [](Color32 a, Color32 b) {
        return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
    };
    // White times the renderer's colour: 0.5 × 255 = 127.5 rounds to 128.
    const Color32 tinted(255, 128, 0, 255);
    const Color32 clear(0, 0, 0, 255);
    // 102.4 pixels wide about x 128 (77 to 179), from y 128 up to 230.
    for (const auto& [x, y, expected] :
         {std::tuple{128, 130, tinted}, std::tuple{80, 228, tinted}, std::tuple{176, 130, tinted},
          std::tuple{128, 125, clear}, std::tuple{74, 180, clear}, std::tuple{182, 180, clear},
          std::tuple{128, 233, clear}}) {
        // Points lie a few pixels from each edge. On the left, 80 is inside and 74 outside the
        // edge at 76.8; at the top, 228 is inside and 233 outside the edge at 230.4. A sprite
        // centred on its node would fail at y = 228 and y = 125.
        EXPECT_TRUE(near(at(x, y), expected))
            << x << ", " << y << " reads " << int(at(x, y).r) << " " << int(at(x, y).g) << " " << int(at(x, y).b);
    }
}

}  // namespace
