/*
 * Drives ragdolls through frames and physics steps and checks their recorded parts, cries, hit
 * sounds, dust and joints. The first fixture writes one template as JSON and clones it for each
 * ragdoll a test needs. The second builds a jointed figure in code and notes how every limb sits
 * at rest; its tests throw the figure about, switch it off and on, and compare with those notes.
 * Frames and physics are stepped separately, so a test can initialize a ragdoll without letting
 * time pass and then apply a single collision.
 */
#include "bike/rider/rider_ragdoll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/db/db_resources.h"
#include "bike/rider/rider.h"
#include "bike/rider_test_support.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log_entry.h"
#include "engine/core/scene_cloner.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "race/rider_sfx.h"
#include "utility/reflection/corvel_types.h"

namespace RiderRagdollTests {

using namespace Corvel::Brolt;
using Corvel::DB::DBList;
using Engine::Ref;
using Engine::SceneNode;

// A ragdoll template of rider R: Hips (body, collider) with Leg (body, no collider) and an
// inactive Arm (body, collider); a Head carrying the voice's source, a Dust emitter and the
// hit sounds' group.
class RiderRagdollTest : public BikeTests::RiderItemsTest {
protected:
    void SetUp() override {
        RiderItemsTest::SetUp();
        AddRider("R");
        Write("Materials/Skin.json", R"([{"type": "Engine.PhysicMaterial,Engine", "name": "Skin", "fields": {}}])");
        // The length matters: the cry test counts its frames against these 0.5 s.
        Write("Sounds/Cry.json", R"([{"type": "Engine.AudioClip,Engine", "name": "Cry", "fields": {"length": 0.5}}])");
        Write("Sounds/Thud.json",
              R"([{"type": "Engine.AudioClip,Engine", "name": "Thud", "fields": {"length": 0.2}}])");
        // The file name joins item and resource, R and Ragdoll, the pair CreateRagdoll loads by.
        // Node references such as Hips or Dust are resolved inside this tree, so renaming a child
        // means changing the fields that point to it.
        Write("Items/R@Ragdoll.json", R"([{"type": "Engine.SceneNode,Engine", "name": "RagdollR",
            "components": [
                {"type": "Corvel.DB.DBResource,Corvel.Brolt", "fields": {"_itemReference": {"itemName": "R", "itemGuid": "gR"}}},
                {"type": "Corvel.Brolt.Rider,Corvel.Brolt", "fields": {"_root": {"node": "Hips"}}},
                {"type": "Corvel.Brolt.RiderSfx,Corvel.Brolt", "fields": {"headAudio": {"node": "Head"}, "cries": ["Sounds/Cry"]}},
                {"type": "Corvel.Brolt.RiderRagdoll,Corvel.Brolt", "fields": {
                    "_material": "Materials/Skin", "_dust": {"node": "Dust"}, "hitsSfx": {"node": "Hits"}}}],
            "children": [
                {"name": "Hips", "localPosition": {"x": 0, "y": 1, "z": 0},
                 "components": [{"type": "Engine.Rigidbody,Engine", "fields": {"isKinematic": true}},
                                {"type": "Engine.SphereCollider,Engine", "fields": {"radius": 0.2}}],
                 "children": [
                    {"name": "Leg", "localPosition": {"x": 0, "y": -0.5, "z": 0},
                     "components": [{"type": "Engine.Rigidbody,Engine", "fields": {"isKinematic": true}}]},
                    {"name": "Arm", "active": false,
                     "components": [{"type": "Engine.Rigidbody,Engine", "fields": {"isKinematic": true}},
                                    {"type": "Engine.SphereCollider,Engine", "fields": {"radius": 0.1}}]}]},
                {"name": "Head", "components": [{"type": "Engine.AudioSource,Engine"}]},
                {"name": "Dust", "components": [{"type": "Engine.ParticleSystem,Engine"}]},
                {"name": "Hits", "components": [{"type": "Corvel.Brolt.SfxGroup,Corvel.Brolt", "fields": {"clips": ["Sounds/Thud"]}}]}]}])");
        Load();
    }

    // Returns the component of a fresh clone, so a test may move, strip or destroy its ragdoll
    // while the loaded model stays as it was. No frame has run on the clone yet: a test either
    // calls Initialize or steps the player.
    RiderRagdoll& CreateRagdoll() {
        const Ref<SceneNode> model =
            Corvel::DB::DBUtils::Load<SceneNode>(DBList::GetItem<RiderInfo>("R").get(), "Ragdoll");
        return *Engine::Object::Instantiate(*model).GetComponent<RiderRagdoll>();
    }
    // The path starts below the ragdoll's own node, as in "Hips/Leg". The result is dereferenced
    // unchecked, so the node must exist.
    static Engine::Transform& Part(RiderRagdoll& ragdoll, const char* path) { return *ragdoll.transform().Find(path); }
};

