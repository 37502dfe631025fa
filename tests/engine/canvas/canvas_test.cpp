/*
 * Builds small canvas scenes, steps the player and checks what comes out: the meshes graphics
 * build, the draw lists recorded for a frame, and the answers to raycasts. A test typically sets
 * up nodes through the fixture's helpers, calls Frame to run one step, and then reads the mesh or
 * the recorded batches. Rebuild counters show whether a change built a mesh again or was applied
 * later, when drawing. The effect, graphic and probe classes at the top create cases such as an
 * empty mesh, an oversized mesh or a count of notifications. Expected pixel positions rest on a
 * screen of 1280 by 720, with its centre at (640, 360).
 */
#include "engine/canvas/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/canvas/canvas_glyph_source.h"
#include "engine/canvas/canvas_graphic.h"
#include "engine/canvas/canvas_group.h"
#include "engine/canvas/canvas_image.h"
#include "engine/canvas/canvas_mesh_effect.h"
#include "engine/canvas/canvas_raw_image.h"
#include "engine/canvas/canvas_rect_mask.h"
#include "engine/canvas/canvas_text.h"
#include "engine/canvas/canvas_world.h"
#include "engine/core/log_sink.h"
#include "engine/core/player_context.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/math/mathf.h"
#include "engine/reflect/engine_types.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list_2d.h"
#include "engine/render/render_world.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"

namespace CanvasTests {

using Engine::Canvas;
using Engine::CanvasImage;
using Engine::CanvasMesh;
using Engine::CanvasVertex;
using Engine::Color;
using Engine::Color32;
using Engine::RectTransform;
using Engine::SceneNode;
using Engine::Vector2;

// Unchecked cast: valid for nodes made with SceneNode::CreateRect, not for those made with
// SceneNode::Create, such as the camera's node.
RectTransform& Rect(SceneNode& node) { return static_cast<RectTransform&>(node.transform()); }

// Appends its name to a shared log on each ModifyMesh, and tints the vertices when asked.
class LogEffect final : public Engine::CanvasMeshEffect {
public:
    std::string label;
    std::vector<std::string>* log = nullptr;
    bool darken = false;

    // Asks for a rebuild even when the value stays the same. The strength has no influence on the
    // mesh, so a test can use it purely to make requests.
    void set_strength(float value) {
        strength_ = value;
        SetGraphicDirty();
    }
    // The entry is logged before the tint is considered, so the log shows each call whether or not
    // the effect changes anything.
    void ModifyMesh(CanvasMesh& mesh) override {
        if (log != nullptr) log->push_back(label);
        if (!darken) return;
        for (int32_t i = 0; i < mesh.vertexCount(); ++i) {
            // This is a local copy; without the SetVertex below, the new colour would not reach
            // the mesh.
            CanvasVertex v = mesh.GetVertex(i);
            v.color = Color32(0, 0, 0, 255);
            mesh.SetVertex(i, v);
        }
    }

private:
    float strength_ = 0.0f;
};

// Builds nothing and ignores every rebuild request, as a raycast blocker does.
class Blocker final : public Engine::CanvasGraphic {
public:
    // Should a build happen all the same, it leaves an empty mesh and so nothing to draw.
    void BuildMesh(CanvasMesh& mesh) override { mesh.Clear(); }
    // The empty overrides swallow the requests, so neither a property change nor a call from
    // outside gets a rebuild through them.
    void SetVerticesDirty() override {}
    void SetMaterialDirty() override {}
    void SetAllDirty() override {}
};

// One triangle over `count` vertices, or a plain quad when `count` is 0.
class Fan final : public Engine::CanvasGraphic {
public:
    // A plain field, so writing to it marks nothing. Set it before the first frame, or call
    // SetVerticesDirty afterwards.
    int32_t count = 0;

