/*
 * Checks which contact and trigger reports the physics world delivers, to whom, in what order and
 * with what content. A `Listener` on a node stores each report and can run a callback inside it,
 * so a test builds a scene, steps it and then counts or reads what was stored. `MakeZone` sets up
 * the trigger scenes, and `SafetyTest` the falling boxes whose callbacks change the world during
 * delivery. The last test runs one contact-heavy scene repeatedly and compares the results bit by
 * bit.
 */
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/log_sink.h"
#include "engine/lang/errors.h"
#include "engine/physics/collision.h"
#include "physics_fixture.h"

namespace PhysicsTest {
namespace ContactsTests {

using Engine::Collider;
using Engine::Collision;
using Engine::Ref;

// Records every report it gets; `act` runs inside each (kind, and the record or the other
// collider).
class Listener : public Engine::Behaviour {
public:
    // One stored report. Contact kinds fill `collision` and leave `other` empty; trigger kinds
    // ("tenter", "tstay", "texit") do the reverse.
    struct Event {
        std::string kind;
        Collision collision;
        Ref<Collider> other;
    };
    std::vector<Event> events;
    std::function<void(Listener&, const std::string&, const Collision*, Collider*)> act;

    int Count(const std::string& kind) const {
        int n = 0;
        for (const Event& e : events) n += e.kind == kind ? 1 : 0;
        return n;
    }
    // Contact reports about one other body.
    int Count(const std::string& kind, const Rigidbody* other) const {
        int n = 0;
        // Matches by the live rigidbody, so a report about a body that has since been destroyed no
        // longer counts for its old pointer. A null `other` matches reports without a rigidbody,
        // such as those about static ground.
        for (const Event& e : events) n += e.kind == kind && e.collision.rigidbody().get() == other ? 1 : 0;
        return n;
    }
    // Searches from the newest event back and gives null if there is none of that kind. The
    // pointer leads into `events`, so the next report may invalidate it; read it before stepping
    // again or copy the record.
    const Event* Last(const std::string& kind) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->kind == kind) return &*it;
        }
        return nullptr;
    }

protected:
    void OnCollisionEnter(const Collision& c) override { Record("enter", &c, nullptr); }
    void OnCollisionStay(const Collision& c) override { Record("stay", &c, nullptr); }
    void OnCollisionExit(const Collision& c) override { Record("exit", &c, nullptr); }
    void OnTriggerEnter(Collider& other) override { Record("tenter", nullptr, &other); }
    void OnTriggerStay(Collider& other) override { Record("tstay", nullptr, &other); }
    void OnTriggerExit(Collider& other) override { Record("texit", nullptr, &other); }

private:
    void Record(const std::string& kind, const Collision* c, Collider* other) {
        // The record is copied, so a test can read it long after the callback returned. It is
        // stored before `act` runs, so a report is kept even when `act` throws.
        events.push_back({kind, c != nullptr ? *c : Collision(), Ref<Collider>(other)});
        if (act) act(*this, kind, c, other);
    }
};

using ContactsTest = PhysicsFixture;

