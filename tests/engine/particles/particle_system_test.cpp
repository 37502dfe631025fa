/*
 * Checks the emission, ageing and play states of a particle system by counting particles after
 * frames of fixed length. `Spray` clones a system from a template, the tests drive it through its
 * controls, and `player` advances game time.
 */
#include "engine/particles/particle_system.h"

#include <gtest/gtest.h>

#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/reflect/engine_types.h"

namespace ParticleSystemTests {

using Engine::ParticleSystem;
using Engine::SceneNode;

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Reflect::RegisterEngineTypes(); }

    // `playOnAwake` is set on the template, before cloning, so a playing spray is already playing
    // when the test receives it, without a frame having run.
    ParticleSystem& Spray(bool playOnAwake, float rate = 10, float lifetime = 1) {
        SceneNode& node = SceneNode::CreateTemplate("Spray");
        ParticleSystem& prototype = node.AddComponent<ParticleSystem>();
        prototype.main().playOnAwake = playOnAwake;
        prototype.main().startLifetime = lifetime;
        prototype.main().startColor = Engine::Color::red;
        prototype.main().startSize = 0.25f;
        prototype.emission().rateOverTime = rate;
        // Cloned from a template, as data sets them: the modules are stored fields.
        return *Engine::Object::Instantiate(node).GetComponent<ParticleSystem>();
    }

    Engine::TestPlayer player;
};

TEST_F(ParticleSystemTest, EmitsByRateAndAgesWithGameTime) {
    // A rate of 8 with steps of 0.125 s gives exactly one particle a frame. Both numbers are exact
    // in binary, so no rounding shifts a count.
    ParticleSystem& spray = Spray(true, 8, 1);
    EXPECT_TRUE(spray.isPlaying());
    player.Frames(5, 0.125f);
    EXPECT_EQ(spray.particleCount(), 5);
    EXPECT_EQ(spray.particles()[0].color, Engine::Color::red);
    EXPECT_FLOAT_EQ(spray.particles()[0].size, 0.25f);
    player.Frames(7, 0.125f);
    // 12 emitted in 1.5 s, one a frame; the 4 that reached their 1 s lifetime are gone.
    EXPECT_EQ(spray.emittedCount(), 12);
    EXPECT_EQ(spray.particleCount(), 8);
    Engine::Time::set_timeScale(0);  // game time stands still: nothing is emitted or ages
    player.Frames(3, 0.1f);
    EXPECT_EQ(spray.emittedCount(), 12);
    EXPECT_EQ(spray.particleCount(), 8);
    // The scale is set through a static call, not on the spray, so it is put back. The checks
    // above are EXPECTs, which do not leave the test, so this line is reached even when one fails.
    Engine::Time::set_timeScale(1);
}

TEST_F(ParticleSystemTest, StopPauseEmitAndClear) {
    ParticleSystem& spray = Spray(false, 8, 1);
    EXPECT_FALSE(spray.isPlaying());
    spray.Emit(3);  // also while stopped
    EXPECT_EQ(spray.particleCount(), 3);
    spray.Play();
    player.Frames(2, 0.125f);
    EXPECT_EQ(spray.particleCount(), 5);
    spray.Pause();
    // Twenty frames are 2.5 s, well past the 1 s lifetime: a paused system must not age its
    // particles.
    player.Frames(20, 0.125f);
    EXPECT_EQ(spray.particleCount(), 5);
    EXPECT_TRUE(spray.isPaused());
    spray.Play();
    spray.Stop();  // stop emitting: the particles alive live on until their end
    player.Step(0.125f);
    EXPECT_FALSE(spray.isEmitting());
    EXPECT_EQ(spray.particleCount(), 5);
    // A stopped system still counts as playing while particles are alive; `isStopped` turns true
    // once the last has died.
    EXPECT_TRUE(spray.isPlaying());
    player.Frames(10, 0.125f);
    EXPECT_EQ(spray.particleCount(), 0);
    EXPECT_TRUE(spray.isStopped());
    spray.Play();
    player.Frames(3, 0.125f);
    spray.Stop(Engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(spray.particleCount(), 0);
    EXPECT_FALSE(spray.isPlaying());
}

TEST_F(ParticleSystemTest, RateOverDistanceFollowsTheNode) {
    ParticleSystem& spray = Spray(true, 0, 10);
    spray.emission().rateOverDistance = 2;
    spray.main().simulationSpace = Engine::ParticleSystemSimulationSpace::World;
    player.Step(0.1f);
    EXPECT_EQ(spray.particleCount(), 0);
    spray.transform().set_position({3, 0, 0});
    player.Step(0.1f);
    // 3 units at 2 particles a unit make 6. The first step, with the node at rest, showed that
    // standing still emits none.
    EXPECT_EQ(spray.particleCount(), 6);
    EXPECT_EQ(spray.particles()[0].position, Engine::Vector3(3, 0, 0));
}

}  // namespace ParticleSystemTests