    void BuildMesh(CanvasMesh& mesh) override {
        mesh.Clear();
        // At least three vertices are added, because the triangle below refers to indices 0, 1 and
        // 2. Further vertices belong to no triangle and serve to raise the count.
        for (int32_t i = 0; i < std::max(count, 3); ++i) {
            CanvasVertex v;
            // Positions repeat on a grid of ten by ten, which keeps the mesh small however many
            // vertices it has: vertex 37 lies at (7, 3).
            v.position = Engine::Vector3(static_cast<float>(i % 10), static_cast<float>(i / 10 % 10), 0);
            v.color = Color32(255, 255, 255, 255);
            mesh.AddVertex(v);
        }
        mesh.AddTriangle(0, 1, 2);
    }
};

// Counts how often its node is told that the canvas above it has changed, so a test can see both
// missing and needless notifications.
class HierarchyProbe final : public Engine::CanvasBehaviour {
public:
    int32_t changes = 0;

protected:
    void OnCanvasHierarchyChanged() override { ++changes; }
};

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Reflect::RegisterEngineTypes(); }

    // Leaves the render mode at its default, which the tests rely on to be the overlay mode. The
    // result is a root canvas, since its node gets no parent.
    Canvas& Overlay(const char* name, float scaleFactor = 1.0f) {
        Canvas& canvas = SceneNode::CreateRect(name).AddComponent<Canvas>();
        canvas.set_scaleFactor(scaleFactor);
        return canvas;
    }

    // A node under `parent` anchored at the parent's centre (or stretched over it).
    SceneNode& Node(const char* name, SceneNode& parent, Vector2 size, Vector2 position = Vector2(),
                    bool stretch = false) {
        SceneNode& node = SceneNode::CreateRect(name);
        node.transform().SetParent(&parent.transform(), false);
        // These are the lower and upper anchors. When they span the parent, the size is added to
        // the parent's, so a stretched node of size zero covers it exactly.
        const Vector2 a = stretch ? Vector2(0, 0) : Vector2(0.5f, 0.5f);
        const Vector2 b = stretch ? Vector2(1, 1) : Vector2(0.5f, 0.5f);
        Rect(node).SetAll(a, b, position, size, Vector2(0.5f, 0.5f));
        return node;
    }

    CanvasImage& Image(const char* name, SceneNode& parent, Vector2 size, const Color& color,
                       Vector2 position = Vector2()) {
        CanvasImage& image = Node(name, parent, size, position).AddComponent<CanvasImage>();
        image.set_color(color);
        return image;
    }

    // Runs a full player step, then returns a reference to the recorder's latest frame. The tests
    // finish reading it before they ask for another one.
    const Engine::RenderFrame& Frame() {
        player.Step();
        return player.context().render().recording()->lastFrame();
    }

    Engine::TestPlayer player;
};

TEST_F(CanvasTest, AnOverlayRootCoversTheScreenInCanvasUnitsWithOneWorldUnitPerPixel) {
    Canvas& canvas = Overlay("Root", 2.0f);
    const Engine::Rect r = Rect(canvas.sceneNode()).rect();
    // The screen's 1280 by 720 pixels divided by the scale of 2 give 640 by 360 canvas units.
    EXPECT_FLOAT_EQ(r.width, 640);
    EXPECT_FLOAT_EQ(r.height, 360);
    SceneNode& centre = Node("Centre", canvas.sceneNode(), Vector2(10, 10));
    EXPECT_FLOAT_EQ(centre.transform().localPosition().x, 0);
    // The root sits at the middle of the screen, so local zero is pixel (640, 360) in world space.
    EXPECT_FLOAT_EQ(centre.transform().position().x, 640);
    EXPECT_FLOAT_EQ(centre.transform().position().y, 360);
    SceneNode& corner = Node("Corner", canvas.sceneNode(), Vector2(10, 10), Vector2(-320, -180));
    // Canvas units are scaled before they are added to the centre: 640 - 320 × 2 = 0, and 360 -
    // 180 × 2 = 0.
    EXPECT_FLOAT_EQ(corner.transform().position().x, 0);
    EXPECT_FLOAT_EQ(corner.transform().position().y, 0);
}

TEST_F(CanvasTest, NestedCanvasesShareTheirRootAndMovesBetweenCanvasesAreTold) {
    Canvas& outer = Overlay("Outer");
    Canvas& other = Overlay("Other");
    SceneNode& inner = Node("Inner", outer.sceneNode(), Vector2(100, 100));
    Canvas& nested = inner.AddComponent<Canvas>();
    EXPECT_EQ(nested.rootCanvas(), &outer);
    EXPECT_FALSE(nested.isRootCanvas());
    EXPECT_TRUE(outer.isRootCanvas());
    // The search starts at the node itself, so a node that carries a canvas finds its own.
    EXPECT_EQ(Canvas::FindCanvasAbove(inner), &nested);

    SceneNode& item = Node("Item", outer.sceneNode(), Vector2(10, 10));
    // Added once the node is in place, so the count does not include the first parenting.
    auto& probe = item.AddComponent<HierarchyProbe>();
    // The root canvas stays the same here. Moving under a nearer canvas is enough for a
    // notification.
    item.transform().SetParent(&inner.transform(), false);
    EXPECT_EQ(probe.changes, 1);
    EXPECT_EQ(probe.canvas(), &nested);
    item.transform().SetParent(&other.sceneNode().transform(), false);
    EXPECT_EQ(probe.changes, 2);
    nested.set_enabled(false);  // not above it any more: nothing to tell
    EXPECT_EQ(probe.changes, 2);
    // A disabled canvas counts as gone. No other canvas is above the item, so it is told once and
    // its canvas becomes null.
    other.set_enabled(false);
    EXPECT_EQ(probe.changes, 3);
    EXPECT_EQ(probe.canvas(), nullptr);
}