TEST_F(ContactsTest, ABoxOnTheGroundEntersStaysAndExitsWithBothSidesRecords) {
    BoxCollider& ground = Ground();
    auto& groundEar = ground.sceneNode().AddComponent<Listener>();
    Rigidbody& box = BoxBody(Vector3(0, 0.6f, 0));
    auto& ear = box.sceneNode().AddComponent<Listener>();
    StepPhysics(100);
    ASSERT_EQ(ear.Count("enter"), 1);
    EXPECT_EQ(ear.Count("exit"), 0);
    // Enter and stay together make up all events, so no other kind of report slipped in.
    EXPECT_EQ(ear.Count("enter") + ear.Count("stay"), static_cast<int>(ear.events.size()));
    EXPECT_GT(ear.Count("stay"), 80);
    const Collision& enter = ear.Last("enter")->collision;
    EXPECT_EQ(enter.collider().get(), &ground);
    // The ground has a collider but no Rigidbody, so the record names the collider and leaves the
    // body empty.
    EXPECT_EQ(enter.rigidbody().get(), nullptr);
    EXPECT_EQ(enter.sceneNode().get(), &ground.sceneNode());
    // The ground's (zero) minus the box's as it came down.
    EXPECT_GT(enter.relativeVelocity().y, 1.0f);

    const Collision& stay = ear.Last("stay")->collision;
    ASSERT_GE(stay.contactCount(), 1);
    for (const Engine::ContactPoint& p : stay.contacts()) {
        ExpectNear(p.normal, Vector3(0, 1, 0), 1e-4f, "normal from the ground up into the box");
        EXPECT_NEAR(p.point.y, 0.0f, 0.01f);  // on the ground's surface
        EXPECT_EQ(p.thisCollider.get(), box.GetComponent<BoxCollider>());
        EXPECT_EQ(p.otherCollider.get(), &ground);
        EXPECT_LT(p.separation, 0.01f);
    }
    EXPECT_NEAR(stay.impulse().y, 1.0f * 9.81f * kDt, 0.02f);  // m·g·dt at rest

    // The ground's own record of the same contact, seen from the other side.
    ASSERT_EQ(groundEar.Count("enter"), 1);
    EXPECT_EQ(groundEar.Count("stay"), ear.Count("stay"));
    const Collision& mirror = groundEar.Last("stay")->collision;
    EXPECT_EQ(mirror.rigidbody().get(), &box);
    EXPECT_EQ(mirror.sceneNode().get(), &box.sceneNode());
    ExpectNear(mirror.impulse(), stay.impulse() * -1.0f, 1e-6f, "opposite impulse");
    ExpectNear(mirror.GetContact(0).normal, Vector3(0, -1, 0), 1e-4f);
    // Valid indices run from 0 to contactCount - 1, so the count itself is the first one that must
    // throw.
    EXPECT_THROW(mirror.GetContact(mirror.contactCount()), Engine::ArgumentOutOfRangeException);

    box.set_position(Vector3(0, 5, 0));  // lifted off
    StepPhysics(2);
    EXPECT_EQ(ear.Count("exit"), 1);
    EXPECT_EQ(groundEar.Count("exit"), 1);
    // An exit record still names the other collider but carries no points, impulse or velocity.
    const Collision& exit = ear.Last("exit")->collision;
    EXPECT_EQ(exit.contactCount(), 0);
    EXPECT_EQ(exit.impulse(), Vector3::zero);
    EXPECT_EQ(exit.relativeVelocity(), Vector3::zero);
    EXPECT_EQ(exit.collider().get(), &ground);
}

TEST_F(ContactsTest, ATwoColliderBodyReportsToEachTouchingColliderNodeAndTheBodyNode) {
    BoxCollider& ground = Ground();
    SceneNode& bike = SceneNode::Create("bike");
    bike.transform().set_position(Vector3(0, 0.6f, 0));
    auto& bodyEar = bike.AddComponent<Listener>();
    // Switched off before the first step, so every report it counts arrives while it is disabled.
    bodyEar.set_enabled(false);  // disabled behaviours hear it too
    Listener* wheelEars[2] = {};
    BoxCollider* wheels[2] = {};
    for (int i = 0; i < 2; ++i) {
        SceneNode& wheel = SceneNode::Create("wheel");
        wheel.transform().SetParent(&bike.transform(), false);
        wheel.transform().set_localPosition(Vector3(i == 0 ? -1.0f : 1.0f, 0, 0));
        wheels[i] = &wheel.AddComponent<BoxCollider>();
        wheelEars[i] = &wheel.AddComponent<Listener>();
    }
    bike.AddComponent<Rigidbody>();
    StepPhysics(60);
    // The body's listener must hear one report a step although two of its colliders touch the
    // ground; each wheel's listener hears only once a step as well.
    for (Listener* ear : {&bodyEar, wheelEars[0], wheelEars[1]}) {
        EXPECT_EQ(ear->Count("enter"), 1);
        EXPECT_EQ(ear->Count("enter") + ear->Count("stay"), static_cast<int>(ear->events.size())) << "once per step";
    }
    const Collision& stay = bodyEar.Last("stay")->collision;
    EXPECT_EQ(stay.collider().get(), &ground);
    bool touches[2] = {};
    for (const Engine::ContactPoint& p : stay.contacts()) {
        // `touches` gathers over all points, since one point belongs to one wheel and only the
        // whole record shows both.
        for (int i = 0; i < 2; ++i) touches[i] |= p.thisCollider.get() == wheels[i];
    }
    EXPECT_TRUE(touches[0] && touches[1]) << "points on both colliders in one record";
    // The impulse is the sum over both wheels: together they carry the weight of the one body, so
    // the total is the same as for a single box.
    EXPECT_NEAR(stay.impulse().y, 9.81f * kDt, 0.02f);
}