TEST_F(RiderRagdollTest, InitializeRecordsEachActiveBodyOnce) {
    RiderRagdoll& ragdoll = CreateRagdoll();
    // The rider is already known before Initialize is called.
    EXPECT_EQ(ragdoll.rider(), ragdoll.GetComponent<Rider>());
    ragdoll.Initialize();
    // Three bodies are in the template, but Arm is inactive, which leaves Hips and Leg, parent
    // before child. The assertion stops the test here, since the next lines index into the list.
    ASSERT_EQ(ragdoll.parts().size(), 2u);
    EXPECT_EQ(ragdoll.parts()[0].transform.get(), &Part(ragdoll, "Hips"));
    EXPECT_EQ(ragdoll.parts()[0].position, Engine::Vector3(0, 1, 0));
    EXPECT_EQ(ragdoll.parts()[1].transform.get(), &Part(ragdoll, "Hips/Leg"));
    EXPECT_EQ(ragdoll.parts()[1].body.get(), Part(ragdoll, "Hips/Leg").sceneNode().GetComponent<Engine::Rigidbody>());

    SceneNode& hips = Part(ragdoll, "Hips").sceneNode();
    // The template gives the collider no material; Initialize puts the ragdoll's own on it.
    EXPECT_EQ(hips.GetComponent<Engine::Collider>()->sharedMaterial()->name(), "Skin");
    ASSERT_NE(hips.GetComponent<RiderBone>(), nullptr);
    // The mark leads from the bone back to the ragdoll it belongs to.
    EXPECT_EQ(hips.GetComponent<RiderBone>()->ragdoll.get(), &ragdoll);
    // A body without collider is recorded but not marked; an inactive body is left alone.
    EXPECT_EQ(Part(ragdoll, "Hips/Leg").sceneNode().GetComponent<RiderBone>(), nullptr);
    EXPECT_EQ(Part(ragdoll, "Hips/Arm").sceneNode().GetComponent<RiderBone>(), nullptr);

    // A second call (also the first frame's) changes nothing: one mark, one record per body.
    ragdoll.Initialize();
    player.Step();
    EXPECT_EQ(ragdoll.parts().size(), 2u);
    EXPECT_EQ(hips.GetComponents<RiderBone>().size(), 1u);
}

TEST_F(RiderRagdollTest, TheFirstFrameInitializesAndReenablingRestoresThePose) {
    RiderRagdoll& ragdoll = CreateRagdoll();
    EXPECT_FALSE(ragdoll.initialized());
    player.Step();
    ASSERT_TRUE(ragdoll.initialized());

    Engine::Transform& leg = Part(ragdoll, "Hips/Leg");
    // Parent and child are both moved. Poses are recorded in local space, so putting back only
    // Hips would leave Leg at (3, 4, 5) relative to it.
    leg.set_localPosition({3, 4, 5});
    leg.set_localRotation(Engine::Quaternion::Euler(0, 90, 0));
    Part(ragdoll, "Hips").set_localPosition({7, 7, 7});
    // Switching the node off and on disables and enables the component, and that is what brings
    // the recorded pose back.
    ragdoll.sceneNode().SetActive(false);
    ragdoll.sceneNode().SetActive(true);
    // These are the values from the template: Leg 0.5 below Hips, unrotated, and Hips 1 above the
    // root.
    EXPECT_EQ(leg.localPosition(), Engine::Vector3(0, -0.5f, 0));
    EXPECT_EQ(leg.localRotation(), Engine::Quaternion::identity);
    EXPECT_EQ(Part(ragdoll, "Hips").localPosition(), Engine::Vector3(0, 1, 0));
}

