/*
 * Checks where particles start, how they move, fade and die under attractors, and what a renderer
 * passes to a recorded frame. Each test builds a system that emits nothing by itself, calls Emit
 * for a known number of particles, and then either reads them at once or steps `player` first.
 * Expected values come from closed formulas, with tolerances wide enough for the error of fixed
 * frame steps. The clone test builds its own template hierarchy instead of using the `System`
 * helper.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/particles/particle_attractor.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/particle_system_renderer.h"
#include "engine/physics/physics.h"
#include "engine/reflect/engine_types.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_world.h"

namespace {

using Engine::ParticleAttractor;
using Engine::ParticleSystem;
using Engine::SceneNode;
using Engine::Vector3;

// Systems that emit only when told (no rate, not playing on awake), in world space.
class ParticleEffectsTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Reflect::RegisterEngineTypes(); }

    ParticleSystem& System(const Vector3& position = Vector3(), float speed = 0.0f) {
        SceneNode& node = SceneNode::Create("Effect");
        node.transform().set_position(position);
        ParticleSystem& system = node.AddComponent<ParticleSystem>();
        system.main().playOnAwake = false;
        system.main().simulationSpace = Engine::ParticleSystemSimulationSpace::World;
        system.main().startSpeed = speed;
        // A lifetime of 100 s outlasts the 1000 frames (about 16.7 s) that FramesUntilEmpty runs
        // by default, so an empty system there means its particles were killed, not that they grew
        // old.
        system.main().startLifetime = 100;
        system.main().maxParticles = 5000;
        system.emission().rateOverTime = 0;
        return system;
    }
    static SceneNode& Target(const Vector3& position) {
        SceneNode& node = SceneNode::Create("Target");
        node.transform().set_position(position);
        return node;
    }
    static ParticleAttractor& Attractor(SceneNode& on, SceneNode& target, float strength, float killRadius) {
        ParticleAttractor& attractor = on.AddComponent<ParticleAttractor>();
        attractor.target = Engine::Ref<Engine::Transform>(&target.transform());
        attractor.strength = strength;
        attractor.killRadius = killRadius;
        return attractor;
    }
    // Frames of 1/60 s until the system has no particle left (at most `limit`).
    int32_t FramesUntilEmpty(const ParticleSystem& system, int32_t limit = 1000) {
        // Frames count from 1, so a particle killed in the first step gives 1. If the limit runs
        // out the result is -1, which lies far outside the tolerance of the callers' checks and so
        // fails them.
        for (int32_t frame = 1; frame <= limit; ++frame) {
            player.Step(1.0f / 60.0f);
            if (system.particleCount() == 0) return frame;
        }
        return -1;
    }

    Engine::TestPlayer player;
};

TEST_F(ParticleEffectsTest, AConeStartsParticlesWithinItsAngleAndRadius) {
    ParticleSystem& system = System(Vector3(3, 1, 2), 5);
    // A tilted node keeps `forward` off the world axes, so a cone built along a fixed axis would
    // not pass the checks below.
    system.transform().set_rotation(Engine::Quaternion::Euler(20, 70, 0));
    system.shape().shapeType = Engine::ParticleSystemShapeType::Cone;
    system.shape().angle = 30;
    system.shape().radius = 2;
    system.Emit(1000);
    ASSERT_EQ(system.particleCount(), 1000);
    const Vector3 forward = system.transform().forward();
    float widest = 0;
    float farthest = 0;
    // No frame has run since Emit, so these are the start values: a point on a disc of radius 2
    // across the forward, and a speed of 5 in a direction inside the cone.
    for (const ParticleSystem::Particle& p : system.particles()) {
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN;
        // the clamp keeps it in range. A velocity on the cone's edge has a dot of about 0.866,
        // which is 30 degrees.
        const float angle =
            std::acos(std::clamp(Vector3::Dot(p.velocity.normalized(), forward), -1.0f, 1.0f)) * 180.0f / 3.14159265f;
        widest = std::max(widest, angle);
        const Vector3 offset = p.position - Vector3(3, 1, 2);
        farthest = std::max(farthest, offset.magnitude());
        EXPECT_NEAR(Vector3::Dot(offset, forward), 0.0f, 1e-4f);  // across the forward
        EXPECT_NEAR(p.velocity.magnitude(), 5.0f, 1e-3f);
    }
    EXPECT_LE(widest, 30.0f + 1e-3f);
    EXPECT_LE(farthest, 2.0f + 1e-4f);
    // Spread over the cone, not bunched at its axis or centre.
    EXPECT_GT(widest, 28.0f);
    EXPECT_GT(farthest, 1.9f);
}

TEST_F(ParticleEffectsTest, ASeedReplaysItsSequenceAndTheSharedSourceIsNeverTouched) {
    // Flattens the start state of 20 particles into 40 floats, x position and y velocity in turn,
    // so that two sequences compare as whole vectors.
    auto emitted = [](ParticleSystem& system) {
        system.Play();
        system.Emit(20);
        std::vector<float> values;
        for (const ParticleSystem::Particle& p : system.particles()) {
            values.push_back(p.position.x);
            values.push_back(p.velocity.y);
        }
        return values;
    };
    auto cone = [this](uint32_t seed) -> ParticleSystem& {
        ParticleSystem& system = System(Vector3(), 1);
        system.shape().shapeType = Engine::ParticleSystemShapeType::Cone;
        system.set_randomSeed(seed);
        return system;
    };
    // The first draw after state 42 is remembered, then the state is rewound. If an emission below
    // took a number from the shared source, the last line would read a later draw instead of
    // `shared`.
    Engine::Random::InitState(42);
    const float shared = Engine::Random::value();
    Engine::Random::InitState(42);
    const std::vector<float> first = emitted(cone(7));
    EXPECT_EQ(emitted(cone(7)), first);
    EXPECT_NE(emitted(cone(8)), first);
    // Seed 0: from the instance id, so two systems differ.
    EXPECT_NE(emitted(cone(0)), emitted(cone(0)));
    EXPECT_EQ(Engine::Random::value(), shared);
}

TEST_F(ParticleEffectsTest, AlphaFadesToTheEndAlphaAndGravityBendsThePath) {
    ParticleSystem& system = System(Vector3(), 4);
    // Facing +x puts the start speed and gravity on separate axes, so each can be checked by
    // itself.
    system.transform().set_rotation(Engine::Quaternion::LookRotation(Vector3(1, 0, 0)));
    system.main().startLifetime = 2;
    system.main().startColor = Engine::Color(1, 0, 0, 0.8f);
    system.main().endAlpha = 0;
    system.main().gravityModifier = 1;
    system.Emit(1);
    // A hundred steps of 0.01 s bring the particle to 1 s, halfway through its 2 s life.
    player.Frames(100, 0.01f);
    ASSERT_EQ(system.particleCount(), 1);
    const ParticleSystem::Particle& p = system.particles()[0];
    EXPECT_NEAR(p.color.a, 0.4f, 0.01f);  // half its start alpha at half its life
    EXPECT_EQ(p.color.r, 1.0f);
    // x = v t, y = g t² / 2 after one second (within the steps' own error).
    const Vector3 gravity = Engine::Physics::gravity();
    EXPECT_NEAR(p.position.x, 4.0f, 1e-3f);
    // Stepwise integration misses the parabola by about g·dt·t / 2: with g at 9.81 that is 9.81 ·
    // 0.01 · 1 / 2 ≈ 0.049, inside the 0.06 allowed. Velocity is a plain sum without this error,
    // hence its tighter bound.
    EXPECT_NEAR(p.position.y, 0.5f * gravity.y, 0.06f);
    EXPECT_NEAR(p.velocity.y, gravity.y, 1e-3f);
}

TEST_F(ParticleEffectsTest, AnAttractorPullsFromRestAndKillsWithinItsRadius) {
    struct Case {
        float strength;
    };
    for (const Case c : {Case{20}, Case{5}, Case{80}}) {
        ParticleSystem& system = System();
        SceneNode& target = Target(Vector3(10, 0, 0));
        // At strength 20 the particle arrives at about 20 units a second, a third of a unit per
        // frame, while the kill sphere is only 0.2 wide. A kill check that looked just at the
        // positions between steps could miss it, and the frame count would be far off.
        Attractor(system.sceneNode(), target, c.strength, 0.1f);
        system.Emit(1);
        const int32_t frames = FramesUntilEmpty(system);
        // From rest over 10 units, 10 = s t² / 2 gives t = √(20 / s): 60 frames at strength 20,
        // 120 at 5 and 30 at 80.
        const float expected = std::sqrt(20.0f / c.strength) * 60.0f;
        EXPECT_NEAR(static_cast<float>(frames), expected, 1.5f) << "strength " << c.strength;
    }
    // Without a target: nothing pulls.
    ParticleSystem& idle = System();
    idle.sceneNode().AddComponent<ParticleAttractor>().strength = 50;
    idle.Emit(1);
    player.Frames(30, 1.0f / 60.0f);
    EXPECT_EQ(idle.particles()[0].position, Vector3());
}

TEST_F(ParticleEffectsTest, AMovingTargetIsFollowedInWorldSpaceWhateverTheSimulationSpace) {
    for (const auto space :
         {Engine::ParticleSystemSimulationSpace::World, Engine::ParticleSystemSimulationSpace::Local}) {
        // The node sits away from the origin, so local and world coordinates of a particle differ.
        ParticleSystem& system = System(Vector3(0, 0, 5));
        system.main().simulationSpace = space;
        SceneNode& target = Target(Vector3(10, 0, 5));
        Attractor(system.sceneNode(), target, 20, 0.2f);
        system.Emit(1);
        // The target runs up at 3 units a second: the particle bends after it, rising with it
        // and staying near, where without the pull it would stay on the ground.
        float highest = 0;
        float farthest = 0;
        for (int32_t frame = 0; frame < 120 && system.particleCount() > 0; ++frame) {
            // Moved before the step, so the target is somewhere new in each frame.
            target.transform().set_position(target.transform().position() + Vector3(0, 0.05f, 0));
            player.Step(1.0f / 60.0f);
            // The attractor may kill the particle in this very step, and then there is no
            // particles()[0] to read.
            if (system.particleCount() == 0) break;
            // A local-space particle is stored relative to the node, so it goes through the node's
            // transform before it is compared with the target's world position.
            const Vector3 at = system.transform().TransformPoint(system.particles()[0].position);
            const Vector3 where =
                space == Engine::ParticleSystemSimulationSpace::World ? system.particles()[0].position : at;
            highest = std::max(highest, where.y);
            farthest = std::max(farthest, (where - target.transform().position()).magnitude());
        }
        EXPECT_GT(highest, 1.0f);
        EXPECT_LT(farthest, 11.0f);
    }
}

TEST_F(ParticleEffectsTest, EveryAttractorOfACloneIsItsManipulatorAndEachPulls) {
    SceneNode& prototype = SceneNode::CreateTemplate("Coins");
    ParticleSystem& system = prototype.AddComponent<ParticleSystem>();
    system.main().playOnAwake = false;
    system.main().simulationSpace = Engine::ParticleSystemSimulationSpace::World;
    system.main().startSpeed = 0;
    system.main().startLifetime = 100;
    system.emission().rateOverTime = 0;
    SceneNode& first = SceneNode::CreateTemplate("First");
    first.transform().SetParent(&prototype.transform(), false);
    first.AddComponent<ParticleAttractor>().strength = 10;
    // Second hangs below First, not beside it, so the system has to search deeper than its direct
    // children to find both.
    SceneNode& second = SceneNode::CreateTemplate("Second");
    second.transform().SetParent(&first.transform(), false);
    second.AddComponent<ParticleAttractor>().strength = 10;

    ParticleSystem& clone = *Engine::Object::Instantiate(prototype).GetComponent<ParticleSystem>();
    const std::vector<ParticleAttractor*> manipulators = clone.attractors();
    ASSERT_EQ(manipulators.size(), 2u);
    EXPECT_EQ(manipulators[0]->sceneNode().name(), "First");
    EXPECT_EQ(manipulators[1]->sceneNode().name(), "Second");
    SceneNode& counter = Target(Vector3(10, 0, 0));
    // The targets go on the clone's own attractors; those of the prototype stay without one.
    for (ParticleAttractor* attractor : manipulators) {
        attractor->target = Engine::Ref<Engine::Transform>(&counter.transform());
        attractor->killRadius = 0.1f;
    }
    clone.Emit(1);
    // Both pull: 20 per second², caught after √(20 / 20) s.
    EXPECT_NEAR(static_cast<float>(FramesUntilEmpty(clone)), 60.0f, 1.5f);
}

TEST_F(ParticleEffectsTest, ARendererHandsItsLiveParticlesToTheFrame) {
    ParticleSystem& system = System(Vector3(1, 2, 3));
    system.main().startColor = Engine::Color::red;
    system.main().startSize = 0.5f;
    Engine::ParticleSystemRenderer& renderer = system.sceneNode().AddComponent<Engine::ParticleSystemRenderer>();
    renderer.set_sharedMaterial(Engine::Ref<Engine::Material>(&Engine::Material::Create("Additive")));
    SceneNode::Create("Camera").AddComponent<Engine::Camera>();
    system.Emit(10);
    // With a start speed of 0 the particles stay at the node, so their positions can be compared
    // exactly even after a frame.
    player.Step();
    const Engine::RenderFrame& frame = player.context().render().recording()->lastFrame();
    const Engine::RendererDraw* drawn = nullptr;
    for (const Engine::RendererDraw& draw : frame.renderers) {
        if (draw.renderer == &renderer) drawn = &draw;
    }
    ASSERT_NE(drawn, nullptr);
    ASSERT_EQ(drawn->instanceCount, 10);
    // `instances` is one array for the whole frame; a draw owns `instanceCount` entries of it,
    // starting at `firstInstance`.
    const Engine::ParticleInstance& instance = frame.instances[static_cast<size_t>(drawn->firstInstance)];
    EXPECT_EQ(instance.position, Vector3(1, 2, 3));
    EXPECT_EQ(instance.size, 0.5f);
    EXPECT_EQ(instance.color, Engine::Color::red);
    // A system without a renderer simulates and draws nothing.
    ParticleSystem& bare = System();
    bare.Emit(3);
    player.Step();
    // The ten are those of the first system; if the bare one were drawn too, the frame would hold
    // thirteen.
    EXPECT_EQ(player.context().render().recording()->lastFrame().instances.size(), 10u);
    EXPECT_EQ(bare.particleCount(), 3);
}

}  // namespace