TEST_F(ContactsTest, StaticAgainstKinematicIsSilent) {
    BoxCollider& ground = Ground();
    auto& groundEar = ground.sceneNode().AddComponent<Listener>();
    Rigidbody& box = BoxBody(Vector3(0, 0.3f, 0));  // sunk into the ground
    // Set before the first step, so the overlap with the ground is never simulated as a dynamic
    // contact.
    box.set_isKinematic(true);
    auto& ear = box.sceneNode().AddComponent<Listener>();
    StepPhysics(10);
    // A moving kinematic body must stay as silent against static ground as a resting one.
    box.MovePosition(Vector3(1, 0.3f, 0));
    StepPhysics(10);
    EXPECT_TRUE(ear.events.empty());
    EXPECT_TRUE(groundEar.events.empty());
}

TEST_F(ContactsTest, AKeptCopyReadsNoneOnceItsObjectsDied) {
    BoxCollider& ground = Ground();
    Rigidbody& box = BoxBody(Vector3(0, 0.6f, 0));
    auto& ear = box.sceneNode().AddComponent<Listener>();
    StepPhysics(30);
    ASSERT_NE(ear.Last("stay"), nullptr);
    // Copied by value, because the listener and its events die with the box below.
    const Collision kept = ear.Last("stay")->collision;
    ASSERT_GE(kept.contactCount(), 1);
    Engine::Object::DestroyImmediate(&ground.sceneNode());
    Engine::Object::DestroyImmediate(&box.sceneNode());
    StepPhysics();
    // The references in the record notice that their objects are gone and read as none instead of
    // dangling.
    EXPECT_FALSE(kept.collider());
    EXPECT_FALSE(kept.sceneNode());
    EXPECT_FALSE(kept.transform());
    EXPECT_FALSE(kept.GetContact(0).thisCollider);
    EXPECT_FALSE(kept.GetContact(0).otherCollider);
    EXPECT_NEAR(kept.GetContact(0).normal.y, 1.0f, 1e-4f);  // the values stay
}

// --- triggers ---

// A zone (static trigger box, 4 m wide at the origin) and a body of two colliders that
// glides through it along +x without gravity.
struct Zone {
    BoxCollider* zone = nullptr;
    Listener* zoneEar = nullptr;
    Rigidbody* body = nullptr;
    Listener* bodyEar = nullptr;
    // A Ref, unlike the raw pointers above, can be tested after the body was destroyed. Tests
    // check it before they use or clean up the body.
    Ref<SceneNode> bodyNode;
};