TEST_F(RiderRagdollTest, ABurstOfCriesPlaysOneAndTheNextWaitsForTheVoiceAndAPause) {
    RiderRagdoll& ragdoll = CreateRagdoll();
    Engine::AudioSource& voice = *Part(ragdoll, "Head").sceneNode().GetComponent<Engine::AudioSource>();
    // No frame has run so far, so a cry must not depend on the first frame's set-up.
    ragdoll.StartCry();
    ASSERT_TRUE(voice.isPlaying());
    EXPECT_EQ(voice.clip()->name(), "Cry");
    // The template lists no fields for this source, so neither value comes from its JSON.
    EXPECT_FLOAT_EQ(voice.maxDistance(), 2000.0f);
    EXPECT_FLOAT_EQ(voice.spatialBlend(), 0.8f);
    player.Step(0.1f);
    // Kept as the mark for the calls below: a restarted clip would have its time back at 0.
    const float playedFor = voice.time();
    EXPECT_GT(playedFor, 0.0f);
    ragdoll.StartCry();
    ragdoll.StartCry();
    EXPECT_FLOAT_EQ(voice.time(), playedFor);  // not restarted
    EXPECT_TRUE(ragdoll.isCrying());

    // The clip ends at 0.5 s; the cry stays in progress 0.3 s longer.
    player.Frames(5, 0.1f);
    // One step and five frames of 0.1 s make 0.6 s: past the clip's end at 0.5, but before the
    // cry's end at 0.8.
    EXPECT_FALSE(voice.isPlaying());
    EXPECT_TRUE(ragdoll.isCrying());
    player.Frames(2, 0.1f);
    // Nominally 0.8 s have passed, right at the edge of the pause, and the cry is still refused.
    // The two further frames reach 1.0 s, clearly beyond it.
    ragdoll.StartCry();
    EXPECT_FALSE(voice.isPlaying());
    player.Frames(2, 0.1f);
    EXPECT_FALSE(ragdoll.isCrying());
    ragdoll.StartCry();
    EXPECT_TRUE(voice.isPlaying());
}

TEST_F(RiderRagdollTest, ARagdollWithoutVoiceSkipsTheCryWithOneWarning) {
    RiderRagdoll& ragdoll = CreateRagdoll();
    Engine::Object::DestroyImmediate(Ref<Engine::Object>(ragdoll.GetComponent<RiderSfx>()));
    // The voice is removed before cloning, so the clone starts life without one and cannot have
    // picked up a reference to it earlier.
    SceneNode& copy = Engine::Object::Instantiate(ragdoll.sceneNode());
    RiderRagdoll& silent = *copy.GetComponent<RiderRagdoll>();
    silent.StartCry();
    silent.StartCry();
    EXPECT_FALSE(silent.isCrying());
    // Two refused cries, one log entry: the warning is given once for the ragdoll, not once per
    // call.
    EXPECT_EQ(Count(Engine::LogType::Warning, "The ragdoll has no rider voice"), 1);
}

// Counts over the whole scene, so a test need not know which source the group plays a hit on.
// Ragdolls of earlier cases are counted too, which is why callers take the difference from an
// earlier count.
int32_t HitSounds() {
    int32_t count = 0;
    for (Engine::AudioSource* source : Engine::SceneManager::FindObjectsOfType<Engine::AudioSource>()) {
        // The order of the tests matters: the clip is checked before its name is read, as a source
        // may have none. The conditional applies to the whole chain, so a source adds 1 only if
        // all three hold.
        count += source->isPlaying() && source->clip() && source->clip()->name() == "Thud" ? 1 : 0;
    }
    return count;
}

