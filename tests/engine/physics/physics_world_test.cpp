/*
 * Drives the physics world through scene nodes and checks what comes out in bounds, poses, body
 * counts and logs. Tests build nodes with colliders and usually a Rigidbody, run fixed steps of
 * 0.02 s, then compare the settled state with hand-worked numbers. Most step the world directly;
 * those on destruction, step order and determinism go through the player, because they depend on
 * where the physics step falls in the frame. Loops over cases that simulate destroy their node
 * before the next case, so that bodies don't meet one another.
 */
#include "engine/physics/physics_world.h"
#include "engine/core/log_sink.h"

#include <cstring>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/core/yield.h"
#include "engine/physics/physic_material.h"
#include "engine/reflect/engine_types.h"
#include "physics_fixture.h"

namespace PhysicsTest {
namespace PhysicsWorldTests {

using Engine::PhysicMaterial;
using Engine::PhysicMaterialCombine;

using ColliderTest = PhysicsFixture;
using PhysicsWorldTest = PhysicsFixture;

// Bounds are read straight after the collider is added, with no step between. The sphere takes the
// largest scale by magnitude: scale (1, -3, 2) gives radius 0.5 · 3 = 1.5 and a size of 3 on each
// axis. The box scales per axis: (1, 2, 3) by (2, 1, 0.5) is (2, 2, 1.5).
TEST_F(ColliderTest, SizesTakeTheLossyScale) {
    struct Case {
        const char* name;
        Vector3 scale;
        void (*add)(SceneNode&);
        Vector3 size;  // of the world bounds
    };
    const Case cases[] = {
        {"sphere: radius times the largest axis", Vector3(1, -3, 2),
         [](SceneNode& n) { n.AddComponent<SphereCollider>().set_radius(0.5f); }, Vector3(3, 3, 3)},
        {"box: per axis", Vector3(2, 1, 0.5f),
         [](SceneNode& n) { n.AddComponent<BoxCollider>().set_size(Vector3(1, 2, 3)); }, Vector3(2, 2, 1.5f)},
        {"capsule x", Vector3(2, 3, 4),
         [](SceneNode& n) {
             // The height follows the capsule's own axis and the radius the larger of the other
             // two: length 2 · 2 = 4 on x, radius 0.25 · max(3, 4) = 1, so 2 across on y and z.
             auto& c = n.AddComponent<CapsuleCollider>();
             c.set_direction(0);
             c.set_radius(0.25f);
             c.set_height(2);
         },
         Vector3(4, 2, 2)},
        {"capsule y", Vector3(2, 3, 4),
         [](SceneNode& n) {
             // No direction is set, so this pins the default axis to y: length 2 · 3 = 6, radius
             // 0.25 · max(2, 4) = 1.
             auto& c = n.AddComponent<CapsuleCollider>();
             c.set_radius(0.25f);
             c.set_height(2);
         },
         Vector3(2, 6, 2)},
        {"capsule z", Vector3(2, 3, 4),
         [](SceneNode& n) {
             // Along z the length is 2 · 4 = 8, and the radius takes the larger of x and y: 0.25 ·
             // 3 = 0.75, which is 1.5 across.
             auto& c = n.AddComponent<CapsuleCollider>();
             c.set_direction(2);
             c.set_radius(0.25f);
             c.set_height(2);
         },
         Vector3(1.5f, 1.5f, 8)},
        {"capsule shorter than its diameter is a sphere", Vector3(1, 1, 1),
         [](SceneNode& n) {
             // Height 0.5 is less than the diameter 2, so the height gives way and the bounds are
             // those of a sphere of radius 1.
             auto& c = n.AddComponent<CapsuleCollider>();
             c.set_radius(1);
             c.set_height(0.5f);
         },
         Vector3(2, 2, 2)},
    };
    for (const Case& c : cases) {
        SceneNode& node = SceneNode::Create(c.name);
        node.transform().set_localScale(c.scale);
        c.add(node);
        // Looks the collider up by its base type, so one line serves the three shapes.
        ExpectNear(node.GetComponent<Engine::Collider>()->bounds().size(), c.size, 1e-5f, c.name);
    }
}

// The expected heights are half extents after scaling: sphere 0.5 · 3 = 1.5 from its largest axis,
// box 2 · 0.5 / 2 = 0.5, tiny box 0.01 / 2 = 0.005, lying capsule 0.25 · max(1, 2) = 0.5.
TEST_F(ColliderTest, ScaledShapesRestAtTheirScaledHeight) {
    // A dropped body comes to rest with its lowest point on the ground.
    struct Case {
        const char* name;
        Vector3 scale;
        void (*add)(SceneNode&);
        float restingY;
    };
    const Case cases[] = {
        {"sphere", Vector3(1, 1, 3), [](SceneNode& n) { n.AddComponent<SphereCollider>().set_radius(0.5f); }, 1.5f},
        {"box", Vector3(1, 0.5f, 1), [](SceneNode& n) { n.AddComponent<BoxCollider>().set_size(Vector3(1, 2, 1)); },
         0.5f},
        {"tiny box", Vector3(1, 1, 1),
         [](SceneNode& n) { n.AddComponent<BoxCollider>().set_size(Vector3::one * 0.01f); }, 0.005f},
        {"capsule z lying", Vector3(1, 2, 1),
         [](SceneNode& n) {
             // The height keeps its default, which does not matter here: a capsule lying along z
             // rests on its radius.
             auto& c = n.AddComponent<CapsuleCollider>();
             c.set_direction(2);
             c.set_radius(0.25f);
         },
         0.5f},
    };
    Ground();
    for (const Case& c : cases) {
        SceneNode& node = SceneNode::Create(c.name);
        // Starts 5 cm clear of the ground, so that the contact comes from a short fall and not
        // from an initial overlap.
        node.transform().set_position(Vector3(0, c.restingY + 0.05f, 0));
        node.transform().set_localScale(c.scale);
        c.add(node);
        Rigidbody& body = node.AddComponent<Rigidbody>();
        // Without this a capsule or box could roll or tip, and the height would no longer measure
        // the scaled extent.
        body.set_constraints(Engine::RigidbodyConstraints::FreezeRotation);
        // 100 steps are 2 s, enough to fall 5 cm and settle. The velocity check below tells
        // resting from passing through the expected height.
        StepPhysics(100);
        EXPECT_NEAR(body.position().y, c.restingY, 0.012f) << c.name;
        EXPECT_NEAR(body.velocity().y, 0.0f, 0.05f) << c.name;
        // Every case uses the same spot, so the body has to go before the next one is dropped
        // there.
        Engine::Object::DestroyImmediate(&node);
    }
}

// A box with no thickness on y gives the body no shape, yet the body itself still simulates. In 2
// s of free fall it drops nearly 20 m from y = 1, so the bound of -1 leaves plenty of room.
TEST_F(ColliderTest, ZeroSizeIsSkippedWithAWarning) {
    Ground();
    SceneNode& node = SceneNode::Create("flat");
    node.transform().set_position(Vector3(0, 1, 0));
    node.AddComponent<BoxCollider>().set_size(Vector3(1, 0, 1));
    Rigidbody& body = node.AddComponent<Rigidbody>();
    StepPhysics(100);
    EXPECT_LT(body.position().y, -1.0f);  // nothing to collide with: it fell through
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Warning, "zero"));
}