Zone MakeZone(bool kinematic) {
    Zone z;
    SceneNode& zoneNode = SceneNode::Create("zone");
    z.zone = &zoneNode.AddComponent<BoxCollider>();
    z.zone->set_size(Vector3(4, 4, 4));
    z.zone->set_isTrigger(true);
    z.zoneEar = &zoneNode.AddComponent<Listener>();
    SceneNode& bike = SceneNode::Create("bike");
    bike.transform().set_position(Vector3(-5, 0, 0));
    // Two spheres of radius 0.25 at x ±0.5 from the body. The zone spans x -2 to 2, so the front
    // one first touches it with the body at x -2.75 and the rear one at -1.75.
    for (float x : {-0.5f, 0.5f}) {
        SceneNode& part = SceneNode::Create("part");
        part.transform().SetParent(&bike.transform(), false);
        part.transform().set_localPosition(Vector3(x, 0, 0));
        part.AddComponent<SphereCollider>().set_radius(0.25f);
    }
    z.body = &bike.AddComponent<Rigidbody>();
    z.body->set_useGravity(false);
    z.body->set_isKinematic(kinematic);
    z.bodyEar = &bike.AddComponent<Listener>();
    z.bodyNode = &bike;
    return z;
}

TEST_F(ContactsTest, TriggersReportPerColliderPairOnBothSides) {
    for (bool kinematic : {false, true}) {
        Zone z = MakeZone(kinematic);
        for (int i = 0; i < 100; ++i) {
            // Both ways of driving cover 0.1 m a step: a kinematic body needs a new target each
            // time, a dynamic one keeps its 5 m/s after a single push, with gravity off.
            if (kinematic) {
                z.body->MovePosition(Vector3(-5 + 0.1f * (i + 1), 0, 0));
            } else if (i == 0) {
                z.body->set_velocity(Vector3(5, 0, 0));
            }
            StepPhysics();
            // After 51 steps the body is at x = -5 + 5.1 = 0.1 and its spheres at -0.4 and 0.6,
            // both well within the zone.
            if (i == 50) {  // well inside
                EXPECT_EQ(z.zoneEar->Count("tenter"), 2) << kinematic << ": one per collider of the body";
                EXPECT_EQ(z.bodyEar->Count("tenter"), 2) << kinematic;
                EXPECT_EQ(z.bodyEar->Last("tenter")->other.get(), z.zone);
            }
        }
        EXPECT_EQ(z.zoneEar->Count("tenter"), 2) << kinematic;
        EXPECT_EQ(z.zoneEar->Count("texit"), 2) << kinematic;
        // Each sphere overlaps the zone over 4.5 m, about 45 steps, so the two give roughly 90
        // stays; 20 is a loose lower bound.
        EXPECT_GT(z.zoneEar->Count("tstay"), 20) << kinematic;
        EXPECT_EQ(z.bodyEar->Count("texit"), 2) << kinematic;
        EXPECT_EQ(z.zoneEar->Count("enter") + z.bodyEar->Count("enter"), 0) << kinematic << ": no contacts";
        EXPECT_NEAR(z.body->velocity().x, kinematic ? 5.0f : 5.0f, 0.01f) << "a trigger does not push";
        // Both sides are removed so that the kinematic round starts without leftovers of the
        // dynamic one.
        Engine::Object::DestroyImmediate(&z.zone->sceneNode());
        Engine::Object::DestroyImmediate(&z.body->sceneNode());
    }
}

TEST_F(ContactsTest, ABodyGoneFromATriggerGivesTheTriggerItsExit) {
    struct Case {
        const char* what;
        std::function<void(Zone&)> remove;
    };
    const Case cases[] = {
        {"destroyed now", [](Zone& z) { Engine::Object::DestroyImmediate(&z.body->sceneNode()); }},
        {"destroyed at the end of the frame", [](Zone& z) { Engine::Object::Destroy(&z.body->sceneNode()); }},
        {"deactivated", [](Zone& z) { z.body->sceneNode().SetActive(false); }},
        {"collider disabled",
         [](Zone& z) {
             // The body's two children are the sphere parts; with both colliders off, the body
             // itself stays alive and active.
             for (int i = 0; i < 2; ++i) {
                 z.body->transform().GetChild(i).sceneNode().GetComponent<SphereCollider>()->set_enabled(false);
             }
         }},
    };
    for (const Case& c : cases) {
        Zone z = MakeZone(false);
        z.body->set_position(Vector3(0, 0, 0));
        // Whole frames instead of bare physics steps, since the case with the delayed Destroy
        // needs a frame to end.
        player.Frames(5, 0.02f);
        ASSERT_EQ(z.zoneEar->Count("tenter"), 2) << c.what;
        c.remove(z);
        player.Frames(3, 0.02f);
        EXPECT_EQ(z.zoneEar->Count("texit"), 2) << c.what;
        for (const Listener::Event& e : z.zoneEar->events) {
            if (e.kind == "texit") {
                // In the destroyed cases the collider may be dead by now, but the reference still
                // shows that the exit named one.
                EXPECT_TRUE(e.other.IsAssigned()) << c.what;
            }
        }
        // The count is frozen after the exits; a collider left in the zone's list would go on
        // adding stays.
        const int stays = z.zoneEar->Count("tstay");
        player.Frames(3, 0.02f);
        EXPECT_EQ(z.zoneEar->Count("tstay"), stays) << c.what << ": the zone keeps no stale collider";
        // Only the deactivated and the disabled body are still there to clean up.
        if (z.bodyNode) Engine::Object::DestroyImmediate(z.bodyNode);
        Engine::Object::DestroyImmediate(&z.zone->sceneNode());
    }
}

