/*
 * Checks the marker components placed on track pieces: the spawn point, the start point and the
 * finish point. Each test builds a node with its marker and then reads layers, sounds, particles
 * or the world z. The start point is driven through physics: a ball is moved into its trigger and
 * the player is stepped so that the contact is noticed. Sounds go through the shared SfxQueue,
 * which is reset before and after each test so that counts start at zero.
 */
#include "race/track/track_markers.h"

#include <gtest/gtest.h>

#include "app/audio/sfx.h"
#include "bike/layer.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "race/ride_finish_point.h"
#include "race/support/race_test_support.h"

namespace TrackMarkersTests {

using Corvel::Brolt::RideFinishPoint;
using Corvel::Brolt::RideSpawnPoint;
using Corvel::Brolt::RideStartPoint;
using Engine::Ref;
using Engine::SceneNode;
using Engine::Vector3;

class TrackMarkersTest : public RaceTests::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        Corvel::Brolt::SfxQueue::ResetState();
        // Without gravity nothing moves except what a test moves.
        Engine::Physics::set_gravity(Vector3::zero);
    }
    void TearDown() override {
        Corvel::Brolt::SfxQueue::ResetState();
        RaceTest::TearDown();
    }
    // A kinematic ball far from the markers.
    static SceneNode& Ball() {
        SceneNode& node = SceneNode::Create("Ball");
        node.transform().set_position(Vector3(0, 0, -20));
        node.AddComponent<Engine::SphereCollider>().set_radius(0.25f);
        // A kinematic body is not pushed by contacts, so the ball stays where MoveTo puts it.
        node.AddComponent<Engine::Rigidbody>().set_isKinematic(true);
        return node;
    }
    // Places the ball directly and runs two steps of 0.02 s, giving the physics time to notice the
    // overlap and report it.
    void MoveTo(SceneNode& ball, const Vector3& at) {
        ball.transform().set_position(at);
        player.Step(0.02f);
        player.Step(0.02f);
    }
    static int32_t PlayingSources() {
        int32_t playing = 0;
        // An entry of the queue can be empty, so it is tested before it is asked whether it plays.
        for (const auto& source : Corvel::Brolt::SfxQueue::instance().sources())
            playing += source && source->isPlaying();
        return playing;
    }
};

TEST_F(TrackMarkersTest, ASpawnPointMovesItsSubtreeToTheDetectorLayerAndDropsItsCollider) {
    SceneNode& node = SceneNode::Create("Spawn");
    node.SetActive(false);
    node.AddComponent<Engine::BoxCollider>();
    SceneNode& child = SceneNode::Create("Child");
    child.transform().SetParent(&node.transform(), false);
    SceneNode& grandchild = SceneNode::Create("Grandchild");
    grandchild.transform().SetParent(&child.transform(), false);
    // The grandchild starts on a layer of its own, which shows that the marker overwrites layers
    // at every depth and not only on its own node.
    grandchild.set_layer(3);
    node.AddComponent<RideSpawnPoint>();
    node.SetActive(true);
    for (const SceneNode* n : {&node, &child, &grandchild}) EXPECT_EQ(n->layer(), Corvel::Brolt::Layer::SpawnPoint);
    // The layers are already right before this step; the collider is checked only after it,
    // because component removal may wait for the end of a frame.
    player.Step();
    EXPECT_EQ(node.GetComponent<Engine::Collider>(), nullptr);
    EXPECT_EQ(Corvel::Brolt::Layer::SpawnPoint, 16);
}

TEST_F(TrackMarkersTest, TheStartPointPlaysItsEffectsOnceOnTheFirstEntry) {
    SceneNode& node = SceneNode::Create("Start");
    node.SetActive(false);
    node.AddComponent<Engine::BoxCollider>().set_isTrigger(true);
    Engine::ParticleSystem& burst = node.AddComponent<Engine::ParticleSystem>();
    // The effect is already playing when the marker becomes active, and the marker has to silence
    // it until somebody enters.
    burst.Play();
    RideStartPoint& start = node.AddComponent<RideStartPoint>();
    start.explodes.emplace_back(&burst);
    start.clips.emplace_back(&Engine::AudioClip::Create("Horn", 44100, 1, 44100));
    node.transform().set_position(Vector3(0, 1, 12));
    node.SetActive(true);
    EXPECT_FALSE(burst.isPlaying());
    EXPECT_FLOAT_EQ(start.positionZ(), 12.0f);

    SceneNode& ball = Ball();
    // One step with the ball at z -20 shows that the marker does not count itself or a distant
    // body as an entry.
    player.Step(0.02f);
    EXPECT_FALSE(start.isPassing());
    MoveTo(ball, Vector3(0, 1, 12));
    EXPECT_TRUE(start.isPassing());
    EXPECT_TRUE(burst.isPlaying());
    EXPECT_EQ(PlayingSources(), 1);

    // Out and in again, and a second body: nothing more.
    burst.Stop();
    MoveTo(ball, Vector3(0, 1, -20));
    MoveTo(ball, Vector3(0, 1, 12));
    MoveTo(Ball(), Vector3(0, 1, 12));
    EXPECT_FALSE(burst.isPlaying());
    // Still one source: neither the second entry nor the second ball started another sound. The
    // particle effect, stopped by hand above, stayed stopped as well.
    EXPECT_EQ(Corvel::Brolt::SfxQueue::instance().sources().size(), 1u);
}

TEST_F(TrackMarkersTest, TheFinishPointReadsItsWorldZ) {
    SceneNode& parent = SceneNode::Create("Piece");
    parent.transform().set_position(Vector3(0, 0, 200));
    SceneNode& node = SceneNode::Create("Finish");
    node.transform().SetParent(&parent.transform(), false);
    node.transform().set_localPosition(Vector3(3, 2, 10));
    RideFinishPoint& finish = node.AddComponent<RideFinishPoint>();
    // The parent's 200 plus the local 10. After the parent moves to 100 the answer is 110, so the
    // value is read anew at each call and not stored.
    EXPECT_FLOAT_EQ(finish.positionZ(), 210.0f);
    parent.transform().set_position(Vector3(0, 0, 100));
    EXPECT_FLOAT_EQ(finish.positionZ(), 110.0f);
}

}  // namespace TrackMarkersTests
