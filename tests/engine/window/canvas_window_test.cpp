/*
 * Draws canvas images, groups, sliced sprites and text in a real 256 × 256 window and checks the
 * pixels of its screenshots, then drives a button and a scroll rectangle with SDL mouse events.
 * The fixture gives each test a black camera and an empty canvas, and the tests hang their nodes
 * under it. Screenshot rows count from the bottom while SDL's mouse positions count from the top,
 * so the two kinds of test use opposite y directions.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/canvas/canvas.h"
#include "engine/canvas/canvas_button.h"
#include "engine/canvas/canvas_group.h"
#include "engine/canvas/canvas_image.h"
#include "engine/canvas/canvas_mesh.h"
#include "engine/canvas/canvas_scroll_rect.h"
#include "engine/canvas/canvas_text.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/engine_types.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "support/window_test.h"

namespace CanvasWindowTests {

using Engine::Color;
using Engine::Color32;
using Engine::RectTransform;
using Engine::SceneNode;
using Engine::Vector2;

// The cast is unchecked, so it holds only for nodes made with CreateRect; on a node with a plain
// transform it would be undefined behaviour.
RectTransform& Rect(SceneNode& node) { return static_cast<RectTransform&>(node.transform()); }

// SDL's mouse events, in window points from the top left.
void PushMotion(int32_t x, int32_t y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// The event carries its own position, so a caller passes the point where the pointer was last
// moved. The assertion here leaves only this helper; the calling test goes on after a failure.
void PushButton(bool down, int32_t x, int32_t y) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

class CanvasWindowTest : public TestSupport::WindowTest {
protected:
    void SetUp() override {
        Engine::Reflect::RegisterEngineTypes();
        WindowTest::SetUp();
        // A skip in the base SetUp doesn't stop this function by itself, so it has to return
        // before it opens a window.
        if (IsSkipped()) return;
        std::string reason;
        // The size matters: the tests index pixels as y * 256 + x and take 128 as the centre. When
        // this assertion fails, gtest doesn't run the test body, so canvas is not used while null.
        ASSERT_NE(TestSupport::OpenTestWindow(reason, 256, 256), nullptr) << reason;
        Engine::Camera& camera = SceneNode::Create("Camera").AddComponent<Engine::Camera>();
        camera.set_clearFlags(Engine::CameraClearFlags::SolidColor);
        camera.set_backgroundColor(Color(0, 0, 0, 1));
        canvas = &SceneNode::CreateRect("Canvas").AddComponent<Engine::Canvas>();
    }

    // The size delta is added to the span between the anchors. With anchors (0, 0) to (0.5, 1) and
    // no delta the node fills the left half; with both anchors at the centre the delta is the size
    // itself. The pivot is the middle, so the position places the node's centre.
    SceneNode& Node(const char* name, SceneNode& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 sizeDelta,
                    Vector2 position = Vector2()) {
        SceneNode& node = SceneNode::CreateRect(name);
        node.transform().SetParent(&parent.transform(), false);
        Rect(node).SetAll(anchorMin, anchorMax, position, sizeDelta, Vector2(0.5f, 0.5f));
        return node;
    }

    Engine::Canvas* canvas = nullptr;
};

TEST_F(CanvasWindowTest, AnOverlayImageOverTheLeftHalfReadsRed) {
    auto& image = Node("Left", canvas->sceneNode(), Vector2(0, 0), Vector2(0.5f, 1), Vector2())
                      .AddComponent<Engine::CanvasImage>();
    image.set_color(Color(1, 0, 0, 1));
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame());
    // On a display that draws several pixels per window point the boundary would not lie at x 128,
    // so the test stops here instead of reporting wrong colours.
    ASSERT_EQ(window->drawableWidth(), 256);
    ExpectScreen([](int32_t x, int32_t) { return x < 128 ? Color32(255, 0, 0, 255) : Color32(0, 0, 0, 255); });
}

TEST_F(CanvasWindowTest, AGroupAtHalfAlphaShowsWhiteOnBlackAtHalf) {
    SceneNode& group = Node("Group", canvas->sceneNode(), Vector2(0, 0), Vector2(1, 1), Vector2());
    group.AddComponent<Engine::CanvasGroup>().set_alpha(0.5f);
    // The image keeps its default colour and sits below the group, so the group's alpha alone dims
    // it: 255 × 0.5 is 127.5, which the tolerance of 2 allows for.
    Node("White", group, Vector2(0, 0), Vector2(1, 1), Vector2()).AddComponent<Engine::CanvasImage>();
    ASSERT_TRUE(Frame());
    const auto pixels = Screenshot()->GetPixels32();
    // The uneven strides take 7 rows by 7 columns, 49 samples spread over the window.
    for (int32_t y = 0; y < 256; y += 37) {
        for (int32_t x = 0; x < 256; x += 41) {
            const Color32 c = pixels[static_cast<size_t>(y * 256 + x)];
            EXPECT_NEAR(c.r, 128, 2) << x << "," << y;
            EXPECT_NEAR(c.g, 128, 2) << x << "," << y;
        }
    }
}

TEST_F(CanvasWindowTest, ASlicedImageKeepsItsCornersAtTwoSizes) {
    // A 30 × 30 picture: a red border 10 pixels wide around a green middle.
    Engine::Texture2D& texture = Engine::Texture2D::Create(30, 30);
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 30; ++x) {
            const bool middle = x >= 10 && x < 20 && y >= 10 && y < 20;
            texture.SetPixel(x, y, middle ? Color(0, 1, 0, 1) : Color(1, 0, 0, 1));
        }
    }
    texture.Apply();
    // The border of 10 on each side matches the red frame, so only the green middle may stretch.
    // Scaled as a whole to 160, the frame would be about 53 pixels wide.
    Engine::Sprite& sprite = Engine::Sprite::Create(&texture, Engine::Rect(0, 0, 30, 30), Vector2(0.5f, 0.5f), 100.0f,
                                                    Engine::Vector4(10, 10, 10, 10));
    SceneNode& node = Node("Sliced", canvas->sceneNode(), Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(60, 60));
    auto& image = node.AddComponent<Engine::CanvasImage>();
    image.set_sprite(&sprite);
    image.set_type(Engine::CanvasImageType::Sliced);
    for (const float size : {60.0f, 160.0f}) {
        SCOPED_TRACE(size);
        Rect(node).set_sizeDelta(Vector2(size, size));
        ASSERT_TRUE(Frame());
        const auto pixels = Screenshot()->GetPixels32();
        const auto at = [&](int32_t x, int32_t y) { return pixels[static_cast<size_t>(y * 256 + x)]; };
        // Size 60 spans x 98 to 158 and size 160 spans 48 to 208; right is the first pixel past
        // the image.
        const int32_t left = 128 - static_cast<int32_t>(size) / 2;
        const int32_t right = 128 + static_cast<int32_t>(size) / 2;
        // Red from each edge for 10 pixels, then green: where green first wins lies 10 pixels in.
        int32_t fromLeft = left;
        while (fromLeft < 128 && at(fromLeft, 128).g <= at(fromLeft, 128).r) ++fromLeft;
        // Both scans stop at the centre, so an image without green gives a count far from 10 and
        // fails the check rather than running off the row. Comparing green with red, not with an
        // exact colour, tolerates a blended pixel at the seam.
        int32_t fromRight = right - 1;
        while (fromRight > 128 && at(fromRight, 128).g <= at(fromRight, 128).r) --fromRight;
        EXPECT_NEAR(fromLeft - left, 10, 1);
        EXPECT_NEAR(right - 1 - fromRight, 10, 1);
        EXPECT_GT(at(left + 3, 128).r, 200);
        EXPECT_GT(at(128, 128).g, 200);
        // Just outside the edge the background must still show, which proves the image is no
        // larger than its rectangle.
        EXPECT_EQ(at(left - 2, 128), Color32(0, 0, 0, 255));
    }
}

TEST_F(CanvasWindowTest, TextLightsPixelsInsideItsRectangleOnly) {
    SceneNode& node =
        Node("Text", canvas->sceneNode(), Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(120, 40), Vector2(-20, 30));
    auto& text = node.AddComponent<Engine::CanvasText>();
    text.set_text("Corvel");
    text.set_fontSize(18);
    ASSERT_TRUE(Frame());
    const auto pixels = Screenshot()->GetPixels32();
    // The rectangle in pixels: x 48 to 168, y 138 to 178.
    int32_t inside = 0;
    for (int32_t y = 0; y < 256; ++y) {
        for (int32_t x = 0; x < 256; ++x) {
            const Color32 c = pixels[static_cast<size_t>(y * 256 + x)];
            const bool lit = c.r > 0 || c.g > 0 || c.b > 0;
            // The centre is (128 - 20, 128 + 30) = (108, 158) and the half size is 60 × 20. The
            // upper bounds are exclusive.
            const bool within = x >= 48 && x < 168 && y >= 138 && y < 178;
            if (lit && !within) ADD_FAILURE() << "lit outside at " << x << "," << y;
            if (lit) ++inside;
        }
    }
    EXPECT_GT(inside, 6 * 20);  // six glyphs' worth
    // The font's shapes, not a block per character: inside the box of each glyph wider than
    // a stroke ("l" is one), some pixels are lit and some are not.
    const Engine::CanvasMesh& mesh = text.mesh();
    // Each glyph has four vertices. This has to be an assertion, because the loop below reads up
    // to index 22.
    ASSERT_EQ(mesh.vertexCount(), 6 * 4);
    int32_t shaped = 0;
    for (int32_t g = 0; g < 6; ++g) {
        // The node's centre sits at (108, 158) on the screen; one canvas unit is one pixel.
        const Engine::Vector3 tl = mesh.GetVertex(g * 4).position;
        // Vertex 0 is the top left corner and vertex 2 the one diagonally opposite, so the two
        // give the whole box, with y growing upwards.
        const Engine::Vector3 br = mesh.GetVertex(g * 4 + 2).position;
        // Each side is rounded inwards and moved one more pixel in, so that partly covered edges
        // and neighbouring glyphs don't count. A left edge at 57.6 becomes 58, then 59.
        const auto x0 = static_cast<int32_t>(std::ceil(108.0f + tl.x)) + 1;
        const auto x1 = static_cast<int32_t>(std::floor(108.0f + br.x)) - 1;
        const auto y0 = static_cast<int32_t>(std::ceil(158.0f + br.y)) + 1;
        const auto y1 = static_cast<int32_t>(std::floor(158.0f + tl.y)) - 1;
        // A narrow glyph may fill its box with a single stroke and leave no dark pixel, so it is
        // passed over.
        if (x1 - x0 < 4) continue;
        ++shaped;
        int32_t lit = 0;
        int32_t dark = 0;
        for (int32_t y = y0; y < y1; ++y) {
            for (int32_t x = x0; x < x1; ++x) {
                const Color32 c = pixels[static_cast<size_t>(y * 256 + x)];
                (c.r > 0 || c.g > 0 || c.b > 0 ? lit : dark) += 1;
            }
        }
        EXPECT_GT(lit, 0) << "glyph " << g;
        EXPECT_GT(dark, 0) << "glyph " << g;
    }
    // Without this the loop could skip each glyph as too narrow and the test would pass with no
    // shape checked.
    EXPECT_GE(shaped, 4);
}

TEST_F(CanvasWindowTest, RealMouseEventsClickAButtonAndDragAScrollRectangle) {
    // A button in the upper half, a scroll rectangle of a tall content in the lower half.
    SceneNode& buttonNode =
        Node("Button", canvas->sceneNode(), Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(100, 40), Vector2(0, 64));
    buttonNode.AddComponent<Engine::CanvasImage>();
    int32_t clicks = 0;
    buttonNode.AddComponent<Engine::CanvasButton>().onClick.Add([&] { ++clicks; });
    SceneNode& view = Node("Scroll", canvas->sceneNode(), Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(200, 100),
                           Vector2(0, -64));
    view.AddComponent<Engine::CanvasImage>();
    auto& scroll = view.AddComponent<Engine::CanvasScrollRect>();
    SceneNode& content = SceneNode::CreateRect("Content");
    content.transform().SetParent(&view.transform(), false);
    // The content is as wide as the view, 400 high and hung from its top edge, so its anchored y
    // starts at 0 and grows as it moves up. The view is 100 high, which leaves 300 units to
    // scroll, well beyond the drag of 60.
    Rect(content).SetAll(Vector2(0, 1), Vector2(1, 1), Vector2(), Vector2(0, 400), Vector2(0.5f, 1));
    scroll.set_content(&Rect(content));
    scroll.set_horizontal(false);
    // With inertia off the content should rest where the pointer lets go, so the final position
    // can be compared with the drag's length.
    scroll.set_inertia(false);
    ASSERT_TRUE(Frame());

    // The button's centre is 64 points above the window's centre: y 64 from the top.
    PushMotion(128, 64);
    ASSERT_TRUE(Frame());
    // The press and the release get a frame each, so the canvas meets them as separate steps, as
    // with a real click.
    PushButton(true, 128, 64);
    ASSERT_TRUE(Frame());
    PushButton(false, 128, 64);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(clicks, 1);

    // Dragged up by 60 points inside the scroll rectangle (y 192 from the top).
    PushMotion(128, 192);
    ASSERT_TRUE(Frame());
    PushButton(true, 128, 192);
    ASSERT_TRUE(Frame());
    // Four moves, to 177, 162, 147 and 132, make up the 60 points, so the drag is followed over
    // several frames rather than in one jump.
    for (int32_t y = 177; y >= 132; y -= 15) {
        PushMotion(128, y);
        ASSERT_TRUE(Frame());
    }
    PushButton(false, 128, 132);
    ASSERT_TRUE(Frame());
    // SDL's y falls from 192 to 132 as the pointer rises, while the canvas's y grows upwards, so
    // the content ends at +60.
    EXPECT_NEAR(Rect(content).anchoredPosition().y, 60, 0.5f);
    // The count is still 1, so dragging in the scroll rectangle did not reach the button.
    EXPECT_EQ(clicks, 1);
}

}  // namespace CanvasWindowTests
