/*
 * Times the engine's particle update and render collection against plain arithmetic carrying the
 * same load. Scene builds the systems and runs them up to a steady count in its constructor, so
 * setup stays outside both timed loops. The engine benchmark then times Scene::Frame, while the
 * bare one copies the live particles out of its own Scene once and from there on works only on its
 * arrays. Rate, life, step and system count are shared constants, but the target, pull, kill
 * radius, cone and speed are written out on both sides and have to be changed together. Both
 * report "live", the instance count of the last frame, which shows whether the loads still match.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/particles/particle_attractor.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/particle_system_renderer.h"
#include "engine/particles/particle_world.h"
#include "engine/reflect/engine_types.h"
#include "engine/render/material.h"
#include "engine/render/render_world.h"

// One frame of 20 particle systems of 200 live particles each (a cone, a fade to 0 and one
// attractor each, in world space): the simulation step and the collection of their
// instances into a frame. Beside it, its bare limit: a hand-written loop over plain arrays
// doing the same integration in the same order (the pull, the kill test along the move,
// ageing, moving, fading, dropping the dead, emitting the same number from the same cone
// with the same random stream) and copying the same instances with their bounds. "allocs" is heap allocations
// per frame.

namespace {

constexpr int kSystems = 20;
constexpr float kRate = 100.0f;  // × a 2 s life: 200 live
constexpr float kLife = 2.0f;
constexpr float kDelta = 1.0f / 60.0f;

// The constructor's 150 frames cover 2.5 s, longer than the 2 s life, so by the end the first
// particles have expired and emission is balanced by deaths. The systems are held as plain
// pointers that Scene never deletes.
struct Scene {
    Scene() {
        Engine::Reflect::RegisterEngineTypes();
        Engine::Material& material = Engine::Material::Create("Additive");
        target = &Engine::SceneNode::Create("Counter").transform();
        target->set_position({0, 50, 0});
        for (int i = 0; i < kSystems; ++i) {
            Engine::SceneNode& node = Engine::SceneNode::Create("Effect");
            node.transform().set_position({static_cast<float>(i), 0, 0});
            Engine::ParticleSystem& system = node.AddComponent<Engine::ParticleSystem>();
            system.main().simulationSpace = Engine::ParticleSystemSimulationSpace::World;
            system.main().startLifetime = kLife;
            system.main().startSpeed = 2;
            system.main().endAlpha = 0;
            system.main().loop = true;
            system.main().duration = 1000;
            system.emission().rateOverTime = kRate;
            system.shape().shapeType = Engine::ParticleSystemShapeType::Cone;
            system.shape().angle = 30;
            system.shape().radius = 0.5f;
            // Fixed seeds, different for each system, keep runs repeatable without making the
            // systems copies of one another.
            system.set_randomSeed(static_cast<uint32_t>(i + 1));
            auto& attractor = node.AddComponent<Engine::ParticleAttractor>();
            attractor.target = Engine::Ref<Engine::Transform>(target);
            attractor.strength = 1;
            attractor.killRadius = 0.1f;
            node.AddComponent<Engine::ParticleSystemRenderer>().set_sharedMaterial(
                Engine::Ref<Engine::Material>(&material));
            systems.push_back(&system);
        }
        // Two lives to reach the steady count.
        for (int i = 0; i < 150; ++i) Frame();
    }
    // Update comes before Collect so that the frame holds the positions of this step; the bare
    // loop keeps the same order.
    void Frame() {
        player.context().particles().Update(kDelta);
        player.context().render().Collect(frame);
    }

    Engine::TestPlayer player;
    Engine::Transform* target = nullptr;
    std::vector<Engine::ParticleSystem*> systems;
    Engine::RenderFrame frame;
};

void BM_ParticlesStepAndCollect(benchmark::State& state) {
    Scene scene;
    // Taken after Scene is built, so the allocations of setup and warm-up are not counted.
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) {
        scene.Frame();
        benchmark::DoNotOptimize(scene.frame.instances.data());
    }
    state.counters["allocs"] = static_cast<double>(BenchSupport::AllocationCount() - before) /
                               static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["live"] = static_cast<double>(scene.frame.instances.size());
}
BENCHMARK(BM_ParticlesStepAndCollect);

// The same work over plain arrays.
struct Bare {
    // Filled by position in two places below, so the field order matters. startA keeps the alpha
    // at birth, because the fade is worked out from it each frame and not from the already faded
    // a.
    struct P {
        float px, py, pz, vx, vy, vz, r, g, b, a, startA, size, age, life;
    };
    std::vector<P> particles;
    float originX = 0;
    uint64_t state = 0;
    float pending = 0;
    // Advances the state and mixes it into a float in [0, 1). The shift by 40 leaves 24 bits,
    // which a float holds exactly, so the largest result is (2^24 - 1) / 2^24 and never rounds up
    // to 1.
    float Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
    }
};

void BM_ParticlesBareLoop(benchmark::State& state) {
    // The same starting particles: copied from a scene run to its steady count.
    Scene scene;
    std::vector<Bare> systems(kSystems);
    for (int i = 0; i < kSystems; ++i) {
        Bare& bare = systems[static_cast<size_t>(i)];
        bare.originX = static_cast<float>(i);
        bare.state = static_cast<uint64_t>(i + 1) * 977;
        for (const auto& p : scene.systems[static_cast<size_t>(i)]->particles()) {
            bare.particles.push_back({p.position.x, p.position.y, p.position.z, p.velocity.x, p.velocity.y,
                                      p.velocity.z, p.color.r, p.color.g, p.color.b, p.color.a, p.startColor.a, p.size,
                                      p.age, p.lifetime});
        }
        // Room well above the roughly 200 live particles, so that emission in the timed loop does
        // not regrow the array.
        bare.particles.reserve(1000);
    }
    std::vector<Engine::ParticleInstance> instances;
    instances.reserve(kSystems * 400);
    const float gx = 0, gy = 50, gz = 0, strength = 1, kill = 0.1f;
    const float cosMax = std::cos(30.0f * 3.14159274f / 180.0f);
    for (auto _ : state) {
        instances.clear();
        for (Bare& bare : systems) {
            for (Bare::P& p : bare.particles) {
                const float dx = gx - p.px, dy = gy - p.py, dz = gz - p.pz;
                const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
                if (d > 0) {
                    // Dividing by d once normalises the direction, so the pull adds strength *
                    // kDelta, 1/60 here, to the velocity at any distance. A particle exactly on
                    // the target is skipped, which avoids dividing by zero.
                    const float k = strength * kDelta / d;
                    p.vx += dx * k;
                    p.vy += dy * k;
                    p.vz += dz * k;
                }
            }
            for (Bare::P& p : bare.particles) {
                const float mx = p.vx * kDelta, my = p.vy * kDelta, mz = p.vz * kDelta;
                const float len = mx * mx + my * my + mz * mz;
                const float dx = gx - p.px, dy = gy - p.py, dz = gz - p.pz;
                // len is the squared length of the move, so t is the fraction of it nearest the
                // target. A particle at (0, 49.8, 0) moving 0.4 up gets t = 0.2 * 0.4 / 0.16 = 0.5
                // and is caught at distance 0, though both ends of the move lie 0.2 away, outside
                // the 0.1 radius. A particle at rest uses t = 0.
                const float t = len > 0 ? std::clamp((dx * mx + dy * my + dz * mz) / len, 0.0f, 1.0f) : 0.0f;
                const float cx = p.px + mx * t - gx, cy = p.py + my * t - gy, cz = p.pz + mz * t - gz;
                // Only marks the particle: the ageing below pushes age past life, and the erase
                // drops it in the same frame, before its instance is copied.
                if (cx * cx + cy * cy + cz * cz <= kill * kill) p.age = p.life;
            }
            for (Bare::P& p : bare.particles) {
                p.age += kDelta;
                p.px += p.vx * kDelta;
                p.py += p.vy * kDelta;
                p.pz += p.vz * kDelta;
                const float life = std::clamp(p.age / p.life, 0.0f, 1.0f);
                p.a = p.startA * (1.0f + (0.0f - 1.0f) * life);
            }
            std::erase_if(bare.particles, [](const Bare::P& p) { return p.age >= p.life; });
            // Carries the fraction between frames: each step adds about 1.67, so the counts run
            // roughly 1, 2, 2, or five particles every three frames.
            bare.pending += kRate * kDelta;
            const auto whole = static_cast<int>(std::floor(bare.pending));
            bare.pending -= static_cast<float>(whole);
            for (int n = 0; n < whole; ++n) {
                // Uniform in the cosine, which spreads directions evenly over the cap of the cone.
                // A draw of 0.5 gives 1 - 0.5 * 0.134 = 0.933, about 21 degrees. The draws stay in
                // separate statements because their order decides which number each value gets.
                const float cosTheta = 1.0f - bare.Next() * (1.0f - cosMax);
                const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
                const float phi = bare.Next() * 2.0f * 3.14159274f;
                // The square root spreads the points evenly over the disc instead of crowding its
                // centre: a draw of 0.25 gives r = 0.25, half the radius, which encloses a quarter
                // of the area.
                const float r = 0.5f * std::sqrt(bare.Next());
                const float psi = bare.Next() * 2.0f * 3.14159274f;
                // Added after ageing and the erase, so a new particle is copied this frame at age
                // 0, unmoved and at full alpha.
                bare.particles.push_back({bare.originX + r * std::cos(psi), r * std::sin(psi), 0,
                                          2 * sinTheta * std::cos(phi), 2 * sinTheta * std::sin(phi), 2 * cosTheta, 1,
                                          1, 1, 1, 1, 1, 0, kLife});
            }
            // The instances and their bounds, as the frame takes them.
            float low[3] = {1e30f, 1e30f, 1e30f};
            float high[3] = {-1e30f, -1e30f, -1e30f};
            for (const Bare::P& p : bare.particles) {
                instances.push_back({Engine::Vector3(p.px, p.py, p.pz), p.size, Engine::Color(p.r, p.g, p.b, p.a)});
                const float h = p.size * 0.5f;
                low[0] = std::min(low[0], p.px - h);
                low[1] = std::min(low[1], p.py - h);
                low[2] = std::min(low[2], p.pz - h);
                high[0] = std::max(high[0], p.px + h);
                high[1] = std::max(high[1], p.py + h);
                high[2] = std::max(high[2], p.pz + h);
            }
            // Nothing else reads the bounds, so without these calls the compiler could drop the
            // work of computing them.
            benchmark::DoNotOptimize(low);
            benchmark::DoNotOptimize(high);
        }
        benchmark::DoNotOptimize(instances.data());
    }
    state.counters["live"] = static_cast<double>(instances.size());
}
BENCHMARK(BM_ParticlesBareLoop);

}  // namespace

BENCHMARK_MAIN();