TEST_F(CanvasTest, GroupsMultiplyAlphaAndAnyLockAboveWins) {
    Canvas& canvas = Overlay("Root");
    SceneNode& outer = Node("Outer", canvas.sceneNode(), Vector2(), Vector2(), true);
    SceneNode& inner = Node("Inner", outer, Vector2(), Vector2(), true);
    auto& a = outer.AddComponent<Engine::CanvasGroup>();
    auto& b = inner.AddComponent<Engine::CanvasGroup>();
    a.set_alpha(0.5f);
    b.set_alpha(0.5f);
    // Only the outer group is locked. The inner one still allows interaction, yet the image below
    // both must report that it is not interactable.
    a.set_interactable(false);
    CanvasImage& image = Image("Image", inner, Vector2(10, 10), Color::white);
    EXPECT_FLOAT_EQ(Engine::CanvasGroup::GroupAlpha(image.sceneNode()), 0.25f);
    EXPECT_FALSE(Engine::CanvasGroup::GroupsInteractable(image.sceneNode()));
    EXPECT_TRUE(Engine::CanvasGroup::GroupsBlockRaycasts(image.sceneNode()));
    const Engine::RenderFrame& frame = Frame();
    ASSERT_EQ(frame.overlay.vertices.size(), 4u);
    // The alpha is 0.5 × 0.5 × 255 = 63.75, rounded to 64. Red stays at 255, so the group's alpha
    // is not multiplied into the colour channels.
    EXPECT_EQ(frame.overlay.vertices[0].color.a, 64);
    EXPECT_EQ(frame.overlay.vertices[0].color.r, 255);
    b.set_alpha(0.0f);
    EXPECT_TRUE(Frame().overlay.vertices.empty());  // alpha 0 is not drawn
}

TEST_F(CanvasTest, ImagesBuildOneQuadOrNineSlicesWithTheSpritesUvs) {
    Canvas& canvas = Overlay("Root");
    Engine::Texture2D& texture = Engine::Texture2D::Create(64, 64);
    // The sprite covers pixels 16 to 48 across and 0 to 32 up in a texture of 64, which gives u
    // from 0.25 to 0.75 and v from 0 to 0.5. The border is 10 pixels on each side.
    Engine::Sprite& sprite = Engine::Sprite::Create(&texture, Engine::Rect(16, 0, 32, 32), Vector2(0.5f, 0.5f), 100.0f,
                                                    Engine::Vector4(10, 10, 10, 10));
    CanvasImage& image = Image("Image", canvas.sceneNode(), Vector2(100, 40), Color::white);
    image.set_sprite(&sprite);
    Frame();
    // The reference is kept across the later rebuild, which fills the same mesh object again.
    const CanvasMesh& mesh = image.mesh();
    ASSERT_EQ(mesh.vertexCount(), 4);
    EXPECT_EQ(mesh.indices().size(), 6u);
    // Vertex 0 is the lower left corner and vertex 2 the upper right one, half of 100 by 40 away
    // from the centre.
    EXPECT_FLOAT_EQ(mesh.GetVertex(0).position.x, -50);
    EXPECT_FLOAT_EQ(mesh.GetVertex(0).position.y, -20);
    EXPECT_FLOAT_EQ(mesh.GetVertex(2).position.x, 50);
    EXPECT_FLOAT_EQ(mesh.GetVertex(2).position.y, 20);
    EXPECT_FLOAT_EQ(mesh.GetVertex(0).uv0.x, 0.25f);
    EXPECT_FLOAT_EQ(mesh.GetVertex(2).uv0.x, 0.75f);
    EXPECT_FLOAT_EQ(mesh.GetVertex(2).uv0.y, 0.5f);

    image.set_type(Engine::CanvasImageType::Sliced);
    Frame();
    ASSERT_EQ(mesh.vertexCount(), 16);
    // A grid of 4 by 4 shared vertices encloses nine quads, each with two triangles: 9 × 6 = 54
    // indices.
    EXPECT_EQ(mesh.indices().size(), 54u);
    // The outer lines are the rectangle's edges, and the inner lines lie 10 units further in. The
    // corners thus keep their size while the middle stretches.
    const float xs[4] = {-50, -40, 40, 50};
    const float ys[4] = {-20, -10, 10, 20};
    for (int32_t i = 0; i < 16; ++i) {
        // Vertices run left to right in rows from the bottom up. Vertex 6 is column 2 in row 1, at
        // (40, -10).
        EXPECT_FLOAT_EQ(mesh.GetVertex(i).position.x, xs[i % 4]) << i;
        EXPECT_FLOAT_EQ(mesh.GetVertex(i).position.y, ys[i / 4]) << i;
    }
    EXPECT_FLOAT_EQ(mesh.GetVertex(1).uv0.x, 0.25f + 10.0f / 64.0f);  // the border's uvs
    EXPECT_EQ(Frame().overlay.batches[0].texture, &texture);
}

