// One frame with one physics step of 200 track props (50 rotators, 50 bobbing objects, 50
// scrolling textures, 25 fans each with a body inside, 25 speed-ups) and a puddle with 8
// bike bodies in it, beside its bare limit: the same scene without the prop components,
// where a hand-written loop does the same arithmetic and the same body, transform and
// material writes each frame (the fans' bodies and the puddle's bodies are known to it
// beforehand instead of coming from trigger reports). "allocs" is the number of heap
// allocations per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "bench/support/race_fixture.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "engine/core/behaviour.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "race/props/track_props.h"
#include "race/scenery/track_triggers.h"
#include "utility/reflection/corvel_types.h"

namespace {

using namespace Corvel::Brolt;
using Engine::Vector3;

// Both variants advance by this step: the player runs it and the hand-written loop uses it as its
// delta time, so the two stay comparable only while they share it.
constexpr float kStep = 0.02f;
// Used once for each of three kinds, so 3 * 50 + 25 + 25 gives the 200 in the benchmark names.
constexpr int32_t kEach = 50;
constexpr int32_t kFans = 25;
constexpr int32_t kSpeedUps = 25;
constexpr int32_t kPuddleBodies = 8;

// Holds the scene for either variant. The vectors run in parallel by index: fans with fanBodies,
// bobbers with phases, scrollers with offsets, and speedUps with speedUpBodies and speedUpBases.
// An object added to one must be added to its partners in the same order, because the loops check
// only one vector's size.
struct Fixture {
    Engine::TestPlayer player;
    bool components;
    std::vector<Engine::Transform*> rotators, bobbers, speedUps;
    std::vector<Engine::Renderer*> scrollers;
    std::vector<Engine::Rigidbody*> fanBodies, speedUpBodies, puddleBodies;
    std::vector<Engine::Transform*> fans;
    std::vector<float> phases;
    std::vector<Engine::Vector2> offsets;
    std::vector<Vector3> speedUpBases;

    explicit Fixture(bool withComponents) : components(withComponents) {
        Corvel::RegisterCorvelTypes();
        Engine::Physics::set_gravity(Vector3::zero);
        Engine::Material& paint = Engine::Material::Create("Standard");
        for (int32_t i = 0; i < kEach; ++i) {
            const float x = static_cast<float>(i) * 3.0f;
            Engine::SceneNode& rotator = Node("Rotator", Vector3(x, 10, 0));
            if (components) rotator.AddComponent<Rotator>();
            rotators.push_back(&rotator.transform());
            Engine::SceneNode& bobber = Node("Bobber", Vector3(x, 20, 0));
            if (components) bobber.AddComponent<OscilatorMove>();
            bobbers.push_back(&bobber.transform());
            Engine::SceneNode& scroller = Node("Scroller", Vector3(x, 30, 0));
            Engine::MeshRenderer& renderer = scroller.AddComponent<Engine::MeshRenderer>();
            // Two slots are needed because the hand-written loop writes to material index 1. Both
            // start out as the same paint.
            renderer.set_sharedMaterials(
                {Engine::Ref<Engine::Material>(&paint), Engine::Ref<Engine::Material>(&paint)});
            if (components) scroller.AddComponent<ScrollTexture>();
            scrollers.push_back(&renderer);
        }
        for (int32_t i = 0; i < kFans; ++i) {
            const Vector3 at(static_cast<float>(i) * 20.0f, 0, 100);
            Engine::SceneNode& fan = Node("Fan", at);
            fan.transform().set_rotation(Engine::Quaternion::Euler(-90, 0, 0));  // blows up
            Engine::BoxCollider& volume = fan.AddComponent<Engine::BoxCollider>();
            volume.set_size(Vector3(4, 4, 4));
            volume.set_isTrigger(true);
            if (components) fan.AddComponent<FanController>();
            fans.push_back(&fan.transform());
            // The ball starts at the centre of the fan's 4-unit cube. With a radius of 0.3 against
            // a half side of 2 it lies wholly inside the trigger.
            Engine::SceneNode& ball = Node("Ball", at);
            ball.AddComponent<Engine::SphereCollider>().set_radius(0.3f);
            fanBodies.push_back(&Body(ball));
        }
        for (int32_t i = 0; i < kSpeedUps; ++i) {
            Engine::SceneNode& node = Node("SpeedUp", Vector3(static_cast<float>(i) * 20.0f, 0, 200));
            node.AddComponent<Engine::BoxCollider>().set_size(Vector3(1, 0.2f, 1));
            Engine::Rigidbody& body = Body(node);
            body.set_isKinematic(true);
            if (components) node.AddComponent<SpeedUp>();
            speedUps.push_back(&node.transform());
            speedUpBodies.push_back(&body);
            // The starting local position is what the hand-written loop measures drift against and
            // restores.
            speedUpBases.push_back(node.transform().localPosition());
        }
        Engine::SceneNode& puddle = Node("Puddle", Vector3(0, 0, -100));
        Engine::BoxCollider& water = puddle.AddComponent<Engine::BoxCollider>();
        // Centred on z = -100, the water covers x from -100 to 100, y from -5 to 5 and z from -200
        // to 0. That takes in the bikes, which start at x = 0 to 35, and stays clear of the fans
        // at z = 100 and the speed-ups at z = 200.
        water.set_size(Vector3(200, 10, 200));
        water.set_isTrigger(true);
        if (components) puddle.AddComponent<Puddle>();
        for (int32_t i = 0; i < kPuddleBodies; ++i) {
            Engine::SceneNode& bike = Node("Bike", Vector3(static_cast<float>(i) * 5.0f, 0, -100));
            // The puddle asks for a bike's dynamics above the body.
            bike.AddComponent<BenchSupport::BenchBikeDynamic>();
            bike.AddComponent<Engine::SphereCollider>().set_radius(0.5f);
            puddleBodies.push_back(&Body(bike));
        }
        // Both arrays must have their full size before the warm-up frames below, since ByHand
        // indexes them without a check.
        phases.assign(kEach, 0.0f);
        offsets.assign(kEach, Engine::Vector2());
        for (int32_t i = 0; i < 5; ++i) Frame();  // starts, first reports, material copies
    }