// The zone's own callback removes the body in the middle of the delivery: the zone hears
// an exit for each pair it heard an enter for, never one before its enter, and nothing after.
TEST_F(ContactsTest, ATriggerCallbackRemovingTheOtherSideKeepsEntersAndExitsPaired) {
    struct Case {
        const char* what;
        void (*remove)(SceneNode&);
    };
    const Case cases[] = {
        {"destroyed now", [](SceneNode& n) { Engine::Object::DestroyImmediate(&n); }},
        {"deactivated", [](SceneNode& n) { n.SetActive(false); }},
    };
    for (const Case& c : cases) {
        Zone z = MakeZone(false);
        z.body->set_position(Vector3(0, 0, 0));
        std::vector<std::string> order;
        z.zoneEar->act = [&](Listener&, const std::string& kind, const Collision*, Collider* other) {
            // Logged before the removal, so an exit delivered from inside that call still lands
            // after its enter. An entry is the kind and the collider's id, for example "tenter:12"
            // and then "texit:12".
            order.push_back(kind + ":" + std::to_string(other->GetInstanceID()));
            if (kind == "tenter" && z.bodyNode) c.remove(*z.bodyNode);
        };
        StepPhysics(4);
        // Two colliders overlap the zone but only one pair shows up: the body is gone after the
        // first enter, so the second pair never enters and must not exit either.
        ASSERT_EQ(order.size(), 2u) << c.what;
        EXPECT_EQ(order[0].substr(0, 7), "tenter:") << c.what;
        // "tenter:" is 7 characters long, so the rest is the collider's id, which the exit must
        // repeat.
        EXPECT_EQ(order[1], "texit:" + order[0].substr(7)) << c.what << ": the exit of the pair that entered";
        if (z.bodyNode) Engine::Object::DestroyImmediate(z.bodyNode);
        Engine::Object::DestroyImmediate(&z.zone->sceneNode());
    }
}

TEST_F(ContactsTest, IgnoredLayerPairsReportNothing) {
    Engine::Physics::IgnoreLayerCollision(0, 9);
    BoxCollider& ground = Ground(0.0f, 9);
    auto& groundEar = ground.sceneNode().AddComponent<Listener>();
    Zone z = MakeZone(false);
    // Ground and zone are on layer 9 while both bodies stay on layer 0, so one ignored pair covers
    // contacts and triggers alike.
    z.zone->sceneNode().set_layer(9);
    z.body->set_position(Vector3(0, 0, 0));
    Rigidbody& box = BoxBody(Vector3(10, 0.6f, 0));
    auto& ear = box.sceneNode().AddComponent<Listener>();
    StepPhysics(20);
    EXPECT_TRUE(ear.events.empty());
    EXPECT_TRUE(groundEar.events.empty());
    EXPECT_TRUE(z.zoneEar->events.empty());
    EXPECT_TRUE(z.bodyEar->events.empty());
}

// --- callbacks that change the world ---