// Only the child's transform is written between the two rests; no collider or body method is
// called. The step itself has to notice the move and rebuild the compound shape.
TEST_F(ColliderTest, CompoundChildMovedAtRunTimeReshapesTheBody) {
    Ground();
    Rigidbody& body = BoxBody(Vector3(0, 0.5f, 0));
    // The body later stands on a single small sphere, from which it would topple if it could turn.
    body.set_constraints(Engine::RigidbodyConstraints::FreezeRotation);
    SceneNode& foot = SceneNode::Create("foot");
    foot.transform().SetParent(&body.transform(), false);
    // At first the foot sits at the box's centre, where a radius of 0.2 stays inside the box, so
    // the box's own half height of 0.5 decides the rest.
    foot.AddComponent<SphereCollider>().set_radius(0.2f);
    StepPhysics(50);
    EXPECT_NEAR(body.position().y, 0.5f, 0.02f);
    // The foot's lowest point is now at 0.5 - 1.2 = -0.7, inside the slab, and the contact has to
    // push the body up by 0.7 m.
    foot.transform().set_localPosition(Vector3(0, -1.0f, 0));  // now reaches 1.2 m below the node
    StepPhysics(100);
    EXPECT_NEAR(body.position().y, 1.2f, 0.02f);
}

// The cases fix the rank of the modes as Average, Minimum, Multiply, Maximum, lowest first:
// whichever of the two ranks higher is applied to both values. Average with Minimum gives min(0.2,
// 0.6) = 0.2, and Multiply with Maximum gives 0.6.
TEST(PhysicMaterial, CombineUsesTheLaterModeOfTheTwo) {
    using M = PhysicMaterialCombine;
    struct Case {
        M a, b;
        float expected;  // of 0.2 and 0.6
    };
    // Minimum with Multiply appears in both orders and must give 0.2 · 0.6 = 0.12 each time, so
    // the result does not depend on which collider comes first.
    const Case cases[] = {
        {M::Average, M::Average, 0.4f},   {M::Average, M::Minimum, 0.2f}, {M::Multiply, M::Minimum, 0.12f},
        {M::Minimum, M::Multiply, 0.12f}, {M::Maximum, M::Average, 0.6f}, {M::Multiply, M::Maximum, 0.6f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(PhysicMaterial::Combine(0.2f, c.a, 0.6f, c.b), c.expected, 1e-6f)
            << static_cast<int>(c.a) << " " << static_cast<int>(c.b);
    }
}

TEST_F(ColliderTest, MaterialsSetTheContactFriction) {
    // A box sliding at 5 m/s: on ice (friction combined by Minimum to 0) it keeps going,
    // on the default surface it stops.
    auto& ground = Ground();
    PhysicMaterial ice("ice");
    ice.dynamicFriction = 0.0f;
    ice.frictionCombine = PhysicMaterialCombine::Minimum;
    float slid[2] = {};
    // Run 0 puts the ice material on the box, run 1 leaves the box's material alone. The ground is
    // the same in both.
    for (int run = 0; run < 2; ++run) {
        Rigidbody& box = BoxBody(Vector3(0, 0.5f, 0));
        box.set_constraints(Engine::RigidbodyConstraints::FreezeRotation);
        if (run == 0) box.GetComponent<BoxCollider>()->set_sharedMaterial(&ice);
        // Lets the contact with the ground form before the push, so that friction acts from the
        // start of the slide.
        StepPhysics(5);
        box.set_velocity(Vector3(5, 0, 0));
        // 50 steps are 1 s: without friction the box covers 5 m/s · 1 s = 5 m, and with it the box
        // must stay under half of that.
        StepPhysics(50);
        slid[run] = box.position().x;
        Engine::Object::DestroyImmediate(&box.sceneNode());
    }
    (void)ground;
    EXPECT_NEAR(slid[0], 5.0f, 0.1f);
    EXPECT_LT(slid[1], 2.5f);
}

// The impact speeds lie on either side of the threshold: a fall of 2 m lands at sqrt(2 · 9.81 · 2)
// = 6.3 m/s, one of 0.1 m at about 1.4 m/s. Full bounciness is set for both, so only the speed can
// make the difference.
TEST_F(ColliderTest, BouncesOnlyAboveTheThreshold) {
    Ground();
    PhysicMaterial rubber("rubber");
    rubber.bounciness = 1.0f;
    rubber.bounceCombine = PhysicMaterialCombine::Maximum;
    struct Case {
        float height;  // of the fall: impact speed sqrt(2 g h)
        bool bounces;
    };
    for (const Case& c : {Case{2.0f, true}, Case{0.1f, false}}) {
        Rigidbody& ball = SphereBody(Vector3(0, 0.5f + c.height, 0));
        ball.GetComponent<SphereCollider>()->set_sharedMaterial(&rubber);
        float highest = -1;
        bool landed = false;
        // 150 steps are 3 s, while the 2 m fall takes about 0.64 s, which leaves time for the
        // rebound.
        for (int i = 0; i < 150; ++i) {
            StepPhysics();
            // The ball's radius is 0.5, so a centre below 0.55 means its lowest point is within 5
            // cm of the ground. Upward speed counts only from then on, which keeps the fall out of
            // the measurement.
            if (ball.position().y < 0.55f) landed = true;
            if (landed) highest = std::max(highest, ball.velocity().y);
        }
        EXPECT_TRUE(landed) << c.height;
        if (c.bounces) {
            EXPECT_GT(highest, 3.0f) << c.height;
        } else {
            EXPECT_LT(highest, 0.3f) << c.height;
        }
        Engine::Object::DestroyImmediate(&ball.sceneNode());
    }
}

// --- layers ---

TEST_F(PhysicsWorldTest, IgnoredLayersPassThroughEachOther) {
    // The slab goes on layer 9. The pair is then ignored as (8, 9) and read back as (9, 8), so the
    // rule has to be symmetric.
    Ground(0, 9);
    Engine::Physics::IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(Engine::Physics::GetIgnoreLayerCollision(9, 8));
    Rigidbody& passing = BoxBody(Vector3(0, 1, 0));
    passing.sceneNode().set_layer(8);
    // The control: this box stays on layer 0, which still collides with 9, and shows that the slab
    // itself is solid.
    Rigidbody& stopped = BoxBody(Vector3(3, 1, 0));
    StepPhysics(100);
    EXPECT_LT(passing.position().y, -2.0f);
    EXPECT_NEAR(stopped.position().y, 0.5f, 0.02f);
    // Layer numbers end at 31, so 32 is the first one refused.
    EXPECT_THROW(Engine::Physics::IgnoreLayerCollision(32, 0), Engine::ArgumentOutOfRangeException);
}

// The layer changes while the box rests in contact, so a pair already touching has to be dropped,
// not just new pairs filtered. In 30 steps free fall covers about 1.8 m, from 0.5 to about -1.3.
TEST_F(PhysicsWorldTest, LayerChangeDropsTheGroundAtTheNextStep) {
    Ground();
    Engine::Physics::IgnoreLayerCollision(0, 9);
    Rigidbody& box = BoxBody(Vector3(0, 0.5f, 0));
    StepPhysics(50);
    EXPECT_NEAR(box.position().y, 0.5f, 0.02f);
    box.sceneNode().set_layer(9);
    StepPhysics(30);
    EXPECT_LT(box.position().y, -0.5f);
    box.sceneNode().set_layer(0);  // back on the ground's side: it collides again
    // The box is below the slab's top by now and falling at about 6 m/s, so it needs a new place
    // and no speed before it can land again.
    box.set_position(Vector3(0, 3, 0));
    box.set_velocity(Vector3::zero);
    StepPhysics(100);
    EXPECT_NEAR(box.position().y, 0.5f, 0.02f);
}

// --- safety ---

class DestroysBody : public Engine::Behaviour {
public:
    Engine::Ref<SceneNode> victim;
    bool immediate = true;
    void FixedUpdate() override {
        // FixedUpdate runs again on later steps, when the victim is already gone; the test on the
        // reference keeps it from being destroyed twice.
        if (victim) Engine::Object::DestroyImmediate(victim);
    }
};

class DestroysBetweenSteps : public Engine::Behaviour {
public:
    Engine::Ref<SceneNode> victim;
    // Resumes once, after the physics step, so the destruction falls between two steps and not
    // ahead of one as in DestroysBody.
    Engine::Routine Run() {
        co_yield Engine::WaitForFixedUpdate();
        Engine::Object::DestroyImmediate(victim);
    }
};

TEST_F(PhysicsWorldTest, DestroyingBodiesAtAnyPointLeavesBulletConsistent) {
    Ground();
    // From FixedUpdate, before the hook; from a routine after it; deferred; by
    // deactivation; a collider alone; a re-parent under another body.
    Rigidbody& a = BoxBody(Vector3(0, 0.5f, 0));
    Rigidbody& b = BoxBody(Vector3(2, 0.5f, 0));
    Rigidbody& c = BoxBody(Vector3(4, 0.5f, 0));
    Rigidbody& d = BoxBody(Vector3(6, 0.5f, 0));
    Rigidbody& e = BoxBody(Vector3(8, 0.5f, 0));
    Rigidbody& f = BoxBody(Vector3(10, 0.5f, 0));
    SceneNode& host = SceneNode::Create("host");
    // A few frames first, so that the six bodies are in the world and touching the ground before
    // they are taken away.
    player.Frames(3, 0.02f);
    auto& fromFixed = host.AddComponent<DestroysBody>();
    fromFixed.victim = &a.sceneNode();
    auto& fromRoutine = host.AddComponent<DestroysBetweenSteps>();
    fromRoutine.victim = &b.sceneNode();
    fromRoutine.StartRoutine(fromRoutine.Run());
    Engine::Object::Destroy(&c.sceneNode());
    d.sceneNode().SetActive(false);
    // Removes the collider only: e keeps its Rigidbody, and so goes on counting as a body although
    // nothing stops its fall.
    Engine::Object::DestroyImmediate(e.GetComponent<BoxCollider>());
    // f keeps its own Rigidbody under d, so it is deactivated with its new parent without becoming
    // part of d's body.
    f.transform().SetParent(&d.transform());
    player.Frames(5, 0.02f);
    EXPECT_EQ(world().bodyCount(), 1);  // e alone: d and f under it are inactive
    d.sceneNode().SetActive(true);
    player.Frames(5, 0.02f);
    // e, d and f: activating the parent brings the child's body back as well.
    EXPECT_EQ(world().bodyCount(), 3);
    // Takes f along as d's child, which leaves e alone.
    Engine::Object::DestroyImmediate(&d.sceneNode());
    player.Frames(5, 0.02f);
    EXPECT_EQ(world().bodyCount(), 1);
    EXPECT_EQ(world().colliderCount(), 1);  // the ground
}

// A force added between two steps must act in the very next one: the velocity becomes 1 m/s and
// the pose moves 1 · 0.02 m in that same step.
TEST_F(PhysicsWorldTest, StepsRunInTheFixedStepAfterFixedUpdate) {
    Rigidbody& body = SphereBody(Vector3(0, 10, 0));
    body.set_useGravity(false);
    player.Step(0.02f);
    body.AddForce(Vector3(1, 0, 0), ForceMode::VelocityChange);
    player.Step(0.02f);
    EXPECT_NEAR(body.velocity().x, 1.0f, 1e-6f);
    EXPECT_NEAR(body.position().x, kDt, 1e-6f);
    // With time scaled to zero the frames go on but no physics step moves the body, although it
    // still has its speed.
    Engine::Time::set_timeScale(0);
    player.Frames(5, 0.02f);
    EXPECT_NEAR(body.position().x, kDt, 1e-6f);
}

struct Snapshot {
    std::vector<float> values;
};

// Builds its own player, so a second call starts from a new world. The result holds plain floats,
// 13 per body and 156 for the twelve, and so outlives the player that is destroyed on return.
Snapshot RunScene() {
    Engine::TestPlayer player;
    SceneNode& ground = SceneNode::Create("ground");
    ground.transform().set_position(Vector3(0, -0.5f, 0));
    ground.AddComponent<BoxCollider>().set_size(Vector3(50, 1, 50));
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 12; ++i) {
        SceneNode& node = SceneNode::Create("body");
        // The offsets and tilts make the stack collapse, so that the run goes through many
        // contacts, where a difference in order would show.
        node.transform().set_position(Vector3(0.3f * i, 0.6f + 1.1f * i, 0.1f * (i % 3)));
        node.transform().set_rotation(Quaternion::Euler(10.0f * i, 5.0f * i, 0));
        if (i % 2 == 0) {
            node.AddComponent<BoxCollider>();
        } else {
            node.AddComponent<SphereCollider>();
        }
        bodies.push_back(&node.AddComponent<Rigidbody>());
    }
    Snapshot snapshot;
    for (int step = 0; step < 200; ++step) {
        for (size_t i = 0; i < bodies.size(); ++i) {
            // Applied 0.3 m above the body's position so that it turns as well as pushes, and
            // repeated before each step because a step uses up the force.
            bodies[i]->AddForceAtPosition(Vector3(1.0f + i, 0, 0.5f), bodies[i]->position() + Vector3::up * 0.3f);
        }
        player.Step(0.02f);
    }
    for (Rigidbody* b : bodies) {
        const Vector3 p = b->position();
        const Quaternion q = b->rotation();
        const Vector3 v = b->velocity();
        const Vector3 w = b->angularVelocity();
        snapshot.values.insert(snapshot.values.end(),
                               {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z, w.x, w.y, w.z});
    }
    return snapshot;
}