    static Engine::SceneNode& Node(const char* name, const Vector3& at) {
        Engine::SceneNode& node = Engine::SceneNode::Create(name);
        node.transform().set_position(at);
        return node;
    }
    static Engine::Rigidbody& Body(Engine::SceneNode& node) {
        Engine::Rigidbody& body = node.AddComponent<Engine::Rigidbody>();
        body.set_useGravity(false);
        return body;
    }

    // The bodies are put back where they started every frame, so the scene stays the same.
    void Frame() {
        // Resetting comes before the step, in both variants. Without it the fan's push would add
        // up from frame to frame, about 0.4 of velocity per step (20 * 0.02), and carry the ball
        // out of the trigger.
        for (size_t i = 0; i < fanBodies.size(); ++i) {
            fanBodies[i]->set_velocity(Vector3::zero);
            fanBodies[i]->set_position(fans[i]->position());
        }
        // Drag is proportional to velocity, so a body at rest would get no force. Restarting at 1
        // along z gives the hand-written loop a force of -7.5 along z each frame.
        for (Engine::Rigidbody* body : puddleBodies) body->set_velocity(Vector3(0, 0, 1));
        // Runs before the step so that the forces and velocities it sets are there for that step's
        // physics. With components the same work happens inside the step, so doing both would
        // double it.
        if (!components) ByHand();
        player.Step(kStep);
    }

    // What the prop components do in one frame with one step, written out.
    void ByHand() {
        const float dt = kStep;
        for (Engine::Transform* t : rotators) t->Rotate(Vector3(0.0f, 3.0f * dt, 0.0f), Engine::Space::Self);
        for (size_t i = 0; i < bobbers.size(); ++i) {
            // The phase grows by 0.2 a frame and is never wrapped. The clamp factor is 4 * 0.02 =
            // 0.08, so a bobber moves at most 0.08 up or down per frame, added to its current
            // height.
            phases[i] += 10.0f * dt;
            Vector3 p = bobbers[i]->position();
            p.y += Engine::Mathf::Sin(phases[i]) * Engine::Mathf::Clamp01(4.0f * dt);
            bobbers[i]->set_position(p);
        }
        for (size_t i = 0; i < scrollers.size(); ++i) {
            // The offset advances by 0.02 on both axes even while the renderer is disabled; only
            // the material write is skipped then.
            offsets[i] += Engine::Vector2(1.0f, 1.0f) * dt;
            if (scrollers[i]->enabled()) scrollers[i]->materialAt(1)->SetTextureOffset("_MainTex", offsets[i]);
        }
        for (size_t i = 0; i < fanBodies.size(); ++i) {
            // Acceleration mode leaves the body's mass out of the result.
            fanBodies[i]->AddRelativeForce(fans[i]->forward() * 20.0f, Engine::ForceMode::Acceleration);
        }
        for (size_t i = 0; i < speedUps.size(); ++i) {
            // Only drift along local x counts, in either direction. With a base of 40, a position
            // of 40.4 is left alone and 40.6 is put back.
            if (std::fabs(speedUps[i]->localPosition().x - speedUpBases[i].x) > 0.5f) {
                speedUps[i]->set_localPosition(speedUpBases[i]);
            }
            speedUpBodies[i]->set_velocity(speedUps[i]->forward() * 10.0f);
        }
        // The factors combine to -7.5 times the velocity, so the force always points against the
        // motion.
        for (Engine::Rigidbody* body : puddleBodies) body->AddForce(body->velocity() * 15.0f * -0.5f);
    }
};

// Shared by both benchmarks, so they differ only in the flag. The fixture is built and warmed up
// before the timed loop begins.
void Run(benchmark::State& state, bool components) {
    Fixture fixture(components);
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = BenchSupport::AllocationCount();
        fixture.Frame();
        allocations += BenchSupport::AllocationCount() - before;
    }
    // Guards against timing a scene in which nothing runs, which would look very fast. The first
    // rotator stands for the rest.
    if (fixture.rotators[0]->localRotation() == Engine::Quaternion::identity) state.SkipWithError("nothing turned");
    // The counter divides the sum by the number of iterations, so 300 allocations over 100
    // iterations are reported as 3.
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_TrackPropsFrame200(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_TrackPropsFrame200);

void BM_HandWrittenPropsFrame200(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_HandWrittenPropsFrame200);

}  // namespace

BENCHMARK_MAIN();
