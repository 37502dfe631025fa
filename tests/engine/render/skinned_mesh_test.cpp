/*
 * Checks how a skinned mesh reaches the renderer: which bone matrices a frame carries, how many,
 * and where they put the vertices. The fixture builds a small scene around a four-vertex bar and a
 * two-bone chain. A test changes a bone, the bone list or the mesh, then Drawn() steps the player
 * and finds the renderer's draw in the recorded frame. Skinned() repeats the vertex placement on
 * the CPU from that draw, so the expectations are plain world positions. A change made after
 * Drawn() shows up only once the player steps again.
 */
#include <gtest/gtest.h>

#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/reflect/engine_types.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"

namespace {

using Engine::BoneWeight;
using Engine::Matrix4x4;
using Engine::Mesh;
using Engine::Ref;
using Engine::SceneNode;
using Engine::SkinnedMeshRenderer;
using Engine::Transform;
using Engine::Vector3;

// Binds a vertex wholly to one bone, with the full weight of 1 in the first influence slot.
BoneWeight On(int32_t bone) {
    BoneWeight weight;
    weight.weight0 = 1;
    weight.boneIndex0 = bone;
    return weight;
}

// A bar along x from -1 to 1: its left half on the first bone, its right half on the second,
// both bones bound at the origin (the second a child of the first).
class SkinnedMeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reflect::RegisterEngineTypes();
        bar.set_vertices({{-1, 0, 0}, {-0.5f, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}});
        // All four vertices lie on the x axis, so these triangles have no area. The tests read
        // vertex positions and draw data, not pixels.
        bar.set_triangles({0, 1, 2, 1, 3, 2});
        bar.set_boneWeights({On(0), On(0), On(1), On(1)});
        bar.set_bindposes({Matrix4x4::identity, Matrix4x4::identity});
        bar.RecalculateBounds();
        first = &SceneNode::Create("First").transform();
        second = &SceneNode::Create("Second").transform();
        // With this parenting, moving the first bone carries the second along, while turning the
        // second leaves the first alone.
        second->SetParent(first, false);
        SceneNode& body = SceneNode::Create("Body");
        renderer = &body.AddComponent<SkinnedMeshRenderer>();
        renderer->set_sharedMesh(Ref<Mesh>(&bar));
        renderer->set_bones({Ref<Transform>(first), Ref<Transform>(second)});
        renderer->set_rootBone(Ref<Transform>(first));
        renderer->set_sharedMaterial(Ref<Engine::Material>(&Engine::Material::Create("Standard")));
        SceneNode::Create("Camera").AddComponent<Engine::Camera>().transform().set_position({0, 0, -10});
    }
    // Advances one frame on each call. The reference returned points into the recorded frame, so
    // read it before the next step.
    const Engine::RendererDraw& Drawn() {
        player.Step();
        for (const Engine::RendererDraw& draw : world.recording()->lastFrame().renderers) {
            if (draw.renderer == renderer) return draw;
        }
        // Throws because gtest's ASSERT macros need a function returning void, and there is no
        // draw to return a reference to.
        throw std::runtime_error("not drawn");
    }
    // The bar's vertices as the frame's bone matrices place them.
    std::vector<Vector3> Skinned(const Engine::RendererDraw& draw) {
        std::vector<Vector3> placed;
        const Engine::RenderFrame& frame = world.recording()->lastFrame();
        for (size_t i = 0; i < bar.vertices().size(); ++i) {
            const BoneWeight& w = bar.boneWeights()[i];
            // The frame keeps bone matrices in one list, and firstBone is where this draw's run
            // starts. Only the first influence is read, which suits vertices made with On(). An
            // index past the list makes at() throw.
            const Matrix4x4& m = frame.bones.at(static_cast<size_t>(draw.firstBone + w.boneIndex0));
            placed.push_back(draw.localToWorld.MultiplyPoint3x4(m.MultiplyPoint3x4(bar.vertices()[i])));
        }
        return placed;
    }
    static void ExpectNear(const Vector3& a, const Vector3& b) {
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
        EXPECT_NEAR(a.z, b.z, 1e-4f);
    }

    // Declared first because world is taken from its context, and members are initialised in
    // declaration order.
    Engine::TestPlayer player;
    Engine::RenderWorld& world = player.context().render();
    Mesh& bar = Mesh::Create("Bar");
    Transform* first = nullptr;
    Transform* second = nullptr;
    SkinnedMeshRenderer* renderer = nullptr;
};