TEST(PhysicsDeterminism, TwoRunsAreBitIdentical) {
    const Snapshot first = RunScene();
    const Snapshot second = RunScene();
    ASSERT_EQ(first.values.size(), second.values.size());
    // Compares bits, so even 0 and -0 would differ. The size check above must stay first: it keeps
    // memcmp within both arrays.
    EXPECT_EQ(std::memcmp(first.values.data(), second.values.data(), first.values.size() * sizeof(float)), 0);
}

TEST_F(PhysicsWorldTest, ClonedTemplateSimulatesWithItsStoredFields) {
    Engine::Reflect::RegisterEngineTypes();
    PhysicMaterial rubber("rubber");
    rubber.bounciness = 0.5f;
    SceneNode& prefab = SceneNode::CreateTemplate("bike");
    auto& body = prefab.AddComponent<Rigidbody>();
    body.set_mass(3);
    body.set_drag(0.5f);
    auto& box = prefab.AddComponent<BoxCollider>();
    box.set_size(Vector3(1, 0.5f, 2));
    box.set_sharedMaterial(&rubber);
    SceneNode& wheel = SceneNode::CreateTemplate("wheel");
    wheel.transform().SetParent(&prefab.transform(), false);
    wheel.transform().set_localPosition(Vector3(0, -0.5f, 0.8f));
    wheel.AddComponent<SphereCollider>().set_radius(0.3f);
    StepPhysics();
    EXPECT_EQ(world().bodyCount(), 0);  // templates make nothing in Bullet
    Ground();
    // Two bodies are counted before the clones have taken a step. The wheel has a collider but no
    // Rigidbody, so it joins the bike's body and adds none.
    SceneNode& one = Engine::Object::Instantiate(prefab, Vector3(0, 2, 0), Quaternion::identity);
    SceneNode& two = Engine::Object::Instantiate(prefab, Vector3(5, 2, 0), Quaternion::identity);
    EXPECT_EQ(world().bodyCount(), 2);
    StepPhysics(150);
    for (SceneNode* clone : {&one, &two}) {
        auto* b = clone->GetComponent<Rigidbody>();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->mass(), 3.0f);
        EXPECT_EQ(b->drag(), 0.5f);
        // Both clones refer to the one material object; it is shared, not copied.
        EXPECT_EQ(clone->GetComponent<BoxCollider>()->sharedMaterial().get(), &rubber);
        EXPECT_LT(b->position().y, 2.0f);
        EXPECT_GT(b->position().y, 0.0f);  // resting on the ground, not through it
    }
}

}  // namespace PhysicsWorldTests
}  // namespace PhysicsTest