// Box `a` (its collider on a child node) falls onto box `b`, which rests on the ground; the
// callback of `a`'s listener acts on its first enter with `b`.
class SafetyTest : public PhysicsFixture {
public:
    Engine::CaptureLogSink& log() { return player.log(); }
    void Build() {
        ground = &Ground();
        groundEar = &ground->sceneNode().AddComponent<Listener>();
        b = &BoxBody(Vector3(0, 0.5f, 0));
        bEar = &b->sceneNode().AddComponent<Listener>();
        // The collider sits on a child node, apart from the Rigidbody, so a case can move it away
        // from its body. Box `a` starts 0.2 m above the top of `b`.
        SceneNode& aNode = SceneNode::Create("a");
        aNode.transform().set_position(Vector3(0, 1.7f, 0));
        SceneNode& shape = SceneNode::Create("a shape");
        shape.transform().SetParent(&aNode.transform(), false);
        aCollider = &shape.AddComponent<BoxCollider>();
        a = &aNode.AddComponent<Rigidbody>();
        aEar = &aNode.AddComponent<Listener>();
        // A case may destroy either body, which leaves `a` or `b` dangling; these references tell
        // whether it is still alive.
        aRef = a;
        bRef = b;
    }
    // Steps until `a` first touches `b`; the step of that enter.
    int StepsToImpact() {
        for (int i = 0; i < 60; ++i) {
            StepPhysics();
            // `acted` is set by the callback that the test puts on `aEar`, so that callback must
            // be in place before this loop starts. Without it the loop runs out and reports a
            // failure.
            if (acted) return i;
        }
        ADD_FAILURE() << "a never landed on b";
        return -1;
    }

    BoxCollider* ground = nullptr;
    Listener* groundEar = nullptr;
    Rigidbody* a = nullptr;
    Rigidbody* b = nullptr;
    BoxCollider* aCollider = nullptr;
    Listener* aEar = nullptr;
    Listener* bEar = nullptr;
    Ref<Rigidbody> aRef, bRef;
    bool acted = false;
};

