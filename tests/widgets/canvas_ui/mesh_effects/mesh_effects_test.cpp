/*
 * Feeds small hand-built meshes through the flip, gradient, outline and tiling effects and checks
 * the vertices that come out. The fixture holds a canvas with one image node; effects are added to
 * that node and take their geometry from its rectangle, which starts at 100 × 100 with a centred
 * pivot. The tests call ModifyMesh directly, without a frame, except the last, which steps the
 * player and counts image rebuilds. Copied geometry is read back as a triangle stream, where a
 * quad counts six vertices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/canvas/canvas.h"
#include "engine/canvas/canvas_image.h"
#include "engine/canvas/canvas_mesh.h"
#include "engine/core/log_sink.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/reflect/engine_types.h"
#include "widgets/canvas_ui/mesh_effects/base_outline.h"
#include "widgets/canvas_ui/mesh_effects/tiled_effect.h"
#include "widgets/canvas_ui/mesh_effects/ui_gradient_utils.h"
#include "widgets/canvas_ui/mesh_effects/ui_gradients.h"
#include "widgets/canvas_ui/mesh_effects/ui_mesh_flips.h"

namespace CanvasKitMeshEffectTests {

using Corvel::CanvasUI::MeshEffects::BaseOutline;
using Corvel::CanvasUI::MeshEffects::CustomOutline;
using Corvel::CanvasUI::MeshEffects::OutlineAndShadow;
using Corvel::CanvasUI::MeshEffects::TiledEffect;
using Corvel::CanvasUI::MeshEffects::UIMeshUVFlip;
using Corvel::CanvasUI::MeshEffects::UIMeshVertexFlip;
using Corvel::CanvasUI::UIGradient::UICornersGradient;
using Corvel::CanvasUI::UIGradient::UIGradientUtils;
using Corvel::CanvasUI::UIGradient::UITextCornersGradient;
using Corvel::CanvasUI::UIGradient::UITextGradient;
using Engine::CanvasMesh;
using Engine::CanvasVertex;
using Engine::Color;
using Engine::Color32;
using Engine::RectTransform;
using Engine::SceneNode;
using Engine::Vector2;
using Gradient = Corvel::CanvasUI::UIGradient::UIGradient;

RectTransform& Rect(SceneNode& node) { return static_cast<RectTransform&>(node.transform()); }

// The colour keeps its default, opaque white, so an effect that multiplies vertex colours shows
// its own colour unchanged.
CanvasVertex At(float x, float y, float u = 0.0f, float v = 0.0f) {
    CanvasVertex vertex;
    vertex.position = Engine::Vector3(x, y, 0.0f);
    vertex.uv0 = Engine::Vector4(u, v, 0.0f, 0.0f);
    return vertex;
}

// A quad over [x0, x1] × [y0, y1], uv 0 .. 1, in glyph order: top left, top right, bottom
// right, bottom left.
void AddQuad(CanvasMesh& mesh, float x0, float y0, float x1, float y1) {
    // Stores four vertices and two triangles. The vertex order matters: the text gradient tests
    // tell the corners of a glyph by index modulo 4.
    mesh.AddQuad(At(x0, y1, 0, 1), At(x1, y1, 1, 1), At(x1, y0, 1, 0), At(x0, y0, 0, 0));
}

class MeshEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reflect::RegisterEngineTypes();
        SetRect(Vector2(100, 100), Vector2(0.5f, 0.5f));
    }

    void SetRect(Vector2 size, Vector2 pivot) {
        Rect(graphicNode).SetAll(Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(), size, pivot);
    }

    template <typename T>
    T& Effect() {
        return graphicNode.AddComponent<T>();
    }

    Engine::TestPlayer player;
    // Members initialise in declaration order and build on one another: the graphic's initialiser
    // attaches it to canvasNode, and image is looked up on graphicNode. Reordering them would use
    // a reference before it is bound.
    SceneNode& canvasNode = SceneNode::CreateRect("Canvas");
    Engine::Canvas& canvas = canvasNode.AddComponent<Engine::Canvas>();
    SceneNode& graphicNode = [this]() -> SceneNode& {
        SceneNode& node = SceneNode::CreateRect("Graphic");
        node.transform().SetParent(&canvasNode.transform(), false);
        node.AddComponent<Engine::CanvasImage>();
        return node;
    }();
    Engine::CanvasImage& image = *graphicNode.GetComponent<Engine::CanvasImage>();
    CanvasMesh mesh;
};

TEST_F(MeshEffectTest, FlipsMirrorPositionsAboutTheCentreAndUvs) {
    SetRect(Vector2(100, 50), Vector2(0.5f, 0.5f));
    auto& flip = Effect<UIMeshVertexFlip>();
    mesh.AddVertex(At(30, 10, 0.25f, 0.1f));
    flip.ModifyMesh(mesh);
    EXPECT_FLOAT_EQ(mesh.GetVertex(0).position.x, 30.0f);  // no flag, no change
    flip.flipHorizontal = true;
    flip.ModifyMesh(mesh);
    // Positions mirror about the rectangle's centre, not the pivot. Here the two coincide at zero,
    // so 30 becomes -30; with the pivot at (0, 0) below, the centre is (50, 25), giving 2 × 50 -
    // 30 = 70 and 2 × 25 - 10 = 40.
    EXPECT_FLOAT_EQ(mesh.GetVertex(0).position.x, -30.0f);
    EXPECT_FLOAT_EQ(mesh.GetVertex(0).position.y, 10.0f);
    SetRect(Vector2(100, 50), Vector2(0, 0));
    mesh.SetVertex(0, At(30, 10, 0.25f, 0.1f));
    flip.flipVertical = true;
    flip.ModifyMesh(mesh);
    EXPECT_FLOAT_EQ(mesh.GetVertex(0).position.x, 70.0f);
    EXPECT_FLOAT_EQ(mesh.GetVertex(0).position.y, 40.0f);

    auto& uv = Effect<UIMeshUVFlip>();
    uv.flipHorizontal = true;
    uv.ModifyMesh(mesh);
    EXPECT_FLOAT_EQ(mesh.GetVertex(0).uv0.x, 0.75f);
    EXPECT_FLOAT_EQ(mesh.GetVertex(0).uv0.y, 0.1f);
}

TEST_F(MeshEffectTest, LinearGradientRunsAlongItsAngle) {
    auto& gradient = Effect<Gradient>();
    gradient.m_color1 = Color::red;
    gradient.m_color2 = Color::blue;
    const auto colours = [&](float angle) {
        // The gradient multiplies into the vertex colours, so a second run on the same mesh would
        // compound; each call gets a new one.
        CanvasMesh m;
        for (const Vector2& p : {Vector2(0, -50), Vector2(0, 50), Vector2(0, 0), Vector2(-50, 0), Vector2(50, 0)}) {
            m.AddVertex(At(p.x, p.y));
        }
        gradient.m_angle = angle;
        gradient.ModifyMesh(m);
        std::vector<Color32> result;
        for (const CanvasVertex& v : m.vertices()) result.push_back(v.color);
        return result;
    };
    const Color32 red(255, 0, 0, 255);
    const Color32 blue(0, 0, 255, 255);
    const Color32 mid(128, 0, 128, 255);  // 127.5 rounds to even
    // The first colour lies at the end the angle points to, measured clockwise from up: top at 0,
    // right at 90, bottom at 180.
    std::vector<Color32> c = colours(0);
    EXPECT_EQ(c[0], blue);
    EXPECT_EQ(c[1], red);
    EXPECT_EQ(c[2], mid);
    c = colours(180);
    EXPECT_EQ(c[0], red);
    EXPECT_EQ(c[1], blue);
    c = colours(90);
    EXPECT_EQ(c[3], blue);
    EXPECT_EQ(c[4], red);
    EXPECT_EQ(c[0], mid);

    // Aspect compensation on a 200 × 100 rectangle: the direction runs as on a square.
    SetRect(Vector2(200, 100), Vector2(0.5f, 0.5f));
    gradient.m_color1 = Color::white;
    gradient.m_color2 = Color::black;
    const auto grey = [&](bool ignoreRatio) {
        CanvasMesh m;
        m.AddVertex(At(100, 0));  // the middle of the right edge
        gradient.m_angle = 45;
        gradient.m_ignoreRatio = ignoreRatio;
        gradient.ModifyMesh(m);
        return m.GetVertex(0).color.r;
    };
    const float s = std::sin(45 * 0.017453292f);
    const float c45 = std::cos(45 * 0.017453292f);
    // The cosine part is scaled by height over width to 0.354, then the direction is divided by
    // its length, 0.791. The sine part becomes 0.707 / 0.791 = 0.894, so the point lies at 0.5 ×
    // 0.894 + 0.5 = 0.947, grey 242. With the ratio ignored it lies at 0.854, grey 218.
    const float dx = c45 * 100 / 200;
    const float length = std::sqrt(dx * dx + s * s);
    EXPECT_EQ(grey(true), Color32(Color(0.5f * s + 0.5f, 0, 0, 1)).r);
    EXPECT_EQ(grey(false), Color32(Color(0.5f * (s / length) + 0.5f, 0, 0, 1)).r);
    EXPECT_NE(grey(true), grey(false));
}

TEST_F(MeshEffectTest, CornerGradientsHitEachCornerExactly) {
    const Color corners[] = {Color(0.1f, 0.2f, 0.3f, 1), Color(0.4f, 0.5f, 0.6f, 1), Color(0.7f, 0.8f, 0.9f, 1),
                             Color(1, 0.5f, 0, 0.5f)};  // top left, top right, bottom right, bottom left
    auto& whole = Effect<UICornersGradient>();
    whole.m_topLeftColor = corners[0];
    whole.m_topRightColor = corners[1];
    whole.m_bottomRightColor = corners[2];
    whole.m_bottomLeftColor = corners[3];
    AddQuad(mesh, -50, -50, 50, 50);
    whole.ModifyMesh(mesh);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(mesh.GetVertex(i).color, Color32(corners[i])) << i;

    whole.set_enabled(false);
    auto& text = Effect<UITextCornersGradient>();
    text.m_topLeftColor = corners[0];
    text.m_topRightColor = corners[1];
    text.m_bottomRightColor = corners[2];
    text.m_bottomLeftColor = corners[3];
    CanvasMesh glyphs;
    AddQuad(glyphs, -40, -10, -30, 20);  // glyphs of different sizes
    AddQuad(glyphs, 0, 0, 3, 4);
    text.ModifyMesh(glyphs);
    // The colours repeat for each group of four vertices, whatever the glyph's size or place: the
    // corners are those of the glyph, not of the rectangle.
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(glyphs.GetVertex(i).color, Color32(corners[i % 4])) << i;

    text.set_enabled(false);
    auto& linear = Effect<UITextGradient>();
    linear.m_color1 = Color::red;
    linear.m_color2 = Color::blue;
    CanvasMesh plain;
    AddQuad(plain, -40, -10, -30, 20);
    AddQuad(plain, 0, 0, 3, 4);
    linear.ModifyMesh(plain);
    const Color32 top(255, 0, 0, 255);
    const Color32 bottom(0, 0, 255, 255);
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(plain.GetVertex(i).color, i % 4 < 2 ? top : bottom) << i;
}

TEST_F(MeshEffectTest, ColourProductsRoundHalfToEvenAndClamp) {
    auto& gradient = Effect<Gradient>();
    gradient.m_color1 = gradient.m_color2 = Color(0.5f, 0.5f, 0.5f, 1);
    mesh.AddVertex(At(0, 0));
    gradient.ModifyMesh(mesh);
    EXPECT_EQ(mesh.GetVertex(0).color, Color32(128, 128, 128, 255));

    gradient.m_color1 = gradient.m_color2 = Color(1.5f, 1.5f, 1.5f, 1);
    CanvasVertex v = At(0, 0);
    // Gradient colours above one survive until after the product: 200 × 1.5 = 300 clamps to 255,
    // while 100 × 1.5 gives 150, not the 100 that an early clamp would give.
    v.color = Color32(200, 100, 0, 255);
    mesh.SetVertex(0, v);
    gradient.ModifyMesh(mesh);
    EXPECT_EQ(mesh.GetVertex(0).color, Color32(255, 150, 0, 255));

    CanvasVertex a = At(0, 0, 0.2f, 0.4f);
    CanvasVertex b = At(10, 20, 0.6f, 0.8f);
    a.color = Color32(0, 0, 0, 0);
    b.color = Color32(255, 3, 10, 255);
    a.uv0.w = b.uv0.w = 1.0f;
    // Lerp cuts fractions where the gradient rounds them: 127.5 becomes 127 and 1.5 becomes 1.
    // uv0.w comes out as zero although both inputs hold 1, while x is blended.
    const CanvasVertex half = UIGradientUtils::Lerp(a, b, 0.5f);
    EXPECT_EQ(half.color, Color32(127, 1, 5, 127));  // truncated
    EXPECT_FLOAT_EQ(half.position.y, 10.0f);
    EXPECT_FLOAT_EQ(half.uv0.x, 0.4f);
    EXPECT_EQ(half.uv0.w, 0.0f);
    EXPECT_EQ(half.tangent.w, 0.0f);
    // An empty range gives 0 instead of dividing by zero; otherwise the result is (5 - 2) / (6 -
    // 2) = 0.75.
    EXPECT_FLOAT_EQ(UIGradientUtils::InverseLerp(2, 2, 5), 0.0f);
    EXPECT_FLOAT_EQ(UIGradientUtils::InverseLerp(2, 6, 5), 0.75f);
}

// The source triangle, its copies and their offsets, read back from the rebuilt mesh.
std::vector<Vector2> CopyOffsets(const CanvasMesh& mesh, int32_t sourceCount, const Vector2& sourceFirst) {
    std::vector<CanvasVertex> stream;
    mesh.GetTriangleStream(stream);
    std::vector<Vector2> offsets;
    // Reads the first vertex of each copy. sourceCount is the stream length of one copy and must
    // be above zero, or the loop wouldn't advance.
    for (size_t i = 0; i < stream.size(); i += static_cast<size_t>(sourceCount)) {
        offsets.emplace_back(stream[i].position.x - sourceFirst.x, stream[i].position.y - sourceFirst.y);
    }
    return offsets;
}

TEST_F(MeshEffectTest, OutlineAndShadowRingsThenShadowThenTheMeshOnTop) {
    auto& outline = Effect<OutlineAndShadow>();
    outline.outlinePasses = 2;
    outline.outlineQaulity = 4;
    outline.outlineSize = 2;
    CanvasVertex a = At(1, 2);
    a.color = Color32(10, 20, 30, 128);
    mesh.AddVertex(a);
    mesh.AddVertex(At(11, 2));
    mesh.AddVertex(At(1, 12));
    mesh.AddTriangle(0, 1, 2);
    outline.ModifyMesh(mesh);
    const std::vector<Vector2> offsets = CopyOffsets(mesh, 3, Vector2(1, 2));
    ASSERT_EQ(offsets.size(), 10u);
    const float r = std::sqrt(0.5f);
    // Two passes split the size of 2 into rings of radius 1 and 2, with four copies a quarter turn
    // apart; radius 1 on the diagonal is (0.707, 0.707). Then come the shadow at (-1, -1) and the
    // source: 2 × 4 + 1 + 1 = 10 blocks. Later triangles cover earlier ones, so the source must
    // come last.
    const Vector2 expected[] = {{r, r},          {r, -r},          {-r, -r},        {-r, r},  {2 * r, 2 * r},
                                {2 * r, -2 * r}, {-2 * r, -2 * r}, {-2 * r, 2 * r}, {-1, -1}, {0, 0}};
    for (size_t i = 0; i < offsets.size(); ++i) {
        EXPECT_NEAR(offsets[i].x, expected[i].x, 1e-5f) << i;
        EXPECT_NEAR(offsets[i].y, expected[i].y, 1e-5f) << i;
    }
    std::vector<CanvasVertex> stream;
    mesh.GetTriangleStream(stream);
    EXPECT_EQ(stream[0].color, Color32(0, 0, 0, 64));  // 128 × 128 / 255
    EXPECT_EQ(stream[1].color, Color32(0, 0, 0, 128));
    EXPECT_EQ(stream[27].color, Color32(10, 20, 30, 128));  // the mesh itself, untouched

    outline.m_UseGraphicAlpha = false;
    CanvasMesh again;
    again.AddVertex(a);
    again.AddVertex(At(11, 2));
    again.AddVertex(At(1, 12));
    again.AddTriangle(0, 1, 2);
    outline.ModifyMesh(again);
    EXPECT_EQ(again.GetVertex(0).color, Color32(0, 0, 0, 128));
}

TEST_F(MeshEffectTest, CustomOutlineAppliesItsUnitsInOrderAndStopsAtTheVertexLimit) {
    auto& outline = Effect<CustomOutline>();
    outline.outlineUnits = {{Color::red, Vector2(5, 0)}, {Color::green, Vector2(0, 7)}};
    mesh.AddVertex(At(0, 0));
    mesh.AddVertex(At(1, 0));
    mesh.AddVertex(At(0, 1));
    mesh.AddTriangle(0, 1, 2);
    outline.ModifyMesh(mesh);
    const std::vector<Vector2> offsets = CopyOffsets(mesh, 3, Vector2());
    EXPECT_EQ(offsets, (std::vector<Vector2>{{5, 0}, {0, 7}, {0, 0}}));
    EXPECT_EQ(mesh.GetVertex(0).color, Color32(255, 0, 0, 255));
    // The rebuilt mesh holds its vertices in stream order, so vertex 3 is the first of the second
    // copy.
    EXPECT_EQ(mesh.GetVertex(3).color, Color32(0, 255, 0, 255));

    // 18,000 stream vertices: two copies fit under 65,000, a third would not.
    const auto big = [] {
        CanvasMesh m;
        for (int32_t i = 0; i < 3000; ++i) AddQuad(m, 0, 0, 1, 1);
        return m;
    };
    // Room is kept for the source itself: 3 × 18,000 = 54,000 fits, while a fourth block would
    // make 72,000. The blue unit, last in the list, is the one dropped.
    outline.outlineUnits = {{Color::red, Vector2(1, 0)}, {Color::green, Vector2(2, 0)}, {Color::blue, Vector2(3, 0)}};
    // Both runs hit the limit, yet one warning is expected below: the message must not repeat when
    // the same outline is cut again.
    for (int32_t run = 0; run < 2; ++run) {
        CanvasMesh m = big();
        outline.ModifyMesh(m);
        std::vector<CanvasVertex> stream;
        m.GetTriangleStream(stream);
        ASSERT_EQ(stream.size(), 54000u);
        EXPECT_FLOAT_EQ(stream[0].position.x, 1.0f);
        EXPECT_EQ(stream[18000].color, Color32(0, 255, 0, 255));
        EXPECT_FLOAT_EQ(stream[18000].position.x, 2.0f);
        EXPECT_EQ(stream[36000].color, Color32(255, 255, 255, 255));  // the mesh, last
        EXPECT_FLOAT_EQ(stream[36000].position.x, 0.0f);
    }
    int32_t warnings = 0;
    for (const Engine::LogEntry& entry : player.log().entries()) {
        if (entry.type == Engine::LogType::Warning) {
            ++warnings;
            EXPECT_EQ(entry.message, "Outline of 18000 vertices cut at 65000");
        }
    }
    EXPECT_EQ(warnings, 1);
}

TEST_F(MeshEffectTest, TiledEffectTilesCutsAndLimits) {
    SetRect(Vector2(250, 100), Vector2(0.5f, 0.5f));
    auto& tiled = Effect<TiledEffect>();
    const auto source = [] {
        CanvasMesh m;
        AddQuad(m, -125, -50, 125, 50);
        return m;
    };
    mesh = source();
    tiled.ModifyMesh(mesh);
    // A width of 250 needs three columns of 100, and the height of 100 one row. A tile holds the
    // whole source scaled to its cell, with the full uv range.
    EXPECT_EQ(tiled.tiles(), 3);
    std::vector<CanvasVertex> stream;
    mesh.GetTriangleStream(stream);
    ASSERT_EQ(stream.size(), 18u);
    // Third tile: 200 .. 300 cut at 250 (125 from the centre pivot), half its uv range.
    float maxX = -1e9f;
    float maxU = 0.0f;
    for (size_t i = 12; i < 18; ++i) {
        maxX = std::max(maxX, stream[i].position.x);
        maxU = std::max(maxU, stream[i].uv0.x);
        EXPECT_GE(stream[i].position.x, 75.0f - 1e-3f);
    }
    EXPECT_FLOAT_EQ(maxX, 125.0f);
    EXPECT_FLOAT_EQ(maxU, 0.5f);

    // An offset of 30 folds to −70: the first column runs −70 .. 30, cut at 0.
    tiled.offset_ = Vector2(30, 0);
    mesh = source();
    tiled.ModifyMesh(mesh);
    // Columns start at -70, 30, 130 and 230, hence four. The first loses 70 of its 100, so its u
    // starts at 0.7.
    EXPECT_EQ(tiled.tiles(), 4);
    mesh.GetTriangleStream(stream);
    float minU = 1.0f;
    float minX = 1e9f;
    for (size_t i = 0; i < 6; ++i) {
        minU = std::min(minU, stream[i].uv0.x);
        minX = std::min(minX, stream[i].position.x);
    }
    EXPECT_FLOAT_EQ(minX, -125.0f);
    EXPECT_NEAR(minU, 0.7f, 1e-5f);

    tiled.cellSize_ = Vector2(50, 0);
    tiled.spacing_ = Vector2(-60, -3);
    // Cells are raised to at least 1, then spacing until cell plus spacing is at least 1: 50 - 49
    // and 1 + 0. With a step of zero or less, columns would not advance towards the far edge.
    tiled.ValidateTileSettings();
    EXPECT_EQ(tiled.cellSize(), Vector2(50, 1));
    EXPECT_EQ(tiled.spacing(), Vector2(-49, 0));

    // 30,000 source vertices: two tiles fit under 65,000, the third is refused.
    tiled.cellSize_ = Vector2(100, 100);
    tiled.spacing_ = tiled.offset_ = Vector2();
    CanvasMesh big;
    for (int32_t i = 0; i < 5000; ++i) AddQuad(big, -125, -50, 125, 50);
    tiled.ModifyMesh(big);
    EXPECT_EQ(tiled.tiles(), 2);
    // Tiles are built from stream vertices, 2 × 30,000, not from the 20,000 that the quads store.
    EXPECT_EQ(big.vertexCount(), 60000);

    SetRect(Vector2(0, 100), Vector2(0.5f, 0.5f));
    mesh = source();
    tiled.ModifyMesh(mesh);
    // A rectangle without width leaves the mesh alone: its four shared vertices are still there,
    // not a rebuilt stream of six.
    EXPECT_EQ(mesh.vertexCount(), 4);
    EXPECT_FLOAT_EQ(mesh.GetVertex(0).position.x, -125.0f);
}

TEST_F(MeshEffectTest, SettersRebuildOnlyOnRealChanges) {
    auto& gradient = Effect<Gradient>();
    auto& tiled = Effect<TiledEffect>();
    auto& outline = Effect<OutlineAndShadow>();
    player.Step();
    const int32_t built = image.rebuildCount();
    // Each call steps the player once, so it also clears the rebuild it reports and the next check
    // starts from a settled state.
    const auto rebuilt = [&] {
        const int32_t before = image.rebuildCount();
        player.Step();
        return image.rebuildCount() != before;
    };
    EXPECT_FALSE(rebuilt());
    // A difference of 5e-6 counts as no change, while 2e-5 below does count.
    gradient.set_color1(Color(1, 1, 1 - 5e-6f, 1));
    EXPECT_FALSE(rebuilt());
    EXPECT_EQ(gradient.color1(), Color::white);
    gradient.set_color1(Color(1, 1, 1 - 2e-5f, 1));
    EXPECT_TRUE(rebuilt());
    // This setter doesn't filter equal values: the same angle still brings a rebuild, as the
    // unchanged alpha flag does below.
    gradient.set_angle(gradient.angle());
    EXPECT_TRUE(rebuilt());
    // Floats near 100 are about 7.6e-6 apart, so this height really differs from 100, yet it falls
    // within the tolerance.
    tiled.set_cellSize(Vector2(100, 100 + 5e-6f));
    EXPECT_FALSE(rebuilt());
    tiled.set_offset(Vector2(0, 1));
    EXPECT_TRUE(rebuilt());
    outline.set_useGraphicAlpha(outline.useGraphicAlpha());
    EXPECT_TRUE(rebuilt());
    EXPECT_GT(image.rebuildCount(), built);
}

}  // namespace CanvasKitMeshEffectTests