TEST_F(RiderRagdollTest, HardHitsSoundCryAndRaiseDustByRelativeSpeed) {
    struct Case {
        float speed;
        int32_t layer;
        bool heard;
        bool dust;
    };
    float x = 0;
    // The speeds bracket two thresholds: sound starts above 2 and no later than 3, dust above 3
    // and no later than 5. The last case repeats the hardest hit on layer 10, where it is ignored
    // altogether.
    for (const Case& c :
         {Case{2, 0, false, false}, Case{3, 0, true, false}, Case{5, 0, true, true}, Case{5, 10, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.speed << " m/s on layer " << c.layer);
        RiderRagdoll& ragdoll = CreateRagdoll();
        // Ragdolls of earlier cases stay in the scene, so each new one stands 10 further along x,
        // out of reach of the others. The dust check below relies on the same x.
        ragdoll.transform().set_position({x += 10, 0, 0});
        // A step of zero length runs the first frame, which initializes the ragdoll, without
        // advancing time.
        player.Step(0.0f);
        ASSERT_TRUE(ragdoll.initialized());
        Engine::ParticleSystem& dust = *Part(ragdoll, "Dust").sceneNode().GetComponent<Engine::ParticleSystem>();
        Engine::AudioSource& voice = *Part(ragdoll, "Head").sceneNode().GetComponent<Engine::AudioSource>();

        // A ball overlapping the hips, moving into them.
        SceneNode& ball = SceneNode::Create("Ball");
        ball.set_layer(c.layer);
        // Both spheres have radius 0.2 and their centres are 0.3 apart, so they overlap by 0.1 and
        // touch in the very first physics step.
        ball.transform().set_position(Part(ragdoll, "Hips").position() + Engine::Vector3(0, 0.3f, 0));
        ball.AddComponent<Engine::SphereCollider>().set_radius(0.2f);
        auto& body = ball.AddComponent<Engine::Rigidbody>();
        // Gravity would add to the ball's speed, and the cases depend on the exact relative speed.
        body.set_useGravity(false);
        body.set_velocity({0, -c.speed, 0});
        const int32_t before = HitSounds();
        // Only physics is stepped, once, so what is checked next comes from this one collision.
        Engine::PhysicsWorld::Of(player.context()).Step();

        EXPECT_EQ(HitSounds() - before, c.heard ? 1 : 0);
        EXPECT_EQ(voice.isPlaying(), c.heard);
        EXPECT_EQ(ragdoll.isCrying(), c.heard);
        EXPECT_EQ(dust.particleCount(), c.dust ? 1 : 0);
        if (c.dust) {
            // At the first contact point, on the ball's surface inside the hips.
            EXPECT_NEAR(dust.transform().position().x, x, 1e-3f);
            // Hips is at height 1 and the ball's centre at 1.3; its lowest point is 1.3 - 0.2 =
            // 1.1.
            EXPECT_NEAR(dust.transform().position().y, 1.1f, 0.05f);
        }
        // The ball goes at once, so no later step can report another contact with it.
        Engine::Object::DestroyImmediate(Ref<Engine::Object>(&ball));
    }
}

TEST_F(RiderRagdollTest, AHardHitWithoutDustOrHitSoundsSkipsThemWithOneWarningEach) {
    struct Case {
        bool dust;
        bool sounds;
        const char* warning;
    };
    float x = 0;
    // Each case takes away one effect and keeps the other, to show that a lack of one does not
    // stop the rest.
    for (const Case& c :
         {Case{false, true, "The ragdoll has no dust"}, Case{true, false, "The ragdoll has no hit sounds"}}) {
        SCOPED_TRACE(c.warning);
        RiderRagdoll& ragdoll = CreateRagdoll();
        ragdoll.transform().set_position({x += 10, 0, 0});
        Engine::ParticleSystem* dust = Part(ragdoll, "Dust").sceneNode().GetComponent<Engine::ParticleSystem>();
        // In this case the pointer is dead from here on; it is read again only where the case
        // keeps its dust.
        if (!c.dust) Engine::Object::DestroyImmediate(Ref<Engine::Object>(dust));
        if (!c.sounds) ragdoll.hitsSfx = {};
        // The dust or group is taken away before this first frame, so the ragdoll initializes
        // without it.
        player.Step(0.0f);
        const int32_t before = Count(Engine::LogType::Warning, c.warning);
        const int32_t sounds = HitSounds();
        // Two hits, each with a new ball at speed 5, which is enough for both sound and dust. One
        // hit alone could not show that the warning is not repeated.
        for (int32_t hit = 0; hit < 2; ++hit) {
            SceneNode& ball = SceneNode::Create("Ball");
            ball.transform().set_position(Part(ragdoll, "Hips").position() + Engine::Vector3(0, 0.3f, 0));
            ball.AddComponent<Engine::SphereCollider>().set_radius(0.2f);
            auto& body = ball.AddComponent<Engine::Rigidbody>();
            body.set_useGravity(false);
            body.set_velocity({0, -5, 0});
            Engine::PhysicsWorld::Of(player.context()).Step();
            Engine::Object::DestroyImmediate(Ref<Engine::Object>(&ball));
        }
        EXPECT_EQ(Count(Engine::LogType::Warning, c.warning) - before, 1);
        // What is there still works: the cry always, the sound or the dust.
        EXPECT_TRUE(ragdoll.isCrying());
        // Both hits fall in one game instant: the group skips the repeat of its clip.
        EXPECT_EQ(HitSounds() - sounds, c.sounds ? 1 : 0);
        if (c.dust) {
            // Dust has no such skipping: each of the two hits emits its own particle.
            EXPECT_EQ(dust->particleCount(), 2);
        }
    }
}

}  // namespace RiderRagdollTests