TEST_F(SafetyTest, CallbacksMayDestroyDeactivateMoveOrThrowAndDeliveryStaysSound) {
    struct Case {
        const char* what;
        std::function<void(SafetyTest&)> act;    // inside a's first enter with b
        std::function<void(SafetyTest&)> check;  // after a few more steps
    };
    const Case cases[] = {
        {"destroy the other body now", [](SafetyTest& t) { Engine::Object::DestroyImmediate(&t.b->sceneNode()); },
         [](SafetyTest& t) {
             EXPECT_FALSE(t.bRef);
             EXPECT_EQ(t.aEar->Count("exit"), 1) << "a hears b is gone";
             // The exit still arrives, but the collider it was about is dead and reads as none.
             EXPECT_FALSE(t.aEar->Last("exit")->collision.collider());
             EXPECT_EQ(t.groundEar->Count("exit"), 1) << "and so does the ground";
         }},
        {"destroy its own node", [](SafetyTest& t) { Engine::Object::DestroyImmediate(&t.a->sceneNode()); },
         [](SafetyTest& t) {
             EXPECT_FALSE(t.aRef);
             EXPECT_EQ(t.bEar->Count("exit"), 1) << "b hears a is gone";
             EXPECT_FALSE(t.bEar->Last("exit")->collision.rigidbody());
             // IsDestroyed tells a reference to a dead body from one that was never set, as in a
             // report about static ground.
             EXPECT_TRUE(t.bEar->Last("exit")->collision.rigidbody().IsDestroyed());
         }},
        {"deactivate its own node", [](SafetyTest& t) { t.a->sceneNode().SetActive(false); },
         [](SafetyTest& t) {
             // `a` is only inactive, not destroyed, so its pointer still matches the stored
             // record.
             EXPECT_EQ(t.bEar->Count("exit", t.a), 1);
             EXPECT_EQ(t.aEar->Count("exit"), 0) << "an inactive node hears nothing";
         }},
        {"change its layer to one b ignores",
         [](SafetyTest& t) {
             Engine::Physics::IgnoreLayerCollision(0, 9);
             t.a->sceneNode().set_layer(9);
             // The collider's child node has a layer of its own, so both nodes are changed.
             t.aCollider->sceneNode().set_layer(9);
         },
         [](SafetyTest& t) {
             EXPECT_EQ(t.bEar->Count("exit", t.a), 1);
             EXPECT_EQ(t.aEar->Count("exit", t.b), 1);
             // `a` lands on `b` with its centre near 1.5; ending below 0.5 means it passed through
             // `b` and on into the ground, which is on layer 0 as well.
             EXPECT_LT(t.a->position().y, 0.5f) << "falls through";
         }},
        {"re-parent its collider under the other body",
         [](SafetyTest& t) { t.aCollider->transform().SetParent(&t.b->transform(), true); },
         [](SafetyTest& t) {
             EXPECT_EQ(t.aCollider->attachedRigidbody().get(), t.b);
             EXPECT_EQ(t.bEar->Count("exit", t.a), 1) << "b no longer touches a";
             EXPECT_EQ(t.aEar->Count("exit", t.b), 1);
         }},
        {"throw", [](SafetyTest&) { throw std::runtime_error("listener failed"); },
         [](SafetyTest& t) {
             EXPECT_TRUE(t.log().Contains(Engine::LogType::Exception, "listener failed"));
             // An exception from one listener is logged, and `b` must still get its report of the
             // same contact.
             EXPECT_EQ(t.bEar->Count("enter", t.a), 1) << "delivery went on";
             EXPECT_GT(t.aEar->Count("stay"), 0);
         }},
    };
    for (const Case& c : cases) {
        Build();
        aEar->act = [&](Listener&, const std::string& kind, const Collision* collision, Collider*) {
            // Testing the kind first means `collision` is only read for a contact report, where it
            // is not null; trigger reports pass null.
            if (kind != "enter" || acted || collision->rigidbody().get() != b) return;
            // Set before the action runs, so reports that the action itself sets off cannot start
            // it a second time.
            acted = true;
            c.act(*this);
        };
        StepsToImpact();
        StepPhysics(30);
        c.check(*this);
        // A fresh scene for the next case.
        acted = false;
        // The world lives on through all cases, so the layer rule of one case would otherwise make
        // `a` and `b` miss each other in a later one.
        Engine::Physics::IgnoreLayerCollision(0, 9, false);
        for (SceneNode* n : {&ground->sceneNode()}) Engine::Object::DestroyImmediate(n);
        // Only bodies that survived the case are destroyed here, found through the references,
        // since `a` and `b` may dangle.
        if (bRef) Engine::Object::DestroyImmediate(&bRef->sceneNode());
        if (aRef) Engine::Object::DestroyImmediate(&aRef->sceneNode());
    }
}

TEST_F(SafetyTest, AForceAddedInACallbackActsInTheNextStep) {
    Build();
    aEar->act = [&](Listener&, const std::string& kind, const Collision*, Collider*) {
        if (kind != "enter" || acted) return;
        acted = true;
        a->AddForce(Vector3(0, 4, 0), ForceMode::VelocityChange);
    };
    StepsToImpact();
    // The push of 4 m/s is requested during delivery, so the velocity right after the reporting
    // step must not show it yet.
    EXPECT_LT(a->velocity().y, 0.5f) << "not in the step that reported";
    StepPhysics();
    // One step later it has acted: 4 m/s less about 0.2 for a step of gravity stays above 3.
    EXPECT_GT(a->velocity().y, 3.0f);
}

