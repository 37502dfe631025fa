/*
 * Checks that physics set up from data files on disk reaches the running world. The fixture points
 * the resource store at a test folder before any test body runs; one test then reads the settings
 * back and drops a ball under them, and the other loads a template, clones it twice and lets the
 * clones fall.
 */
#include <filesystem>

#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/physics/physic_material.h"
#include "engine/reflect/engine_types.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/resources.h"
#include "physics_fixture.h"

namespace PhysicsTest {
namespace PhysicsDataTests {

std::filesystem::path Fixtures() { return std::filesystem::path(CORVEL_TESTS_DIR) / "engine/physics/fixtures"; }

class PhysicsDataTest : public PhysicsFixture {
protected:
    // Runs ahead of each test body, so the types and the data root are in place before the first
    // settings read or Load.
    void SetUp() override {
        Engine::Reflect::RegisterEngineTypes();
        // Before the world is made: it reads its settings from the data when it starts.
        player.context().resources().set_dataRoot(Fixtures());
    }
};

TEST_F(PhysicsDataTest, SettingsAndMaterialsComeFromTheData) {
    Engine::PhysicsSettings& settings = Engine::Physics::settings();
    EXPECT_EQ(settings.gravity, Vector3(0, -5, 0));
    EXPECT_TRUE(Engine::Physics::GetIgnoreLayerCollision(8, 9));
    // An ignored pair holds in either order, and ignoring 8 with 9 leaves 8 with itself colliding.
    EXPECT_TRUE(Engine::Physics::GetIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(Engine::Physics::GetIgnoreLayerCollision(8, 8));
    EXPECT_EQ(settings.solverIterations, 8);
    EXPECT_EQ(settings.bounceThreshold, 3.0f);
    EXPECT_EQ(settings.maxLinearSpeed, 10000.0f);  // not in the file: the default
    ASSERT_TRUE(settings.defaultMaterial);
    EXPECT_EQ(settings.defaultMaterial->dynamicFriction, 0.02f);
    Rigidbody& body = SphereBody(Vector3(0, 10, 0));
    StepPhysics(10);
    // Velocity after ten steps of free fall is gravity times the elapsed time, which shows the
    // loaded gravity drives the simulation and is not merely stored.
    EXPECT_NEAR(body.velocity().y, -5.0f * 10 * kDt, 1e-4f);
}

TEST_F(PhysicsDataTest, TemplateFromDataClonedTwiceSimulates) {
    Engine::Ref<SceneNode> prefab = Engine::Resources::Load<SceneNode>("Bikes/Bike@Prefab");
    ASSERT_TRUE(prefab) << (player.log().entries().empty() ? std::string("no log")
                                                           : player.log().entries().back().message);
    EXPECT_EQ(world().bodyCount(), 0);  // templates make nothing in Bullet
    Ground();
    SceneNode& one = Engine::Object::Instantiate(*prefab, Vector3(0, 1.5f, 0), Quaternion::identity);
    // Four units apart, with boxes 0.4 wide, the clones come down without touching each other.
    SceneNode& two = Engine::Object::Instantiate(*prefab, Vector3(4, 1.5f, 0), Quaternion::identity);
    EXPECT_EQ(world().bodyCount(), 2);
    // A box and a child's wheel sphere for each clone make four, and the ground is the fifth.
    EXPECT_EQ(world().colliderCount(), 5);
    StepPhysics(200);
    // Both clones are checked against the same values, so neither may lose its mass, material or
    // box size in the copying.
    for (SceneNode* clone : {&one, &two}) {
        auto* body = clone->GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->mass(), 90.0f);
        EXPECT_EQ(body->angularDrag(), 0.2f);
        auto* box = clone->GetComponent<BoxCollider>();
        ASSERT_TRUE(box->sharedMaterial());
        EXPECT_EQ(box->sharedMaterial()->bounciness, 0.4f);
        EXPECT_EQ(box->size(), Vector3(0.4f, 0.5f, 1.6f));
        // Resting on the ground, on the box and the wheel: the lowest point at y = 0.
        const float lowest = std::min(box->bounds().min().y,
                                      clone->transform().GetChild(0).GetComponent<SphereCollider>()->bounds().min().y);
        EXPECT_NEAR(lowest, 0.0f, 0.03f);
        EXPECT_TRUE(Finite(body->position()));
    }
    // Comes last so that it covers loading, cloning and all the steps.
    EXPECT_EQ(player.log().Count(Engine::LogType::Error), 0u);
}

}  // namespace PhysicsDataTests
}  // namespace PhysicsTest
