/*
 * Checks triangle meshes as colliders: their scaled bounds, balls rolling over them, their use on
 * a moving body and the size at which they are refused. Each test builds a mesh, hands it to a
 * node's MeshCollider, steps the world and compares where bodies end up, or what was logged, with
 * values worked out from the geometry. Square gives the rolling tests flat ground with one inner
 * edge, and Axle gives the seam test a body with two contact points.
 */
#include <algorithm>
#include <vector>

#include "engine/core/log_sink.h"
#include "engine/render/mesh.h"
#include "physics_fixture.h"

namespace PhysicsTest {
namespace MeshColliderTests {

using Engine::Mesh;
using Engine::MeshCollider;

using MeshColliderTest = PhysicsFixture;

// A square of two triangles in the xz plane at y = 0, 2·half wide, facing up.
Mesh& Square(float half) {
    Mesh& mesh = Mesh::Create("square");
    mesh.set_vertices(
        {Vector3(-half, 0, -half), Vector3(-half, 0, half), Vector3(half, 0, half), Vector3(half, 0, -half)});
    mesh.set_triangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

// The vertices span 1, 2 and 3 along x, y and z, so the scale gives 1·2, 2·1 and 3·0.5. The
// negative y scale mirrors the mesh but must still yield a positive size.
TEST_F(MeshColliderTest, BoundsTakeTheScalePerAxis) {
    Mesh& mesh = Mesh::Create("cube corner");
    mesh.set_vertices({Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 2, 0), Vector3(0, 0, 3)});
    mesh.set_triangles({0, 1, 2, 0, 2, 3, 0, 3, 1, 1, 3, 2});
    SceneNode& node = SceneNode::Create("mesh");
    node.transform().set_localScale(Vector3(2, -1, 0.5f));
    node.AddComponent<MeshCollider>().set_sharedMesh(&mesh);
    const Engine::Bounds bounds = node.GetComponent<MeshCollider>()->bounds();
    ExpectNear(bounds.size(), Vector3(2, 2, 1.5f), 1e-5f);
}

TEST_F(MeshColliderTest, BallRestsAndRollsOnATriangleMesh) {
    SceneNode& ground = SceneNode::Create("ground");
    ground.AddComponent<MeshCollider>().set_sharedMesh(&Square(20));
    Rigidbody& ball = SphereBody(Vector3(-10, 2, 5), 0.5f);
    StepPhysics(100);
    // The surface is at y = 0, so the centre of a resting ball sits one radius above it.
    EXPECT_NEAR(ball.position().y, 0.5f, 0.01f);
    ball.set_velocity(Vector3(6, 0, 0));
    for (int i = 0; i < 150; ++i) {
        StepPhysics();
        ASSERT_NEAR(ball.position().y, 0.5f, 0.01f) << i;
    }
    // The ball began at x = -10, so passing 0 shows it covered over ten units and was not held
    // back by the mesh.
    EXPECT_GT(ball.position().x, 0.0f);
}

// The spheres hang on child nodes and the only Rigidbody is on the parent, added once both are in
// place. With the wheels level with the parent, the body's height at rest is one wheel radius, the
// same as for a single ball.
Rigidbody& Axle(const Vector3& position) {
    SceneNode& node = SceneNode::Create("axle");
    node.transform().set_position(position);
    for (float side : {-1.0f, 1.0f}) {
        SceneNode& wheel = SceneNode::Create("wheel");
        wheel.transform().SetParent(&node.transform(), false);
        wheel.transform().set_localPosition(Vector3(side, 0, 0));
        wheel.AddComponent<SphereCollider>().set_radius(0.5f);
    }
    return node.AddComponent<Rigidbody>();
}

// A ball rolling over the shared edge of two coplanar triangles must not be thrown up by
// the edge (a wheel would hop at every seam of a track), nor dip into the mesh for a step.
// The square's seam is its diagonal x = z.
TEST_F(MeshColliderTest, RollingOverATriangleSeamGivesNoUpwardKick) {
    struct Case {
        const char* what;
        Vector3 start;
        Vector3 velocity;
        bool axle;  // two balls on one body, a metre either side: a compound's children
    };
    // Each start is at y = 0.5, one radius up, so the ball begins touching the surface. The first
    // case moves along x at z = 2 and meets the diagonal at x = 2. "Beside the seam" runs parallel
    // to it, 0.02 off in z, and "on one face" stays 4 off. The compound's wheels, at x = 1 and x =
    // 3, cross at z = 1 and z = 3, so one is on the seam while the other is on a face.
    const Case cases[] = {
        {"across at 45 degrees", Vector3(-6, 0.5f, 2), Vector3(8, 0, 0), false},
        {"across the other way", Vector3(2, 0.5f, -6), Vector3(0, 0, 8), false},
        {"across at a shallow angle", Vector3(-6, 0.5f, 4), Vector3(8, 0, -2), false},
        {"fast", Vector3(-6, 0.5f, 2), Vector3(14, 0, 0.5f), false},
        {"along the seam", Vector3(-6, 0.5f, -6), Vector3(6, 0, 6), false},
        {"beside the seam", Vector3(-6, 0.5f, -5.98f), Vector3(6, 0, 6), false},
        {"on one face", Vector3(-6, 0.5f, -2), Vector3(6, 0, 6), false},
        {"two wheels of a compound across", Vector3(2, 0.5f, -6), Vector3(0, 0, 8), true},
    };
    SceneNode& ground = SceneNode::Create("ground");
    ground.AddComponent<MeshCollider>().set_sharedMesh(&Square(20));
    for (const Case& c : cases) {
        Rigidbody& ball = c.axle ? Axle(c.start) : SphereBody(c.start, 0.5f);
        StepPhysics(20);  // settled on the surface
        ball.set_velocity(c.velocity);
        float maxUp = 0.0f;
        // Both extremes start outside the range expected below, so the first step replaces them.
        float lowest = 1.0f;
        float highest = 0.0f;
        for (int i = 0; i < 100; ++i) {
            StepPhysics();
            maxUp = std::max(maxUp, ball.velocity().y);
            lowest = std::min(lowest, ball.position().y);
            highest = std::max(highest, ball.position().y);
        }
        EXPECT_LT(maxUp, 0.005f) << c.what;
        EXPECT_GT(lowest, 0.499f) << c.what;
        EXPECT_LT(highest, 0.501f) << c.what;
        // Without this a ball stuck in place would pass the height checks.
        EXPECT_GT(ball.position().x + ball.position().z, c.start.x + c.start.z + 4.0f) << c.what << ": it rolled";
        // The ground is shared by all cases and some begin at the same spot, so each body has to
        // go before the next is made.
        Engine::Object::DestroyImmediate(&ball.sceneNode());
    }
}

TEST_F(MeshColliderTest, DynamicBodiesUseTheMeshAsConvex) {
    Ground();
    Mesh& mesh = Mesh::Create("tetra");
    mesh.set_vertices({Vector3(-0.5f, 0, -0.5f), Vector3(0.5f, 0, -0.5f), Vector3(0, 0, 0.5f), Vector3(0, 1, 0)});
    mesh.set_triangles({0, 1, 2, 0, 3, 1, 1, 3, 2, 2, 3, 0});
    SceneNode& node = SceneNode::Create("rock");
    node.transform().set_position(Vector3(0, 2, 0));
    node.AddComponent<MeshCollider>().set_sharedMesh(&mesh);
    Rigidbody& body = node.AddComponent<Rigidbody>();
    // Kept upright, the rock lands on its base, whose vertices are at local y = 0, so the body's
    // own height should come to 0.
    body.set_constraints(Engine::RigidbodyConstraints::FreezeRotation);
    StepPhysics(150);
    EXPECT_NEAR(body.position().y, 0.0f, 0.012f);  // its lowest vertices on the ground
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Warning, "used as convex"));
}

TEST_F(MeshColliderTest, MeshesAboveTheSizeLimitAreRefused) {
    Mesh& mesh = Mesh::Create("huge");
    mesh.set_vertices({Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 0, 1)});
    std::vector<int32_t> triangles;
    triangles.reserve((MeshCollider::kMaxTriangles + 1) * 3);
    // The <= makes one triangle more than the limit. Repeating the same one is enough, since it is
    // the count that matters, and three vertices serve them all.
    for (int64_t i = 0; i <= MeshCollider::kMaxTriangles; ++i) triangles.insert(triangles.end(), {0, 1, 2});
    mesh.set_triangles(std::move(triangles));
    SceneNode& node = SceneNode::Create("mesh");
    node.AddComponent<MeshCollider>().set_sharedMesh(&mesh);
    StepPhysics();
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Error, "more than the 1000000 a collider takes"));
    // x + z = 0.4 is inside the triangle's x + z < 1, so the ball would land on the mesh had it
    // been accepted.
    Rigidbody& ball = SphereBody(Vector3(0.2f, 1, 0.2f));
    StepPhysics(60);
    EXPECT_LT(ball.position().y, 0.0f);  // nothing there to land on
}

}  // namespace MeshColliderTests
}  // namespace PhysicsTest