TEST_F(CanvasTest, TriangleStreamsRoundTrip) {
    CanvasMesh mesh;
    CanvasVertex v;
    std::vector<CanvasVertex> quad(4, v);
    // Integer division gives the corners (0, 0), (1, 0), (0, 1) and (1, 1) for i from 0 to 3.
    for (int32_t i = 0; i < 4; ++i) quad[static_cast<size_t>(i)].position = Engine::Vector3(i % 2, i / 2, 0);
    // The last two corners are swapped so that the quad goes round its outline. In index order its
    // sides would cross.
    mesh.AddQuad(quad[0], quad[1], quad[3], quad[2]);
    std::vector<CanvasVertex> stream;
    mesh.GetTriangleStream(stream);
    // A stream lists the corners of each triangle without sharing, so a quad of four vertices
    // becomes two triangles with six.
    ASSERT_EQ(stream.size(), 6u);
    mesh.Clear();
    mesh.AddTriangleStream(stream);
    std::vector<CanvasVertex> again;
    mesh.GetTriangleStream(again);
    ASSERT_EQ(again.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(again[i].position, stream[i].position) << i;
    // Six vertices have the indices 0 to 5, so 6 is the first one out of range and must be
    // refused.
    EXPECT_THROW(mesh.AddTriangle(0, 1, 6), Engine::ArgumentOutOfRangeException);
}

TEST_F(CanvasTest, TextGivesFourVerticesPerGlyphTopLeftTopRightBottomRightBottomLeft) {
    Canvas& canvas = Overlay("Root");
    auto& text = Node("Text", canvas.sceneNode(), Vector2(200, 50)).AddComponent<Engine::CanvasText>();
    text.set_text("ab");
    Frame();
    const CanvasMesh& mesh = text.mesh();
    // Two letters with four vertices each. The loop then checks that every group of four is an
    // upright box with y pointing up.
    ASSERT_EQ(mesh.vertexCount(), 8);
    for (int32_t g = 0; g < 2; ++g) {
        const auto& tl = mesh.GetVertex(g * 4).position;
        const auto& tr = mesh.GetVertex(g * 4 + 1).position;
        const auto& br = mesh.GetVertex(g * 4 + 2).position;
        const auto& bl = mesh.GetVertex(g * 4 + 3).position;
        EXPECT_EQ(tl.y, tr.y);
        EXPECT_EQ(br.y, bl.y);
        EXPECT_GT(tl.y, bl.y);
        EXPECT_EQ(tl.x, bl.x);
        EXPECT_EQ(tr.x, br.x);
        EXPECT_LT(tl.x, tr.x);
    }
    EXPECT_LT(mesh.GetVertex(1).position.x, mesh.GetVertex(4).position.x);  // a before b
}

TEST_F(CanvasTest, RichTextIsReadOnlyWhenSwitchedOn) {
    Canvas& canvas = Overlay("Root");
    auto& text = Node("Text", canvas.sceneNode(), Vector2(1000, 100)).AddComponent<Engine::CanvasText>();
    text.set_fontSize(20);
    // The same letter in each style, so only the style tells the glyphs apart.
    text.set_text("<b>y</b><color=#FF000080>y</color><size=40>y</size>");
    // The string has 51 characters without a space: 48 belong to the tags and 3 are the letters.
    // With rich text off, each one becomes a glyph of four vertices.
    Frame();
    EXPECT_EQ(text.mesh().vertexCount(), 4 * 51);  // every character of the tags printed
    text.set_supportRichText(true);
    Frame();
    const CanvasMesh& mesh = text.mesh();
    // The tags are now read, not printed, so three glyphs are left: vertices 0 to 3 are bold, 4 to
    // 7 coloured and 8 to 11 enlarged. The coloured one has the plain face and size, which makes
    // it the measure for the other two.
    ASSERT_EQ(mesh.vertexCount(), 12);
    const float plain = mesh.GetVertex(5).position.x - mesh.GetVertex(4).position.x;
    EXPECT_GT(mesh.GetVertex(1).position.x - mesh.GetVertex(0).position.x, plain);  // the bold face is wider
    // The tag's last two hex digits are the alpha: 80 in hex is 128.
    EXPECT_EQ(mesh.GetVertex(4).color, Color32(255, 0, 0, 128));
    EXPECT_EQ(mesh.GetVertex(0).color, Color32(255, 255, 255, 255));
    // Twice the size, within the whole pixels each size is rasterised at.
    EXPECT_NEAR(mesh.GetVertex(9).position.x - mesh.GetVertex(8).position.x, 2 * plain, 2.0f);
    EXPECT_NEAR(mesh.GetVertex(8).position.y - mesh.GetVertex(11).position.y,
                2 * (mesh.GetVertex(4).position.y - mesh.GetVertex(7).position.y), 2.0f);
    text.set_text("<b>unclosed <wrong> tags");
    Frame();
    // Rich text is still on. The 24 characters include two spaces, which give no vertices, so 22
    // glyphs remain.
    EXPECT_EQ(mesh.vertexCount(), 4 * 22);  // a tag left open prints as written, as on labels
}

// Glyphs come from the font through the text engine: their own shapes and advances, drawn
// from the atlas page, looked up once and then taken from the cache.
TEST_F(CanvasTest, TextDrawsTheFontsGlyphsFromTheAtlasAndCachesThem) {
    // The scale of 2 matters here: glyphs are rasterised for the screen's pixels, while the mesh
    // stays in canvas units.
    Canvas& canvas = Overlay("Root", 2.0f);
    auto& text = Node("Text", canvas.sceneNode(), Vector2(300, 50)).AddComponent<Engine::CanvasText>();
    text.set_fontSize(16);
    text.set_text("iW i");
    Frame();
    const CanvasMesh& mesh = text.mesh();
    ASSERT_EQ(mesh.vertexCount(), 12);  // the space only advances
    const auto width = [&](int32_t g) {
        return mesh.GetVertex(g * 4 + 1).position.x - mesh.GetVertex(g * 4).position.x;
    };
    EXPECT_GT(width(1), 3 * width(0));  // "W" is far wider than "i"
    EXPECT_FLOAT_EQ(width(2), width(0));
    // Distances between left edges show how far the pen moved. The first covers the narrow "i",
    // the second the "W" and the space after it.
    const float iToW = mesh.GetVertex(4).position.x - mesh.GetVertex(0).position.x;
    const float wToI = mesh.GetVertex(8).position.x - mesh.GetVertex(4).position.x;
    EXPECT_GT(wToI, iToW);  // the pen moves by each glyph's own advance
    // Rasterised at 16 × 2 pixels: a glyph of 32 pixels is 16 canvas units high at most.
    const float height = mesh.GetVertex(4).position.y - mesh.GetVertex(7).position.y;
    EXPECT_GT(height, 8.0f);
    EXPECT_LT(height, 16.0f);

    auto* glyphs = dynamic_cast<Engine::CanvasFontGlyphs*>(&Engine::CanvasWorld::Current().glyphSource());
    // The glyph source is reached through its base type. The cast must succeed, because the
    // counters and the atlas read below belong to the font version.
    ASSERT_NE(glyphs, nullptr);
    ASSERT_NE(text.mainTexture(), nullptr);
    EXPECT_EQ(text.mainTexture(), glyphs->atlas().page(0));
    for (int32_t i = 0; i < mesh.vertexCount(); ++i) {
        const auto& uv = mesh.GetVertex(i).uv0;
        EXPECT_TRUE(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1) << i;
    }
    EXPECT_GT(mesh.GetVertex(0).uv0.y, mesh.GetVertex(3).uv0.y);  // the top row is higher on the page

    // Counters are noted before the colour change. The mesh is then built once more, but the text
    // must be neither shaped nor rasterised again, since its glyphs come from the cache.
    const int64_t shaped = glyphs->shapeCount();
    const int64_t rasterised = glyphs->atlas().rasterCount();
    const int32_t built = text.rebuildCount();
    text.set_color(Color(1, 0, 0, 1));
    Frame();
    EXPECT_EQ(text.rebuildCount(), built + 1);
    EXPECT_EQ(glyphs->shapeCount(), shaped);
    EXPECT_EQ(glyphs->atlas().rasterCount(), rasterised);

    // A character the font lacks draws as its missing glyph and still advances, as on labels.
    text.set_text("i\xEE\x80\x80i");
    Frame();
    // The three escaped bytes are one character in UTF-8, so the text has three glyphs and twelve
    // vertices.
    ASSERT_EQ(mesh.vertexCount(), 12);
    // The last "i" starts beyond the place the middle glyph took, by more than the width of an
    // "i". The missing glyph therefore has an advance of its own.
    EXPECT_GT(mesh.GetVertex(8).position.x - mesh.GetVertex(0).position.x, iToW + width(0));
}

TEST_F(CanvasTest, TextKernsNeighboursAsTheFontDoes) {
    Canvas& canvas = Overlay("Root");
    // Adds a new text under the same canvas for each call and returns the left edge of each of its
    // glyphs.
    const auto leftEdges = [&](const char* value) {
        auto& text = Node("Text", canvas.sceneNode(), Vector2(400, 60)).AddComponent<Engine::CanvasText>();
        text.set_fontSize(32);
        text.set_text(value);
        Frame();
        std::vector<float> edges;
        for (int32_t g = 0; g * 4 < text.mesh().vertexCount(); ++g)
            edges.push_back(text.mesh().GetVertex(g * 4).position.x);
        return edges;
    };
    // The three texts share size and position, so their pens start at the same point. The edges of
    // "A" and "V" alone differ by their bearings; taking that difference from the gap inside "AV"
    // leaves the advance of "A" plus the kerning.
    const std::vector<float> pair = leftEdges("AV");
    const std::vector<float> a = leftEdges("A");
    const std::vector<float> v = leftEdges("V");
    ASSERT_EQ(pair.size(), 2u);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(v.size(), 1u);
    auto* glyphs = dynamic_cast<Engine::CanvasFontGlyphs*>(&Engine::CanvasWorld::Current().glyphSource());
    ASSERT_NE(glyphs, nullptr);
    const auto normal = Engine::CanvasFontStyle::Normal;
    const float kerning = glyphs->Kerning("Fonts/Default", normal, 32, U'A', U'V');
    EXPECT_LT(kerning, -0.5f);  // the font pulls "V" under "A"
    // The counterpart to "AV": a pair the font does not kern must give exactly zero.
    EXPECT_EQ(glyphs->Kerning("Fonts/Default", normal, 32, U'H', U'H'), 0.0f);
    Engine::CanvasGlyph glyphA;
    ASSERT_TRUE(glyphs->Glyph("Fonts/Default", normal, 32, U'A', glyphA));
    // Past each glyph's own bearing, "V" starts A's advance and the kerning after "A".
    EXPECT_NEAR((pair[1] - pair[0]) - (v[0] - a[0]), glyphA.advance + kerning, 1.0f);
}

// A text built from glyphs the atlas has since evicted builds again, unchanged itself.
TEST_F(CanvasTest, TextsBuildAgainWhenTheAtlasEvictsTheirGlyphs) {
    Canvas& canvas = Overlay("Root");
    const auto bigText = [&](int32_t size) -> Engine::CanvasText& {
        auto& text = Node("Big", canvas.sceneNode(), Vector2(1200, 1200)).AddComponent<Engine::CanvasText>();
        // With overflow allowed both ways, a letter this large is neither wrapped nor cut off by
        // its box, so the text keeps its four vertices.
        text.set_horizontalOverflow(Engine::CanvasHorizontalWrapMode::Overflow);
        text.set_verticalOverflow(Engine::CanvasVerticalWrapMode::Overflow);
        text.set_fontSize(size);
        text.set_text("W");
        return text;
    };
    Engine::CanvasText& first = bigText(900);
    Frame();
    ASSERT_EQ(first.mesh().vertexCount(), 4);
    auto* glyphs = dynamic_cast<Engine::CanvasFontGlyphs*>(&Engine::CanvasWorld::Current().glyphSource());
    ASSERT_NE(glyphs, nullptr);
    // The generation changes when the atlas evicts glyphs. The loop below watches it and does not
    // need to know how many glyphs a page holds.
    const uint64_t generation = glyphs->generation();
    const int32_t built = first.rebuildCount();
    // Each size this large takes a page's shelf of its own, until the pages are full.
    for (int32_t size = 901; glyphs->generation() == generation && size < 920; ++size) {
        // Each size needs a glyph of its own, so each round fills the atlas further. The limit of
        // 920 ends the loop even without an eviction, and the check after it then fails.
        bigText(size);
        Frame();
    }
    ASSERT_NE(glyphs->generation(), generation);
    // The eviction came up while another text was being built, so the first text gets one more
    // frame in which to notice it.
    Frame();
    // Nothing was set on the first text since its count was taken. The eviction alone must have
    // caused the rebuild.
    EXPECT_GT(first.rebuildCount(), built);
    EXPECT_EQ(first.mesh().vertexCount(), 4);
}

TEST_F(CanvasTest, EffectsRunInComponentOrderOnlyOnRebuilds) {
    Canvas& canvas = Overlay("Root");
    CanvasImage& image = Image("Image", canvas.sceneNode(), Vector2(10, 10), Color::white);
    std::vector<std::string> log;
    auto& first = image.sceneNode().AddComponent<LogEffect>();
    auto& second = image.sceneNode().AddComponent<LogEffect>();
    first.label = "first";
    first.log = &log;
    second.label = "second";
    second.log = &log;
    second.darken = true;
    Frame();
    // The effects run in the order they were added, once each for the first build.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    const int32_t built = image.rebuildCount();
    EXPECT_EQ(image.mesh().GetVertex(0).color, Color32(0, 0, 0, 255));
    Frame();
    Frame();
    EXPECT_EQ(image.rebuildCount(), built);  // nothing changed: no rebuild
    EXPECT_EQ(log.size(), 2u);

    // Switching an effect off must itself ask for a rebuild, or the image would keep its black
    // vertices.
    second.set_enabled(false);
    Frame();
    EXPECT_EQ(image.rebuildCount(), built + 1);
    EXPECT_EQ(log.back(), "first");
    EXPECT_EQ(image.mesh().GetVertex(0).color, Color32(255, 255, 255, 255));

    // Ten requests from the effect and one from the colour fall into the same frame and must end
    // in a single build.
    for (int32_t i = 0; i < 10; ++i) first.set_strength(static_cast<float>(i));
    image.set_color(Color(1, 1, 1, 0.5f));
    Frame();
    EXPECT_EQ(image.rebuildCount(), built + 2);  // once, however often it was asked
    // Half of 255 is 127.5, rounded to 128. The disabled effect would have written 255 here.
    EXPECT_EQ(image.mesh().GetVertex(0).color.a, 128);
}

TEST_F(CanvasTest, ABlockerDrawsNothingAndIsStillARaycastTarget) {
    Canvas& canvas = Overlay("Root");
    auto& blocker = Node("Blocker", canvas.sceneNode(), Vector2(100, 100)).AddComponent<Blocker>();
    const Engine::RenderFrame& frame = Frame();
    EXPECT_TRUE(frame.overlay.vertices.empty());
    EXPECT_TRUE(blocker.raycastTarget());
    // The node covers pixels 590 to 690 across and 310 to 410 up, so (689, 409) is just inside and
    // x = 691 just outside. A hit needs no mesh.
    EXPECT_TRUE(blocker.Raycast(Vector2(640, 360), nullptr));
    EXPECT_TRUE(blocker.Raycast(Vector2(689, 409), nullptr));
    EXPECT_FALSE(blocker.Raycast(Vector2(691, 360), nullptr));
}

TEST_F(CanvasTest, AMeshOverOneBatchIsSkippedWithAWarningAtEachRebuildOnly) {
    Canvas& canvas = Overlay("Root");
    Fan& fan = Node("Fan", canvas.sceneNode(), Vector2(10, 10)).AddComponent<Fan>();
    // One vertex over the limit, and set before the first frame, so the first build is already too
    // large.
    fan.count = Engine::DrawList2D::kMaxBatchVertices + 1;
    const std::string warning =
        "Canvas graphic Fan has 65537 vertices, more than the 65536 one batch can draw: it is not drawn";
    // Searches the player's whole log at each call, so the result is the total so far and not the
    // number since the last call.
    auto warnings = [&] {
        return std::count_if(player.log().entries().begin(), player.log().entries().end(),
                             [&](const Engine::LogEntry& e) { return e.message == warning; });
    };
    EXPECT_TRUE(Frame().overlay.vertices.empty());
    // The warning belongs to the rebuild. The two frames that follow build nothing and must not
    // repeat it.
    EXPECT_EQ(warnings(), 1);
    Frame();
    Frame();
    EXPECT_EQ(warnings(), 1);  // not every frame
    // At the limit it draws.
    fan.count = Engine::DrawList2D::kMaxBatchVertices;
    // The count is a plain field, so the new value takes effect only after this request.
    fan.SetVerticesDirty();
    EXPECT_EQ(Frame().overlay.vertices.size(), static_cast<size_t>(Engine::DrawList2D::kMaxBatchVertices));
    EXPECT_EQ(warnings(), 1);
}

TEST_F(CanvasTest, MasksClipTheirSubtreeAndStopRaycastsOutside) {
    Canvas& canvas = Overlay("Root");
    SceneNode& viewport = Node("Viewport", canvas.sceneNode(), Vector2(200, 100));
    viewport.AddComponent<Engine::CanvasRectMask>();
    SceneNode& inner = Node("Inner", viewport, Vector2(100, 100));
    inner.AddComponent<Engine::CanvasRectMask>();
    // The image is shifted by 50 and covers pixels 640 to 740 across, so its right half lies
    // beyond the inner mask's edge at 690.
    CanvasImage& child = Image("Child", inner, Vector2(100, 40), Color::white, Vector2(50, 0));
    CanvasImage& free = Image("Free", canvas.sceneNode(), Vector2(10, 10), Color::white, Vector2(300, 0));
    const Engine::RenderFrame& frame = Frame();
    // The clipped image and the free one need different clip states, so they cannot share a batch.
    ASSERT_EQ(frame.overlay.batches.size(), 2u);
    const Engine::Batch2D& clipped = frame.overlay.batches[0];
    EXPECT_EQ(clipped.clip, Engine::Clip2D::Scissor);
    // The viewport spans 540 to 740 across and the inner mask 590 to 690. Both span 310 to 410 up,
    // and the scissor is what they have in common.
    EXPECT_FLOAT_EQ(clipped.clipRect.xMin(), 590);  // the inner mask within the viewport
    EXPECT_FLOAT_EQ(clipped.clipRect.xMax(), 690);
    EXPECT_FLOAT_EQ(clipped.clipRect.yMin(), 310);
    EXPECT_FLOAT_EQ(clipped.clipRect.yMax(), 410);
    EXPECT_EQ(frame.overlay.batches[1].clip, Engine::Clip2D::None);
    EXPECT_TRUE(child.Raycast(Vector2(680, 360), nullptr));
    // Pixel 720 is inside the image and even inside the viewport, but the nearer mask ends at 690.
    EXPECT_FALSE(child.Raycast(Vector2(720, 360), nullptr));  // in the image, outside the mask
    EXPECT_TRUE(free.Raycast(Vector2(940, 360), nullptr));
}

TEST_F(CanvasTest, DrawOrderFollowsSiblingsAndSortingOrder) {
    Canvas& top = Overlay("Top");
    top.set_sortingOrder(5);
    Canvas& bottom = Overlay("Bottom");
    const Color colors[3] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)};
    CanvasImage* images[3];
    const char* names[3] = {"Red", "Green", "Blue"};
    for (int32_t i = 0; i < 3; ++i) images[i] = &Image(names[i], bottom.sceneNode(), Vector2(10, 10), colors[i]);
    Image("Over", top.sceneNode(), Vector2(10, 10), Color(1, 1, 1, 1));
    // Draws a frame and turns it into one letter per image in drawing order. Four vertices make a
    // quad, so reading every fourth colour is enough.
    auto order = [&] {
        const Engine::RenderFrame& frame = Frame();
        std::string seen;
        for (size_t v = 0; v < frame.overlay.vertices.size(); v += 4) {
            const Color32 c = frame.overlay.vertices[v].color;
            // White is tested first, because its red and green would also match the letters after
            // it.
            seen += c.r == 255 && c.g == 255 ? 'W' : c.r == 255 ? 'R' : c.g == 255 ? 'G' : 'B';
        }
        return seen;
    };
    EXPECT_EQ(order(), "RGBW");
    // Later siblings are drawn later, so red moves behind green and blue in the sequence. White
    // stays last, since its canvas has the higher sorting order.
    images[0]->transform().SetAsLastSibling();
    EXPECT_EQ(order(), "GBRW");
    // Now below the other canvas, whose order was left at its default, so white is drawn first.
    top.set_sortingOrder(-1);
    EXPECT_EQ(order(), "WGBR");
}

