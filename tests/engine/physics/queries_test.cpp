/*
 * Casts rays, spheres and boxes through a fixed row of objects and compares what they report with
 * distances worked out by hand. SetUp builds the row and runs one step; most tests then query it,
 * and some first move or add objects to see whether queries follow. Lists of hits are checked as
 * text of names and distances, which fixes their order too. The last test works without the
 * fixture, because it compares two whole simulations, one with queries and one without.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log_sink.h"
#include "engine/core/test_player.h"
#include "engine/physics/collision.h"
#include "physics_fixture.h"

namespace PhysicsTest {
namespace QueriesTests {

using Engine::Physics;
using Engine::QueryTriggerInteraction;
using Engine::RaycastHit;

// Along +z from z = −5 at height 0.5: a box "wall" at z = 5, a trigger "zone" at 10, a box
// on the ignore-rays layer at 15, one on layer 8 at 20 and a dynamic ball at 25; a ground
// below.
class QueriesTest : public PhysicsFixture {
protected:
    // The boxes keep their default size of 1, so their near faces lie 0.5 before their centres.
    // Seen from z = -5 that gives 9.5, 14.5, 19.5 and 24.5, and the ball of radius 0.5 comes at
    // 29.5.
    void SetUp() override {
        Ground();
        wall = &Box("wall", Vector3(0, 0.5f, 5), 0);
        zone = &Box("zone", Vector3(0, 0.5f, 10), 0);
        zone->set_isTrigger(true);
        Box("hidden", Vector3(0, 0.5f, 15), 2);
        Box("eight", Vector3(0, 0.5f, 20), 8);
        ball = &SphereBody(Vector3(0, 0.5f, 25));
        ball->sceneNode().set_name("ball");
        // Kinematic, so that the steps leave it at z = 25 and the expected distances hold.
        ball->set_isKinematic(true);
        StepPhysics();
    }
    BoxCollider& Box(const char* name, const Vector3& at, int32_t layer) {
        SceneNode& node = SceneNode::Create(name);
        node.set_layer(layer);
        node.transform().set_position(at);
        return node.AddComponent<BoxCollider>();
    }
    // Keeps the hits in the order given, so comparing this text also checks the sorting.
    static std::string Names(const std::vector<RaycastHit>& hits) {
        std::string text;
        for (const RaycastHit& h : hits) {
            char distance[32];
            std::snprintf(distance, sizeof distance, "%.2f", h.distance);
            text += (text.empty() ? "" : " ") + h.sceneNode->name() + "@" + distance;
        }
        return text;
    }
    // "name@distance ..." against the hits, distances within 1.5 cm (casts stop within
    // Bullet's tolerance of the surface).
    static void ExpectHits(const std::vector<RaycastHit>& hits, const std::string& expected, const char* what) {
        std::vector<std::string> words;
        // Splits at single spaces. An empty expectation gives no words and so stands for no hits
        // at all.
        for (size_t start = 0; start < expected.size();) {
            size_t end = expected.find(' ', start);
            // The last word has no space after it; it ends with the text, and the next start then
            // lies beyond the end and stops the loop.
            if (end == std::string::npos) end = expected.size();
            words.push_back(expected.substr(start, end - start));
            start = end + 1;
        }
        // Leaves this helper when the counts differ, which keeps words[i] below within range.
        ASSERT_EQ(hits.size(), words.size()) << what << ": " << Names(hits);
        for (size_t i = 0; i < hits.size(); ++i) {
            const size_t at = words[i].find('@');
            EXPECT_EQ(hits[i].sceneNode->name(), words[i].substr(0, at)) << what << ": " << Names(hits);
            EXPECT_NEAR(hits[i].distance, std::stof(words[i].substr(at + 1)), 0.015f) << what << ": " << Names(hits);
        }
    }
    // Turns the single form's result into a list of one or none, so that one table can hold both
    // forms.
    static std::vector<RaycastHit> One(bool found, const RaycastHit& hit) {
        return found ? std::vector<RaycastHit>{hit} : std::vector<RaycastHit>{};
    }

    BoxCollider* wall = nullptr;
    BoxCollider* zone = nullptr;
    Rigidbody* ball = nullptr;
};

TEST_F(QueriesTest, RaysAndCastsHonourMasksTriggersAndTheStartInsideRule) {
    const Vector3 from(0, 0.5f, -5);
    // Unit length along the row, so distances are differences in z.
    const Vector3 ahead(0, 0, 1);
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::function<std::vector<RaycastHit>()> query;
        const char* expected;
    };
    // Queries with a short reach end between two objects on purpose, so the list also shows where
    // a cast stops. The direction scaled by 3 must still report metres: the length of the
    // direction does not count.
    const Case cases[] = {
        {"ray: the nearest",
         [&] {
             RaycastHit h;
             return One(Physics::Raycast(from, ahead, h), h);
         },
         "wall@9.50"},
        {"ray: all, default mask skips the ignore-rays layer", [&] { return Physics::RaycastAll(from, ahead * 3.0f); },
         "wall@9.50 zone@14.50 eight@24.50 ball@29.50"},
        {"ray: triggers ignored",
         [&] {
             // Passes the default mask and an infinite reach explicitly, so that only the trigger
             // rule differs from the case before.
             return Physics::RaycastAll(from, ahead, inf, Engine::kDefaultRaycastLayers,
                                        QueryTriggerInteraction::Ignore);
         },
         "wall@9.50 eight@24.50 ball@29.50"},
        {"ray: one layer", [&] { return Physics::RaycastAll(from, ahead, inf, 1 << 8); }, "eight@24.50"},
        {"ray: every layer", [&] { return Physics::RaycastAll(from, ahead, inf, ~0); },
         "wall@9.50 zone@14.50 hidden@19.50 eight@24.50 ball@29.50"},
        {"ray: short", [&] { return Physics::RaycastAll(from, ahead, 12.0f); }, "wall@9.50"},
        {"ray: too short",
         [&] {
             // The wall begins at 9.5, so a reach of 9 ends half a metre short of it.
             RaycastHit h;
             return One(Physics::Raycast(from, ahead, h, 9.0f), h);
         },
         ""},
        {"ray from inside: the single form skips it",
         [&] {
             // Starts at the wall's centre. The single form passes over the collider it starts in
             // and finds the zone, whose face is 9.5 - 5 = 4.5 away.
             RaycastHit h;
             return One(Physics::Raycast(Vector3(0, 0.5f, 5), ahead, h), h);
         },
         "zone@4.50"},
        {"ray from inside: the all form reports it at 0",
         [&] { return Physics::RaycastAll(Vector3(0, 0.5f, 5), ahead, 6.0f); }, "wall@0.00 zone@4.50"},
        {"sphere cast",
         [&] {
             // The distance is that travelled by the sphere's centre, which stops one radius
             // before the face: 9.5 - 0.25 = 9.25. At height 0.5 the sphere also clears the
             // ground.
             RaycastHit h;
             return One(Physics::SphereCast(from, 0.25f, ahead, h), h);
         },
         "wall@9.25"},
        {"sphere cast, all, triggers forced on",
         [&] { return Physics::SphereCastAll(from, 0.25f, ahead, 16.0f, ~0, QueryTriggerInteraction::Collide); },
         "wall@9.25 zone@14.25"},
        {"sphere cast from inside the wall",
         [&] { return Physics::SphereCastAll(Vector3(0, 0.5f, 5), 0.25f, ahead, 6.0f); }, "wall@0.00 zone@4.25"},
        {"box cast",
         [&] {
             // The vector holds half extents, so the box's leading face is 0.25 ahead of its
             // centre and the wall comes at 9.25.
             RaycastHit h;
             return One(Physics::BoxCast(from, Vector3(0.25f, 0.25f, 0.25f), ahead, h), h);
         },
         "wall@9.25"},
        {"box cast, turned 45 degrees about y",
         [&] {
             // Turned by 45 degrees the box leads with an edge, 0.25 · sqrt(2) = 0.354 ahead of
             // its centre: 9.5 - 0.354 = 9.15. The reach of 12 ends before the zone.
             return Physics::BoxCastAll(from, Vector3(0.25f, 0.25f, 0.25f), ahead, Quaternion::Euler(0, 45, 0), 12.0f);
         },
         "wall@9.15"},
        {"zero direction", [&] { return Physics::RaycastAll(from, Vector3::zero); }, ""},
        {"non-finite origin", [&] { return Physics::RaycastAll(Vector3(NAN, 0, 0), ahead); }, ""},
        {"infinite direction", [&] { return Physics::RaycastAll(from, Vector3(0, 0, inf)); }, ""},
        {"zero radius", [&] { return Physics::SphereCastAll(from, 0.0f, ahead); }, ""},
        {"non-finite box", [&] { return Physics::BoxCastAll(from, Vector3(NAN, 1, 1), ahead); }, ""},
    };
    for (const Case& c : cases) {
        // Cleared per case, so that a warning found below belongs to this query.
        player.log().Clear();
        ExpectHits(c.query(), c.expected, c.what);
        // The case's name decides whether a refusal is expected: "zero" or "finite" in it (also
        // within "infinite") means yes. A new case for a valid query must therefore avoid both
        // words.
        const bool refused = std::string(c.what).find("zero") != std::string::npos ||
                             std::string(c.what).find("finite") != std::string::npos;
        // Checked both ways: refused input has to warn, and a valid query must stay silent even
        // when it hits nothing, as the one that is too short does.
        EXPECT_EQ(player.log().Contains(Engine::LogType::Warning, "finds nothing"), refused) << c.what;
    }
}

TEST_F(QueriesTest, HitsNameTheColliderItsBodyAndTheSurface) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0.5f, -5), Vector3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider.get(), wall);
    // The wall has a collider but no Rigidbody, so the body is empty while the collider and
    // transform are set.
    EXPECT_FALSE(hit.rigidbody);
    EXPECT_EQ(hit.transform().get(), &wall->transform());
    ExpectNear(hit.point, Vector3(0, 0.5f, 4.5f), 1e-4f);
    ExpectNear(hit.normal, Vector3(0, 0, -1), 1e-4f);
    // Straight down from y = 5 onto the ball, whose top is at 0.5 + 0.5 = 1, hence a distance of
    // 4. The same hit object is filled again.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 5, 25), Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.rigidbody.get(), ball);
    EXPECT_EQ(hit.sceneNode.get(), &ball->sceneNode());
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
    ExpectNear(hit.normal, Vector3(0, 1, 0), 1e-4f);
    // The setting counts only for queries that name no trigger rule; the second query asks for
    // Collide and finds the zone all the same. From z = 7 its face at 9.5 is 2.5 away.
    Physics::settings().queriesHitTriggers = false;
    EXPECT_EQ(Names(Physics::RaycastAll(Vector3(0, 0.5f, 7), Vector3(0, 0, 1), 5.0f)), "");
    EXPECT_EQ(Names(Physics::RaycastAll(Vector3(0, 0.5f, 7), Vector3(0, 0, 1), 5.0f, Engine::kDefaultRaycastLayers,
                                        QueryTriggerInteraction::Collide)),
              "zone@2.50");
}

// Two boxes in one place give equal distances, and without a second key their order would be
// arbitrary. The smaller id comes first, so the wall from SetUp precedes the twin. A reach of 10
// leaves out the zone at 14.5.
TEST_F(QueriesTest, EqualDistancesAreOrderedByInstanceId) {
    BoxCollider& twin = Box("twin", Vector3(0, 0.5f, 5), 0);  // made after the wall: a larger id
    // States the premise: if ids did not grow with creation, the expected order below would mean
    // nothing.
    ASSERT_LT(wall->GetInstanceID(), twin.GetInstanceID());
    EXPECT_EQ(Names(Physics::RaycastAll(Vector3(0, 0.5f, -5), Vector3(0, 0, 1), 10.0f)), "wall@9.50 twin@9.50");
}

// No step runs between the transform writes and the queries, so a query has to carry pending moves
// over by itself. The ball at z = 2 has its near side at 1.5, which is 6.5 from the start.
TEST_F(QueriesTest, AQueryFindsWhatCodeMovedThisFrame) {
    wall->transform().set_position(Vector3(3, 0.5f, 5));
    ball->transform().set_position(Vector3(0, 0.5f, 2));
    EXPECT_EQ(Names(Physics::RaycastAll(Vector3(0, 0.5f, -5), Vector3(0, 0, 1), 12.0f)), "ball@6.50")
        << "the wall moved aside, the ball into the way";
    // The wall must also be found at its new place: it moved sideways only, so the distance is
    // still 9.5.
    EXPECT_EQ(Names(Physics::RaycastAll(Vector3(3, 0.5f, -5), Vector3(0, 0, 1), 12.0f)), "wall@9.50");
}

// A trigger on a body has an object of its own, placed where the body took it after each
// step: one added to a gliding body once steps have run with no trigger on any body is found
// where the body is now, not where it was when the trigger came.
TEST_F(QueriesTest, ATriggerAddedToAMovingBodyIsFoundWhereTheBodyTookIt) {
    SceneNode& glider = SceneNode::Create("glider");
    glider.transform().set_position(Vector3(10, 3, 0));
    glider.AddComponent<SphereCollider>().set_radius(0.25f);
    Rigidbody& body = glider.AddComponent<Rigidbody>();
    // Without gravity the body glides level, and only x changes.
    body.set_useGravity(false);
    body.set_velocity(Vector3(5, 0, 0));
    // These steps run while no body carries a trigger, which is the situation the sensor has to be
    // added into.
    StepPhysics(5);
    SceneNode& sensor = SceneNode::Create("sensor");
    sensor.transform().SetParent(&glider.transform(), false);
    sensor.transform().set_localPosition(Vector3(0, 1, 0));
    auto& trigger = sensor.AddComponent<SphereCollider>();
    trigger.set_radius(0.5f);
    trigger.set_isTrigger(true);
    // The place where the trigger came, about 10 + 5 · 0.1 = 10.5, kept for the last check.
    const float addedAt = sensor.transform().position().x;
    StepPhysics(10);
    const Vector3 now = sensor.transform().position();
    ASSERT_GT(now.x - addedAt, 0.9f) << "the body glides on at 5 m/s";
    RaycastHit hit;
    // Starts 5 m above the sensor and asks for triggers explicitly, so that the result does not
    // depend on the settings. The sensor's top is 0.5 above its centre.
    ASSERT_TRUE(Physics::Raycast(now + Vector3(0, 5, 0), Vector3(0, -1, 0), hit, 10.0f, Engine::kDefaultRaycastLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider.get(), &trigger);
    EXPECT_NEAR(hit.point.y, now.y + 0.5f, 0.02f);
    // From y = 9 the ray ends at 3.6. That is deep enough to cross a sensor left behind at y = 4,
    // and well above the ground. The real one is about 1 m further on, with a radius of only 0.5.
    EXPECT_FALSE(Physics::Raycast(Vector3(addedAt, 9, 0), Vector3(0, -1, 0), 5.4f, Engine::kDefaultRaycastLayers,
                                  QueryTriggerInteraction::Collide))
        << "nothing is left where the trigger came";
}

// A query leaves the simulation as it was: boxes tumbling onto one another on layer 8 end
// in the very same poses whether or not a ray at the ground (layer 0) is cast before every
// step, and a later ray at their layer still finds where they are now.
TEST(QueriesSimulationTest, ARayThatCannotHitTheBodiesLeavesTheirStepsAsTheyWere) {
    constexpr int32_t kBoxes = 12;
    // Each call owns its player, so the two runs share no world, and only copied positions leave
    // it.
    const auto run = [](bool castEveryStep) -> std::vector<Vector3> {
        Engine::TestPlayer player;
        SceneNode& ground = SceneNode::Create("ground");
        ground.transform().set_position(Vector3(0, -0.5f, 0));
        ground.AddComponent<BoxCollider>().set_size(Vector3(100, 1, 100));
        std::vector<Rigidbody*> boxes;
        for (int32_t i = 0; i < kBoxes; ++i) {
            SceneNode& node = SceneNode::Create("box");
            node.set_layer(8);
            // Shifts the boxes in x and z and tilts them by 7 degrees more each time, so that the
            // column falls over itself and small differences would grow.
            node.transform().set_position(Vector3(0.3f * static_cast<float>(i % 3), 0.6f + 1.1f * static_cast<float>(i),
                                                  0.25f * static_cast<float>(i % 2)));
            node.transform().set_rotation(Quaternion::Euler(0, 0, 7.0f * static_cast<float>(i)));
            node.AddComponent<BoxCollider>();
            boxes.push_back(&node.AddComponent<Rigidbody>());
        }
        Engine::PhysicsWorld& world = Engine::PhysicsWorld::Of(player.context());
        for (int32_t step = 0; step < 150; ++step) {
            if (castEveryStep) {
                RaycastHit hit;
                // Aimed at the ground far from the pile and masked to layer 0, so it can't report
                // a box; any effect on them could only come from the query's own preparation.
                EXPECT_TRUE(Physics::Raycast(Vector3(40, 5, 40), Vector3(0, -1, 0), hit, 10.0f, 1 << 0));
            }
            world.Step();
        }
        std::vector<Vector3> poses;
        for (Rigidbody* box : boxes) poses.push_back(box->sceneNode().transform().position());
        // After the last step, so this ray can't influence the poses being compared. It shows that
        // leaving out the boxes before did not leave them out of date.
        if (castEveryStep) {
            RaycastHit hit;
            const Vector3 top = poses.back();
            EXPECT_TRUE(Physics::Raycast(top + Vector3(0, 5, 0), Vector3(0, -1, 0), hit, 10.0f, 1 << 8));
            // The hit has no node if the ray missed; -1 then fails the check instead of following
            // an empty reference.
            EXPECT_EQ(hit.sceneNode ? hit.sceneNode->layer() : -1, 8);
        }
        return poses;
    };
    const std::vector<Vector3> alone = run(false);
    const std::vector<Vector3> queried = run(true);
    ASSERT_EQ(alone.size(), queried.size());
    for (size_t i = 0; i < alone.size(); ++i) {
        // Exact comparison without tolerance: the claim is that nothing changed, not that little
        // did.
        EXPECT_EQ(alone[i].x, queried[i].x) << "box " << i;
        EXPECT_EQ(alone[i].y, queried[i].y) << "box " << i;
        EXPECT_EQ(alone[i].z, queried[i].z) << "box " << i;
    }
}

}  // namespace QueriesTests
}  // namespace PhysicsTest