namespace RiderRagdollTests {

using Engine::CharacterJoint;
using Engine::Quaternion;
using Engine::Rigidbody;
using Engine::Transform;
using Engine::Vector3;

// A jointed ragdoll built in code above a slab: Hips, with Thigh (and its Shin) below and an
// Arm to the side, each limb held to its parent by a character joint with tight limits
// (twist ±10, swings ±15 degrees).
class RiderRagdollJointsTest : public ::testing::Test {
protected:
    // What a limb looked like when it was built. The tests measure bending and pulling apart
    // against these values, not against anything the ragdoll itself recorded.
    struct Limb {
        Ref<CharacterJoint> joint;
        Quaternion rest;  // the limb's rotation relative to its parent at rest
        Vector3 anchor;   // the joint's anchor in the parent's space at rest
    };

    void SetUp() override {
        Corvel::RegisterCorvelTypes();
        SceneNode& slab = SceneNode::Create("Ground");
        // The slab is 1 thick and centred at -0.5, so its top lies at height 0, 2 below the
        // ragdoll's root.
        slab.transform().set_position({0, -0.5f, 0});
        slab.AddComponent<Engine::BoxCollider>().set_size({40, 1, 40});

        SceneNode& root = SceneNode::Create("Ragdoll");
        root.transform().set_position({0, 2, 0});
        SceneNode& hips = Part(root, "Hips", {0, 0, 0}, {0.3f, 0.2f, 0.2f});
        SceneNode& thigh = Part(hips, "Thigh", {0, -0.35f, 0}, {0.1f, 0.3f, 0.1f});
        // The anchor is given in the limb's own space. Thigh sits 0.35 below Hips, so 0.175 above
        // its centre is the midpoint between the two, at -0.175 seen from Hips.
        Joint(thigh, hips, {0, 0.175f, 0}, Vector3::down);
        Joint(Part(thigh, "Shin", {0, -0.35f, 0}, {0.1f, 0.3f, 0.1f}), thigh, {0, 0.175f, 0}, Vector3::down);
        // Joints are made in scene-tree order, Thigh, Shin, Arm. Hips comes first among the
        // ragdoll's parts and has no joint, so limbs[i] belongs to parts()[i + 1]; a new limb has
        // to keep to that order.
        Joint(Part(hips, "Arm", {0.3f, 0.05f, 0}, {0.2f, 0.08f, 0.08f}), hips, {-0.125f, 0, 0}, Vector3::right);
        // The component comes last because Initialize records the bodies, joints and pose it finds
        // at that moment.
        ragdoll = &root.AddComponent<RiderRagdoll>();
        ragdoll->Initialize();
    }