TEST_F(CanvasTest, CrossFadeTintsWhatIsDrawnWithoutTouchingTheColour) {
    Canvas& canvas = Overlay("Root");
    CanvasImage& image = Image("Image", canvas.sceneNode(), Vector2(10, 10), Color(1, 1, 1, 1));
    image.CrossFadeColor(Color(0.5f, 0.5f, 0.5f, 1), 0.1f, true);
    // The comma operator runs the frame first and reads the count after it, so the first build is
    // already included.
    const int32_t built = (Frame(), image.rebuildCount());
    // These frames carry the fade of 0.1 seconds past its end, so that the check below sees the
    // final tint.
    for (int32_t i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(Frame().overlay.vertices[0].color, Color32(128, 128, 128, 255));
    EXPECT_EQ(image.color(), Color(1, 1, 1, 1));
    // The colour on screen changed while the count did not: the tint is applied when drawing and
    // is not built into the mesh.
    EXPECT_EQ(image.rebuildCount(), built);
}

TEST_F(CanvasTest, ACameraCanvasFillsItsCameraViewAndDrawsIntoItsList) {
    // The camera's node has a plain transform. The canvas is tied to it by set_camera and not by
    // parenting.
    Engine::Camera& camera = SceneNode::Create("Camera").AddComponent<Engine::Camera>();
    camera.transform().set_position(Engine::Vector3(0, 0, -10));
    camera.set_fieldOfView(60);
    Canvas& canvas = SceneNode::CreateRect("World").AddComponent<Canvas>();
    canvas.set_renderMode(Engine::CanvasRenderMode::Camera);
    canvas.set_camera(&camera);
    canvas.set_cameraDistance(50);
    CanvasImage& image = Image("Image", canvas.sceneNode(), Vector2(100, 100), Color::white);
    const Engine::RenderFrame& frame = Frame();
    // A canvas with a camera draws into that camera's list, and the overlay stays empty.
    EXPECT_TRUE(frame.overlay.vertices.empty());
    ASSERT_EQ(frame.cameras.size(), 1u);
    ASSERT_GE(frame.cameraLists.size(), 1u);
    const Engine::DrawList2D& list = frame.cameraLists[0];
    ASSERT_EQ(list.vertices.size(), 4u);
    // Fifty units in front of the camera, and the canvas's height spans the view's there.
    EXPECT_NEAR(canvas.transform().position().z, 40, 1e-3f);
    // Half the field of view is 30 degrees, so at distance 50 the view is 2 × 50 × tan(30°), about
    // 57.7 units high. The canvas is scaled until its height matches.
    const float viewHeight = 2 * 50 * std::tan(30 * Engine::Mathf::Deg2Rad);
    EXPECT_NEAR(canvas.transform().lossyScale().y * Rect(canvas.sceneNode()).rect().height, viewHeight, 1e-2f);
    const Engine::Vector3 centre = camera.WorldToScreenPoint(image.transform().position());
    EXPECT_NEAR(centre.x, 640, 0.5f);
    EXPECT_NEAR(centre.y, 360, 0.5f);
    // The image covers pixels 590 to 690 across, so x = 660 hits and x = 700 misses. The camera is
    // passed because the screen point must be projected through it.
    EXPECT_TRUE(image.Raycast(Vector2(660, 380), &camera));  // 100 canvas units are 100 pixels
    EXPECT_FALSE(image.Raycast(Vector2(700, 360), &camera));
}

}  // namespace CanvasTests
