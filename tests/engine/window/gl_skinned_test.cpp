/*
 * Draws a skinned bar with two bones and checks that turning one bone moves just the half bound to
 * it. The mesh, its weights and its bind poses are set once; between the two frames only the
 * second bone's rotation changes. Pixels on the bar's left, right and upper side, read from a new
 * screenshot each time, show which pose was drawn.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/reflect/engine_types.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_render_backend.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "support/window_test.h"

namespace {

using Engine::BoneWeight;
using Engine::Ref;
using Engine::Transform;
using Engine::Vector3;

class GlSkinnedTest : public TestSupport::WindowTest {
protected:
    // redAt uses 256 as its row length and 128 as the centre, so it depends on this size.
    GlSkinnedTest() {
        windowWidth = 256;
        windowHeight = 256;
    }
    void SetUp() override {
        Engine::Reflect::RegisterEngineTypes();
        WindowTest::SetUp();
    }
};

// A bar 2 units long and 0.2 high: its left half on the first bone, its right half on the
// second (at the bar's middle). Turning the second bone by 90° stands the right half up.
TEST_F(GlSkinnedTest, TheRightHalfFollowsItsBoneOnTheGpu) {
    if (IsSkipped()) return;
    Engine::Camera& camera = Engine::SceneNode::Create("Camera").AddComponent<Engine::Camera>();
    camera.transform().set_position({0, 0, -5});
    camera.set_orthographic(true);
    camera.set_orthographicSize(1.6f);  // 80 pixels a unit, the origin at (128, 128)
    camera.set_clearFlags(Engine::CameraClearFlags::SolidColor);
    camera.set_backgroundColor(Engine::Color(0, 0, 0, 1));
    Engine::Mesh& bar = Engine::Mesh::Create("Bar");
    std::vector<Vector3> vertices;
    std::vector<BoneWeight> weights;
    std::vector<int32_t> triangles;
    // Four columns of two vertices. The pair at ±0.02 sits close to the joint, so the bend
    // stretches just the narrow strip between them.
    for (const float x : {-1.0f, -0.02f, 0.02f, 1.0f}) {
        for (const float y : {-0.1f, 0.1f}) {
            vertices.emplace_back(x, y, 0);
            BoneWeight w;
            // One bone takes the full weight, so a vertex follows it rigidly: the columns at -1
            // and -0.02 follow bone 0, those at 0.02 and 1 bone 1.
            w.weight0 = 1;
            w.boneIndex0 = x < 0 ? 0 : 1;
            weights.push_back(w);
        }
    }
    for (int32_t column = 0; column < 3; ++column) {
        // A column holds its lower vertex at a and its upper one at a + 1, and the next column
        // starts at a + 2. The first quad is 0, 2, 1 and 1, 2, 3.
        const int32_t a = column * 2;
        for (const int32_t i : {a, a + 2, a + 1, a + 1, a + 2, a + 3}) triangles.push_back(i);
    }
    bar.set_vertices(vertices);
    bar.set_normals(std::vector<Vector3>(vertices.size(), Vector3(0, 0, -1)));
    bar.set_triangles(triangles);
    bar.set_boneWeights(weights);
    // Both bones rest at the origin without rotation, so identity bind poses leave the bar in its
    // modelled shape for the first frame.
    bar.set_bindposes({Engine::Matrix4x4::identity, Engine::Matrix4x4::identity});
    bar.RecalculateBounds();
    Transform& first = Engine::SceneNode::Create("First").transform();
    Transform& second = Engine::SceneNode::Create("Second").transform();
    second.SetParent(&first, false);
    auto& renderer = Engine::SceneNode::Create("Body").AddComponent<Engine::SkinnedMeshRenderer>();
    renderer.set_sharedMesh(Ref<Engine::Mesh>(&bar));
    // The order here is what boneIndex0 refers to: 0 is first and 1 is second.
    renderer.set_bones({Ref<Transform>(&first), Ref<Transform>(&second)});
    renderer.set_rootBone(Ref<Transform>(&first));
    Engine::Material& red = Engine::Material::Create("Unlit");
    red.set_color(Engine::Color(1, 0, 0, 1));
    renderer.set_sharedMaterial(Ref<Engine::Material>(&red));

    auto redAt = [this](float x, float y) {
        const std::unique_ptr<Engine::Texture2D> shot = Screenshot();
        // The point (0.5, 0) is read at pixel (168, 128).
        const auto px = static_cast<int32_t>(128 + x * 80);
        const auto py = static_cast<int32_t>(128 + y * 80);
        return shot->pixelData()[static_cast<size_t>(py * 256 + px)].r > 200;
    };
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(redAt(-0.5f, 0));
    EXPECT_TRUE(redAt(0.5f, 0));
    EXPECT_FALSE(redAt(0, 0.5f));
    // The turn about z takes (0.5, 0) to (0, 0.5). The right half leaves the first point black and
    // now covers the second.
    second.set_localRotation(Engine::Quaternion::Euler(0, 0, 90));
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(redAt(-0.5f, 0));
    EXPECT_FALSE(redAt(0.5f, 0));
    EXPECT_TRUE(redAt(0, 0.5f));
}

}  // namespace