    static SceneNode& Part(SceneNode& parent, const char* name, const Vector3& at, const Vector3& size) {
        SceneNode& part = SceneNode::Create(name);
        part.transform().SetParent(&parent.transform(), false);
        part.transform().set_localPosition(at);
        part.AddComponent<Engine::BoxCollider>().set_size(size);
        // The body is not made kinematic, unlike those in the JSON template, so physics moves it
        // from the first step.
        part.AddComponent<Rigidbody>();
        return part;
    }
    // Must be called while both nodes are still in their rest pose, since it also notes that pose
    // for the limb.
    void Joint(SceneNode& limb, SceneNode& parent, const Vector3& anchor, const Vector3& axis) {
        auto& joint = limb.AddComponent<CharacterJoint>();
        joint.set_axis(axis);
        joint.set_anchor(anchor);
        joint.set_lowTwistLimit({-10});
        joint.set_highTwistLimit({10});
        joint.set_swing1Limit({15});
        joint.set_swing2Limit({15});
        joint.set_connectedBody(Ref<Rigidbody>(parent.GetComponent<Rigidbody>()));
        const Transform& own = limb.transform();
        const Transform& other = parent.transform();
        // The rest rotation is the inverse of the parent's times the limb's own, so it does not
        // change when the whole figure turns. The anchor goes from limb to world to parent space:
        // for Thigh, (0, 0.175, 0) becomes (0, -0.175, 0) under Hips.
        limbs.push_back({Ref<CharacterJoint>(&joint), Quaternion::Inverse(other.rotation()) * own.rotation(),
                         other.InverseTransformPoint(own.TransformPoint(anchor))});
    }
    // Advances physics alone; no game frame runs in between.
    void Steps(int32_t count) {
        for (int32_t i = 0; i < count; ++i) Engine::PhysicsWorld::Of(player.context()).Step();
    }
    // Throws the ragdoll about: a shove and a spin for every part.
    void Kick() {
        float spin = 15;
        for (Rigidbody* body : ragdoll->sceneNode().GetComponentsInChildren<Rigidbody>(false)) {
            body->set_velocity({3, 2, 0});
            body->set_angularVelocity({spin, -spin, spin * 0.5f});
            // The sign flips and the size grows by half from body to body: 15, -22.5, 33.75,
            // -50.625. Neighbours therefore spin against each other, which pulls at the joint
            // between them.
            spin = -spin * 1.5f;
        }
    }
    // Usable only while the ragdoll is enabled: switching it off empties the connected body read
    // here.
    static const Transform& ParentOf(const Limb& limb) { return limb.joint->connectedBody()->transform(); }