TEST_F(SkinnedMeshTest, TurningTheSecondBoneMovesOnlyTheRightHalf) {
    EXPECT_EQ(Drawn().boneCount, 2);
    second->set_localRotation(Engine::Quaternion::Euler(0, 0, 90));
    const Engine::RendererDraw& draw = Drawn();
    const std::vector<Vector3> placed = Skinned(draw);
    ExpectNear(placed[0], Vector3(-1, 0, 0));
    ExpectNear(placed[1], Vector3(-0.5f, 0, 0));
    // A quarter turn about z takes (1, 0, 0) to (0, 1, 0), so the vertex at x = 0.5 lands at (0,
    // 0.5, 0) and the one at x = 1 at (0, 1, 0).
    const Vector3 turned = Engine::Quaternion::Euler(0, 0, 90) * Vector3(1, 0, 0);
    ExpectNear(placed[2], turned * 0.5f);
    ExpectNear(placed[3], turned);
    // Weights are normalised when set.
    BoneWeight heavy = On(0);
    // The weights 2 and 2 sum to 4, so each becomes 2 / 4 = 0.5.
    heavy.weight0 = 2;
    heavy.weight1 = 2;
    bar.set_boneWeights({heavy, On(0), On(1), On(1)});
    EXPECT_FLOAT_EQ(bar.boneWeights()[0].weight0, 0.5f);
}

TEST_F(SkinnedMeshTest, AMeshReboundToOtherBonesFollowsThem) {
    Transform& other = SceneNode::Create("Other").transform();
    other.set_position({0, 3, 0});
    // The bind poses are identity, so the new bone's whole offset reaches its vertices: (1, 0, 0)
    // goes to (1, 3, 0), while the left end stays.
    renderer->set_bones({Ref<Transform>(first), Ref<Transform>(&other)});
    const std::vector<Vector3> placed = Skinned(Drawn());
    ExpectNear(placed[0], Vector3(-1, 0, 0));
    ExpectNear(placed[3], Vector3(1, 3, 0));
}

TEST_F(SkinnedMeshTest, WithoutWeightsTheMeshFollowsItsRootBoneRigidly) {
    Mesh& rigid = Mesh::Create("Rigid");
    rigid.set_vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    rigid.set_triangles({0, 1, 2});
    rigid.RecalculateBounds();
    renderer->set_sharedMesh(Ref<Mesh>(&rigid));
    first->set_position({2, 0, 0});
    first->set_rotation(Engine::Quaternion::Euler(0, 0, 90));
    const Engine::RendererDraw& draw = Drawn();
    EXPECT_EQ(draw.boneCount, 0);
    // The turn takes (1, 0, 0) to (0, 1, 0) and the move adds (2, 0, 0). The body itself was never
    // moved, so this pose can only come from the root bone.
    ExpectNear(draw.localToWorld.MultiplyPoint3x4(Vector3(1, 0, 0)), Vector3(2, 1, 0));
    // Bounds from the root bone's pose and the mesh's bounds.
    ExpectNear(draw.bounds.center, first->TransformPoint(rigid.bounds().center));
}

TEST_F(SkinnedMeshTest, PastSixtyFourBonesTheFirstSixtyFourAreUsedWithOneWarning) {
    std::vector<Ref<Transform>> bones;
    for (int32_t i = 0; i < 70; ++i) bones.emplace_back(&SceneNode::Create("Bone").transform());
    renderer->set_bones(bones);
    // One bind pose for each of the 70 bones, so the two lists agree in length and only the limit
    // of 64 is tested.
    bar.set_bindposes(std::vector<Matrix4x4>(70, Matrix4x4::identity));
    EXPECT_EQ(Drawn().boneCount, 64);
    // Draws a second frame over the limit, so that the count below shows the warning isn't
    // repeated.
    EXPECT_EQ(Drawn().boneCount, 64);
    int32_t warnings = 0;
    for (const Engine::LogEntry& entry : player.log().entries()) {
        if (entry.type == Engine::LogType::Warning && entry.message == "Mesh Bar has 70 bones: the first 64 are used") {
            ++warnings;
        }
    }
    EXPECT_EQ(warnings, 1);
    // Combining carries no weights: only static meshes are combined.
    Mesh& combined = Mesh::Create("Combined");
    // The bar still has its weights and 70 bind poses here, so the empty lists below show that
    // combining drops them.
    const Engine::CombineInstance one{Ref<Mesh>(&bar), 0, Matrix4x4::identity};
    combined.CombineMeshes(std::span<const Engine::CombineInstance>(&one, 1));
    EXPECT_TRUE(combined.boneWeights().empty());
    EXPECT_TRUE(combined.bindposes().empty());
}

}  // namespace