// Listeners that push from their callbacks: the same scene twice gives the same bits. With a
// `history` first (steps of bodies that come and go, queries between them, and colliders far
// away that stay), the scene runs in a broadphase of another shape and must give them too.
std::vector<float> ContactHeavyRun(int history = 0) {
    // Each run has a player of its own, so nothing but `history` differs between runs.
    Engine::TestPlayer player;
    Engine::PhysicsWorld& world = Engine::PhysicsWorld::Of(player.context());
    for (int i = 0; i < history; ++i) {
        SceneNode& far = SceneNode::Create("far");
        // At x 500 and beyond these static boxes cannot touch the scene, yet they stay in the
        // world for the whole run.
        far.transform().set_position(Vector3(500.0f + i * 3.0f, (i % 4) * 2.0f, -(i % 3) * 5.0f));
        far.AddComponent<BoxCollider>().set_size(Vector3(1.0f + (i % 3), 1.0f, 1.0f));
        SceneNode& passing = SceneNode::Create("passing");
        passing.transform().set_position(Vector3(i * 0.37f, 3.0f + (i % 5) * 0.4f, -(i % 3) * 0.9f));
        passing.AddComponent<BoxCollider>().set_size(Vector3(0.3f + (i % 4) * 0.2f, 0.3f, 0.3f));
        passing.AddComponent<Rigidbody>().set_velocity(Vector3(0.5f, -1.0f, 0.2f * (i % 3)));
        world.Step();
        Engine::RaycastHit hit;
        Engine::Physics::Raycast(Vector3(0, 10, 0), Vector3::down, hit);
        // The passing body lives for one step only, so it is gone before the compared scene is
        // built.
        Engine::Object::DestroyImmediate(&passing);
    }
    SceneNode& ground = SceneNode::Create("ground");
    ground.transform().set_position(Vector3(0, -0.5f, 0));
    ground.AddComponent<BoxCollider>().set_size(Vector3(20, 1, 20));
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 12; ++i) {
        SceneNode& node = SceneNode::Create("box");
        // Boxes 0.5 wide start in three columns, with z alternating by 0.3, so they land off
        // centre on one another and tumble into many contacts.
        node.transform().set_position(Vector3((i % 3) * 0.6f, 0.6f + i * 0.7f, (i % 2) * 0.3f));
        node.AddComponent<BoxCollider>().set_size(Vector3(0.5f, 0.5f, 0.5f));
        Rigidbody& body = node.AddComponent<Rigidbody>();
        auto& ear = node.AddComponent<Listener>();
        // Capturing the reference `body` binds to the component itself, not to the loop's local
        // name, so the callback stays valid in the steps after the loop.
        ear.act = [&body](Listener&, const std::string& kind, const Collision* c, Collider*) {
            if (c != nullptr && kind != "exit")
                body.AddForce(c->impulse() * 0.5f + Vector3(0.3f, 0, 0), ForceMode::Impulse);
        };
        bodies.push_back(&body);
    }
    for (int i = 0; i < 200; ++i) world.Step();
    std::vector<float> state;
    for (const Rigidbody* b : bodies) {
        // Eight floats per body, 96 for the twelve, in the order the bodies were created.
        for (float v : {b->position().x, b->position().y, b->position().z, b->velocity().x, b->velocity().y,
                        b->angularVelocity().z, b->rotation().x, b->rotation().w}) {
            state.push_back(v);
        }
    }
    return state;
}

TEST(ContactsDeterminismTest, TwoRunsOfAContactHeavySceneAreBitIdenticalWhateverTheWorldRanBefore) {
    const std::vector<float> first = ContactHeavyRun();
    // History 0 repeats the very same run; the others check that earlier steps, queries and
    // removed bodies leave no trace in the result.
    for (const int history : {0, 1, 2, 3, 7, 40}) {
        const std::vector<float> second = ContactHeavyRun(history);
        // Stops the test if the lengths differ, since the loop indexes both vectors by the size of
        // the first.
        ASSERT_EQ(first.size(), second.size());
        for (size_t i = 0; i < first.size(); ++i) {
            // memcmp compares bits where == would not: it tells 0.0 from -0.0, and it accepts a
            // NaN that is the same in both runs.
            EXPECT_EQ(std::memcmp(&first[i], &second[i], sizeof(float)), 0) << "after " << history << " steps: " << i;
        }
    }
}

}  // namespace ContactsTests
}  // namespace PhysicsTest