    Engine::TestPlayer player;
    RiderRagdoll* ragdoll = nullptr;
    std::vector<Limb> limbs;
};

TEST_F(RiderRagdollJointsTest, DisablingAndEnablingRestoresTheRecordedPoseAndEveryJoint) {
    ASSERT_EQ(ragdoll->parts().size(), 4u);
    EXPECT_FALSE(ragdoll->parts()[0].joint);
    for (size_t i = 1; i < ragdoll->parts().size(); ++i) {
        const RiderRagdoll::BodyPartData& part = ragdoll->parts()[i];
        ASSERT_EQ(part.joint.get(), limbs[i - 1].joint.get());
        EXPECT_EQ(part.connectedBody.get(), limbs[i - 1].joint->connectedBody().get());
    }
    // Frames are read after a step, once the joints are in the physics world. They serve as the
    // reference for both rounds below.
    Steps(1);
    std::vector<CharacterJoint::Frames> built;
    for (const Limb& limb : limbs) {
        ASSERT_TRUE(limb.joint->IsInWorld());
        built.push_back(limb.joint->frames());
    }

    // A crash: the parts fly about, then the race puts the ragdoll away (its node, or the
    // component alone while the joints stay in the world) and moves it.
    for (const bool wholeNode : {true, false}) {
        SCOPED_TRACE(wholeNode ? "node deactivated" : "component disabled");
        auto setOn = [&](bool on) {
            if (wholeNode) {
                ragdoll->sceneNode().SetActive(on);
            } else {
                ragdoll->set_enabled(on);
            }
        };
        Kick();
        Steps(40);
        setOn(false);
        // Either way of switching off lets go of the connected bodies. The records still hold
        // them, which is what makes reconnecting possible.
        for (const Limb& limb : limbs) EXPECT_FALSE(limb.joint->connectedBody());
        ragdoll->transform().set_position({5, 3, 0});
        // 80 degrees is far outside the 15 degree swing limits, so a joint rebuilt from this pose
        // would get visibly different frames.
        ragdoll->transform().Find("Hips/Thigh")->set_localRotation(Quaternion::Euler(0, 0, 80));

        setOn(true);
        for (const RiderRagdoll::BodyPartData& part : ragdoll->parts()) {
            SCOPED_TRACE(part.transform->name());
            EXPECT_EQ(part.transform->localPosition(), part.position);
            EXPECT_EQ(part.transform->localRotation(), part.rotation);
            // Hips has no joint, so there is nothing to reconnect for it.
            if (part.joint) {
                EXPECT_EQ(part.joint->connectedBody().get(), part.connectedBody.get());
            }
        }
        // The pose and the connections are back at once, but the rebuilt frames are compared only
        // after a physics step.
        Steps(1);
        for (size_t i = 0; i < limbs.size(); ++i) {
            SCOPED_TRACE(limbs[i].joint->sceneNode().name());
            const CharacterJoint& joint = *limbs[i].joint;
            ASSERT_TRUE(joint.IsInWorld());
            // Rebuilt at the recorded pose, not at the pose the crash left.
            EXPECT_NEAR((joint.frames().otherPosition - built[i].otherPosition).magnitude(), 0.0f, 1e-4f);
            EXPECT_NEAR(Quaternion::Angle(joint.frames().otherRotation, built[i].otherRotation), 0.0f, 0.1f);
        }
    }
}

TEST_F(RiderRagdollJointsTest, AFallingRagdollStaysInsideItsJointLimits) {
    // The order counts: the second round reuses the ragdoll the first one threw to the ground.
    for (const bool reused : {false, true}) {
        SCOPED_TRACE(reused ? "re-enabled after a crash" : "fresh");
        if (reused) {
            Kick();
            Steps(30);
            ragdoll->sceneNode().SetActive(false);
            // Moved back to the starting height while switched off, so both rounds fall the same
            // distance.
            ragdoll->transform().set_position({0, 2, 0});
            ragdoll->sceneNode().SetActive(true);
        }
        Kick();
        // Keeps the largest angle seen, so the test cannot pass with limbs that hardly moved.
        float widest = 0;
        for (int32_t step = 0; step < 120; ++step) {
            Steps(1);
            for (const Limb& limb : limbs) {
                const Transform& own = limb.joint->transform();
                const Transform& parent = ParentOf(limb);
                // Twist ±10 and two swings of ±15 turn a limb at most 40 degrees from rest.
                const float angle =
                    Quaternion::Angle(limb.rest, Quaternion::Inverse(parent.rotation()) * own.rotation());
                widest = std::max(widest, angle);
                // The limits add up to 10 + 15 + 15 = 40; the remaining 5 degrees allow for a
                // solver that holds limits only approximately.
                ASSERT_LE(angle, 45.0f) << own.name() << " at step " << step;
                // The same anchor seen from both sides. In a joint that holds, the two world
                // points coincide, so their distance shows how far the limb was torn off.
                const Vector3 gap = parent.TransformPoint(limb.anchor) - own.TransformPoint(limb.joint->anchor());
                ASSERT_LT(gap.magnitude(), 0.05f) << own.name() << " at step " << step;
            }
        }
        // The throw did strain the joints.
        EXPECT_GT(widest, 10.0f);
    }
}

}  // namespace RiderRagdollTests
