/*
 * Checks shadow mapping by the grey levels of a plane under a floating cube. SetUp builds one
 * scene and keeps pointers to its sun, plane and cube; a test changes one of these, draws a frame
 * and reads the middle row of a screenshot through Grey or Row. Expected greys come from the
 * lighting sum, ambient plus sun times the plane's colour, so a change to the scene's colours,
 * light angle or ambient must be carried into kLit and kShadowed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/reflect/engine_types.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_render_backend.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "support/window_test.h"

namespace {

using Engine::Color;
using Engine::Color32;
using Engine::Light;
using Engine::LightShadows;
using Engine::Mesh;
using Engine::MeshRenderer;
using Engine::Quaternion;
using Engine::Ref;
using Engine::SceneNode;
using Engine::ShadowCastingMode;
using Engine::Vector3;

// A unit cube about the origin with four vertices of its own for each face, 24 in all, because a
// corner shared by three faces could carry just one normal.
Mesh& Cube() {
    Mesh& mesh = Mesh::Create("Cube");
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<int32_t> triangles;
    const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int32_t a = 0; a < 3; ++a) {
        for (const float sign : {-1.0f, 1.0f}) {
            const Vector3 n = axes[a] * sign;
            // The other two axes span the face. For a = 0 and sign = -1 the normal is (-1, 0, 0),
            // and the corners lie at x = -0.5 with y and z at ±0.5.
            const Vector3 u = axes[(a + 1) % 3] * 0.5f;
            const Vector3 v = axes[(a + 2) % 3] * 0.5f;
            const auto base = static_cast<int32_t>(vertices.size());
            for (const auto& [cu, cv] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
                vertices.push_back(n * 0.5f + u * cu + v * cv);
                normals.push_back(n);
            }
            // Two triangles share the face's diagonal. The indices count from the face's first
            // vertex, so the second face, with base 4, adds 4, 5, 6, 4, 6, 7.
            for (const int32_t i : {0, 1, 2, 0, 2, 3}) triangles.push_back(base + i);
        }
    }
    mesh.set_vertices(vertices);
    mesh.set_normals(normals);
    mesh.set_triangles(triangles);
    mesh.RecalculateBounds();
    return mesh;
}

// A 10 × 10 plane facing up at y = 0.
Mesh& Plane() {
    Mesh& mesh = Mesh::Create("Plane");
    mesh.set_vertices({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}});
    mesh.set_normals(std::vector<Vector3>(4, Vector3(0, 1, 0)));
    // For 0, 2, 1 the edges (10, 0, 10) and (10, 0, 0) have the cross product (0, 100, 0), upwards
    // like the normals; the second triangle gives the same.
    mesh.set_triangles({0, 2, 1, 0, 3, 2});
    mesh.RecalculateBounds();
    return mesh;
}

// A grey plane seen straight from above (orthographic, 3 units up and down the view, so
// world (x, z) shows at pixel (128 + 42.67 x, 128 + 42.67 z)), a red unit cube floating
// over its centre, Flat ambient 0.2 and the sun 45° from above shining towards +x: the
// cube's shadow falls on the plane from x = 0 to x = 2.
class GlShadowTest : public TestSupport::WindowTest {
protected:
    GlShadowTest() {
        windowWidth = 256;
        windowHeight = 256;
    }
    void SetUp() override {
        Engine::Reflect::RegisterEngineTypes();
        WindowTest::SetUp();
        // The lines below use the player and build the scene, so a skipped set-up has to stop
        // here.
        if (IsSkipped()) return;
        Engine::RenderSettingsData& settings = player->context().render().settings();
        settings.ambientMode = Engine::AmbientMode::Flat;
        settings.ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
        Engine::Camera& camera = SceneNode::Create("Camera").AddComponent<Engine::Camera>();
        camera.transform().set_position(Vector3(0, 10, 0));
        camera.transform().set_rotation(Quaternion::Euler(90, 0, 0));
        camera.set_orthographic(true);
        camera.set_orthographicSize(3);
        camera.set_clearFlags(Engine::CameraClearFlags::SolidColor);
        camera.set_backgroundColor(Color(0, 0, 0, 1));
        SceneNode& sunNode = SceneNode::Create("Sun");
        sunNode.transform().set_rotation(Quaternion::LookRotation(Vector3(1, -1, 0)));
        sun = &sunNode.AddComponent<Light>();
        sun->set_type(Engine::LightType::Directional);
        sun->set_shadows(LightShadows::Hard);
        plane = &Piece(Plane(), Color(0.5f, 0.5f, 0.5f, 1), Vector3(0, 0, 0));
        // The cube spans heights 0.5 to 1.5, and at 45° each unit of height carries the shadow one
        // unit along +x. The lower left edge lands at -0.5 + 0.5 = 0 and the upper right one at
        // 0.5 + 1.5 = 2. The camera sees the part beyond x = 0.5, where the cube no longer covers
        // it.
        cube = &Piece(Cube(), Color(1, 0, 0, 1), Vector3(0, 1, 0));
    }
    MeshRenderer& Piece(Mesh& mesh, const Color& color, const Vector3& position) {
        SceneNode& node = SceneNode::Create("Piece");
        node.transform().set_position(position);
        node.AddComponent<Engine::MeshFilter>().set_sharedMesh(Ref<Mesh>(&mesh));
        // Each piece gets its own material, so its colour can be set without changing the other's.
        Engine::Material& material = Engine::Material::Create("Standard");
        material.set_color(color);
        MeshRenderer& renderer = node.AddComponent<MeshRenderer>();
        renderer.set_sharedMaterial(Ref<Engine::Material>(&material));
        return renderer;
    }
    // The 256 pixels show 6 units: x = 1.25 gives 128 + 53.33, column 181.
    static int32_t Px(float world) { return static_cast<int32_t>(std::lround(128 + world * 256.0f / 6.0f)); }
    // The grey of a plane pixel at world x, on the middle row.
    int Grey(float x) {
        const std::unique_ptr<Engine::Texture2D> shot = Screenshot();
        // Green tells the plane from the cube: the grey has it and the red has none.
        return shot->pixelData()[static_cast<size_t>(128 * 256 + Px(x))].g;
    }
    // One screenshot serves the whole row, where Grey takes a new one for each call.
    std::vector<int> Row() {
        const std::unique_ptr<Engine::Texture2D> shot = Screenshot();
        std::vector<int> row;
        for (int32_t x = 0; x < 256; ++x) row.push_back(shot->pixelData()[static_cast<size_t>(128 * 256 + x)].g);
        return row;
    }

    Light* sun = nullptr;
    MeshRenderer* plane = nullptr;
    MeshRenderer* cube = nullptr;
};

// 0.5 × (0.2 + cos 45°) lit; 0.5 × 0.2 in a full shadow.
constexpr int kLit = 116;
// 0.1 × 255 = 25.5, rounded up.
constexpr int kShadowed = 26;

TEST_F(GlShadowTest, TheCubesShadowTakesTheSunAndLeavesTheAmbientLight) {
    ASSERT_TRUE(Frame());
    EXPECT_NEAR(Grey(1.25f), kShadowed, 2);
    EXPECT_NEAR(Grey(-2.0f), kLit, 2);
    EXPECT_NEAR(Grey(2.5f), kLit, 2);
    // Half strength: halfway.
    sun->set_shadowStrength(0.5f);
    ASSERT_TRUE(Frame());
    // Half the sun gets through: 0.5 × (0.2 + 0.5 × 0.707) × 255 = 70.6.
    EXPECT_NEAR(Grey(1.25f), 71, 2);
    EXPECT_FALSE(player->log().Contains(Engine::LogType::Error, "OpenGL"));
}

TEST_F(GlShadowTest, ReceiversCastersAndTheLightsSettingDecide) {
    struct Case {
        const char* what;
        std::function<void()> set;
        int underShadow;   // the plane at x = 1.25
        int atCubesPlace;  // the screen at x = -0.25: the cube's top, or the plane when it is not drawn
    };
    const Case cases[] = {
        {"as made", [] {}, kShadowed, 0},
        {"the plane receives none", [this] { plane->set_receiveShadows(false); }, kLit, 0},
        {"the cube casts none", [this] { cube->set_shadowCastingMode(ShadowCastingMode::Off); }, kLit, 0},
        {"the cube casts only", [this] { cube->set_shadowCastingMode(ShadowCastingMode::ShadowsOnly); }, kShadowed,
         kLit},
        {"the light has no shadows", [this] { sun->set_shadows(LightShadows::None); }, kLit, 0},
    };
    for (const Case& c : cases) {
        // The cases share one scene, so each starts by undoing what the one before it set.
        plane->set_receiveShadows(true);
        cube->set_shadowCastingMode(ShadowCastingMode::On);
        sun->set_shadows(LightShadows::Hard);
        c.set();
        ASSERT_TRUE(Frame());
        EXPECT_NEAR(Grey(1.25f), c.underShadow, 2) << c.what;
        // The cube's top is red (green 0); the plane where the cube is not drawn is grey.
        EXPECT_NEAR(Grey(-0.25f), c.atCubesPlace, 2) << c.what;
    }
}

TEST_F(GlShadowTest, SoftShadowsBlendOverTheirEdgeWhereHardOnesStep) {
    // A coarse map makes the edge's texels pixels wide.
    player->context().render().set_shadowResolution(64);
    // Counts pixels that are clearly neither lit nor shadowed, with greys from 33 to 109. Columns
    // 171 to 251 take in the shadow's far edge at x = 2 and leave out the cube.
    auto between = [](const std::vector<int>& row) {
        int count = 0;
        for (int32_t x = Px(1.0f); x < Px(2.9f); ++x) {
            if (row[static_cast<size_t>(x)] > kShadowed + 6 && row[static_cast<size_t>(x)] < kLit - 6) ++count;
        }
        return count;
    };
    ASSERT_TRUE(Frame());
    EXPECT_EQ(between(Row()), 0);
    sun->set_shadows(LightShadows::Soft);
    ASSERT_TRUE(Frame());
    EXPECT_GE(between(Row()), 3);
}

TEST_F(GlShadowTest, ALowSunLeavesTheLitPlaneFreeOfItsOwnShadow) {
    // With the cube gone, a darker pixel could come only from the plane shadowing itself.
    cube->set_enabled(false);
    // 25° above the plane.
    const float angle = 25.0f * 3.14159265f / 180.0f;
    sun->transform().set_rotation(Quaternion::LookRotation(Vector3(std::cos(angle), -std::sin(angle), 0.3f)));
    ASSERT_TRUE(Frame());
    const std::vector<int> row = Row();
    const Vector3 towards = -(sun->transform().forward());
    // The sun's z part of 0.3 lengthens the vector, so the height is taken from the normalised
    // direction: 0.4226 / 1.044 = 0.405, and 255 × 0.5 × 0.605 gives 77.
    const int lit = static_cast<int>(std::lround(255 * 0.5 * (0.2 + towards.y)));
    for (int32_t x = 10; x < 246; ++x) EXPECT_NEAR(row[static_cast<size_t>(x)], lit, 2) << "column " << x;
}

}  // namespace
