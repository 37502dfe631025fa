// One physics step and one frame of twelve race camera rigs (four of each kind) following
// moving target bodies over a ground, beside its bare limit: the same scene without the rig
// components, where a hand-written loop casts the same rays down, does the same arithmetic and
// writes the same transforms and body accelerations. "allocs" is the number of heap
// allocations per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "engine/core/random.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "race/camera/ride_camera.h"
#include "utility/reflection/corvel_types.h"

namespace {

using namespace Corvel::Brolt;
using Engine::Quaternion;
using Engine::Vector3;

// A Fixture holds twelve targets and three groups of four rigs, either with the camera components
// or as plain nodes. Frame resets the targets and the physical rigs' bodies, then steps the
// player. Without components, StepByHand runs before that step and FrameByHand after it, replacing
// the cameras' two phases. The hand-written half keeps its smoothing state in the raycast and
// orbit arrays, and its constants and formulas must stay in line with the components for the
// comparison to hold. Run times whole frames after a short warm-up.
constexpr float kStep = 0.02f;
// Rigs of each kind. Targets 0 to 3 belong to the raycast rigs, 4 to 7 to the orbit rigs and 8 to
// 11 to the physical ones, hence the offsets kEach + i and 2 * kEach + i below.
constexpr int32_t kEach = 4;

// The raycast rigs' settings, the same in both scenes.
constexpr float kMaxTargetSpeed = 25.0f;
constexpr float kGroundHeight = 1.5f;
// Has just the lowest bit set, so the targets' spheres on layer 8 are left out of the downward
// rays.
constexpr int32_t kMask = 1;
constexpr float kMoveSpeed = 6.0f;
constexpr float kLookSpeed = 8.0f;
// The ends of a blend by target speed. At speed 8 the factor is 8 / 25 = 0.32, which gives an
// offset of (-11.96, 2.82, 2.3).
const Vector3 kMinMove(-11, 2.5f, 1.5f), kMaxMove(-14, 3.5f, 4);
const Vector3 kMinLook(0, 0.8f, 1.5f), kMaxLook(0, 1, 4);

// Gives the share of the remaining distance to cover in dt, by compounding a small share per
// millisecond. Strength 6 over 0.02 seconds is 1 - 0.994^20, about 0.113. Time beyond one second
// is cut off.
float Spring(float strength, float dt) {
    const float steps = std::nearbyint(Engine::Mathf::Min(dt, 1.0f) * 1000.0f);
    // Less than one whole millisecond after rounding gives no movement. The negated comparison
    // also catches a step count that is not a number.
    if (!(steps >= 1.0f)) return 0.0f;
    return 1.0f - std::pow(1.0f - Engine::Mathf::Clamp01(strength * 0.001f), steps);
}

Vector3 RandomDirection() {
    // A uniform height together with a uniform turn spreads the directions evenly over the sphere.
    const float z = Engine::Random::Range(-1.0f, 1.0f);
    const float turn = Engine::Random::Range(0.0f, 2.0f * Engine::Mathf::PI);
    // Rounding could push the difference slightly below zero, and the square root would then not
    // be a number.
    const float radius = std::sqrt(Engine::Mathf::Max(0.0f, 1.0f - z * z));
    return {radius * std::cos(turn), radius * std::sin(turn), z};
}

// What the hand-written loop keeps per rig instead of the components' fields.
struct RaycastState {
    Vector3 position;
    Quaternion rotation = Quaternion::identity;
};
// The direction is set once and not changed by the loop; distance and error ease towards their
// goals from step to step, so they must survive between frames.
struct OrbitState {
    Vector3 direction = Vector3(1.0f, 0.3f, 0.0f).normalized();
    float distance = 8.0f;
    Vector3 error;
    float errorTime = 0.0f;
};

struct Fixture {
    Engine::TestPlayer player;
    bool components;
    std::vector<Engine::Rigidbody*> targets;
    std::vector<Vector3> starts;
    std::vector<Engine::Transform*> raycastRigs, raycastMounts, orbitRigs, physicalRigs;
    std::vector<Engine::Rigidbody*> physicalBodies;
    std::vector<RaycastState> raycast;
    std::vector<OrbitState> orbit;
    std::vector<Vector3> physicalGoals;

    explicit Fixture(bool withComponents) : components(withComponents) {
        Corvel::RegisterCorvelTypes();
        // Turned off for the whole physics world, so that bodies move by their set velocities and
        // by the forces added here.
        Engine::Physics::set_gravity(Vector3::zero);
        Engine::SceneNode& ground = Engine::SceneNode::Create("Ground");
        // The box is 1 high and centred at -1, so the ground's surface lies at -0.5.
        ground.transform().set_position(Vector3(0, -1, 0));
        ground.AddComponent<Engine::BoxCollider>().set_size(Vector3(400, 1, 400));
        for (int32_t i = 0; i < 3 * kEach; ++i) {
            // Targets stand 4 apart with a radius of 0.3, far enough not to touch one another.
            const Vector3 at(static_cast<float>(i) * 4.0f, 0.5f, 0);
            Engine::SceneNode& target = Engine::SceneNode::Create("Target");
            target.transform().set_position(at);
            target.set_layer(8);
            target.AddComponent<Engine::SphereCollider>().set_radius(0.3f);
            Engine::Rigidbody& body = target.AddComponent<Engine::Rigidbody>();
            body.set_useGravity(false);
            targets.push_back(&body);
            starts.push_back(at);
        }
        for (int32_t i = 0; i < kEach; ++i) {
            Engine::Transform& target = targets[static_cast<size_t>(i)]->transform();
            Engine::SceneNode& rig = Engine::SceneNode::Create("RaycastRig");
            Engine::SceneNode& mount = Engine::SceneNode::Create("Mount");
            mount.transform().SetParent(&rig.transform(), false);
            // The transforms are recorded in both modes: the hand-written loops move them, and Run
            // checks the first one.
            raycastRigs.push_back(&rig.transform());
            raycastMounts.push_back(&mount.transform());
            if (components) {
                auto& camera = rig.AddComponent<RideCameraViaRaycast>();
                camera.cameraTransform_ = Engine::Ref<Engine::Transform>(&mount.transform());
                camera.maxTargetSpeed = kMaxTargetSpeed;
                camera.groundHeight = kGroundHeight;
                camera.mask = kMask;
                camera.minMoveAtDelta = kMinMove;
                camera.maxMoveAtDelta = kMaxMove;
                camera.moveSpeed = kMoveSpeed;
                camera.minLookAtDelta = kMinLook;
                camera.maxLookAtDelta = kMaxLook;
                camera.lookSpeed = kLookSpeed;
                // The target is handed over after the settings are in place.
                camera.SetTarget(&target);
            }
        }
        for (int32_t i = 0; i < kEach; ++i) {
            Engine::SceneNode& rig = Engine::SceneNode::Create("OrbitRig");
            orbitRigs.push_back(&rig.transform());
            if (components)
                rig.AddComponent<RideCamera2>().SetTarget(&targets[static_cast<size_t>(kEach + i)]->transform());
        }
        for (int32_t i = 0; i < kEach; ++i) {
            Engine::SceneNode& rig = Engine::SceneNode::Create("PhysicalRig");
            rig.transform().set_position(Vector3(-10, 2, static_cast<float>(i)));
            Engine::Rigidbody& body = rig.AddComponent<Engine::Rigidbody>();
            body.set_useGravity(false);
            physicalRigs.push_back(&rig.transform());
            physicalBodies.push_back(&body);
            if (components) {
                auto& camera = rig.AddComponent<PhysicalRideCamera>();
                camera.deltaPosition = Vector3(-10, 2, 0);
                camera.SetTarget(&targets[static_cast<size_t>(2 * kEach + i)]->transform());
            }
        }
        raycast.assign(kEach, RaycastState());
        orbit.assign(kEach, OrbitState());
        physicalGoals.assign(kEach, Vector3());
        // Kept out of the measurement, since the fixture is complete before Run starts its loop.
        for (int32_t i = 0; i < 5; ++i) Frame();  // wake-ups and first steps
    }

    // The targets go back to their starts every frame and move on at their speeds, so the
    // scene stays the same; the rigs' bodies are held near their goals the same way.
    void Frame() {
        for (size_t i = 0; i < targets.size(); ++i) {
            // The targets' speeds run from 8 for the first to 19 for the last, so the rigs work at
            // different blend factors.
            targets[i]->set_position(starts[i]);
            targets[i]->set_velocity(Vector3(0, 0, 8.0f + static_cast<float>(i)));
        }
        for (size_t i = 0; i < physicalBodies.size(); ++i) {
            // This spot is the physical rig's goal exactly, so the distance part of its error
            // starts each frame at zero.
            physicalBodies[i]->set_position(starts[2 * kEach + i] + Vector3(-10, 2, 0));
            physicalBodies[i]->set_velocity(Vector3::zero);
        }
        // Must come before the player's step, so that the accelerations it adds act in that step.
        // The aiming by hand waits until after it, when the positions are final.
        if (!components) StepByHand();
        player.Step(kStep);
        if (!components) FrameByHand();
    }

    // What the rigs do in their physics step, written out.
    void StepByHand() {
        // This runs outside the player's step, so the length comes from the constant and not from
        // the engine's clock.
        const float dt = kStep;
        for (int32_t i = 0; i < kEach; ++i) {
            const Engine::Rigidbody& target = *targets[static_cast<size_t>(i)];
            RaycastState& state = raycast[static_cast<size_t>(i)];
            const float factor = Engine::Mathf::Clamp01(target.velocity().magnitude() / kMaxTargetSpeed);
            const Vector3 move = Vector3::Lerp(kMinMove, kMaxMove, factor);
            const Vector3 rig = raycastRigs[static_cast<size_t>(i)]->position();
            const Vector3 followed = target.transform().position();
            float height = followed.y + move.y;
            Engine::RaycastHit hit;
            // The ray starts above the rig's own x and z, not the target's, so the height follows
            // the ground under the camera.
            if (Engine::Physics::Raycast({rig.x, height, rig.z}, Vector3::down, hit, Engine::Physics::kInfinity,
                                         kMask)) {
                // The ground can raise the camera but not lower it. With a target at 0.5 and a
                // move height of 2.82 the plain height is 3.32; ground at -0.5 gives -0.5 + 1.5 +
                // 2.82 = 3.82, and that is used. Without a hit the plain height stays.
                height = Engine::Mathf::Max(height, hit.point.y + kGroundHeight + move.y);
            }
            const Vector3 goal(followed.x + move.x, height, followed.z + move.z);
            // Works on the stored position, which starts at the origin, so during the first frames
            // the rig travels to its goal at about 11 percent of the gap per step.
            state.position += (goal - state.position) * Engine::Mathf::Clamp01(Spring(kMoveSpeed, dt));
            raycastRigs[static_cast<size_t>(i)]->set_position(state.position);
        }
        for (int32_t i = 0; i < kEach; ++i) {
            const Engine::Rigidbody& target = *targets[static_cast<size_t>(kEach + i)];
            OrbitState& state = orbit[static_cast<size_t>(i)];
            Engine::Transform& node = *orbitRigs[static_cast<size_t>(i)];
            const Vector3 followed = target.transform().position();
            // Moving by the full offset first carries the rig along with the target. Just the
            // change of distance is then smoothed, by the Lerp further down.
            const Vector3 placed = followed + state.direction * state.distance;
            node.set_position(placed);
            // Drawn on each step, with a second draw when over a second has passed. Moving it into
            // the branch would change both the cost and the path of the error.
            Vector3 error = RandomDirection();
            const float now = Engine::Time::time();
            if (now - state.errorTime > 1.0f) {
                error = RandomDirection();
                state.errorTime = now;
            }
            state.error += (error - state.error) * Engine::Mathf::Clamp01(dt);
            // The wanted distance grows from 4 to 11 and stops growing at speed 20. For a target
            // at 12 it is 4 + 0.6 * 7 = 8.2, and each step closes 4 percent of the gap.
            const float wanted = 4.0f + Engine::Mathf::Min(target.velocity().magnitude() / 20.0f, 1.0f) * 7.0f;
            state.distance += (wanted - state.distance) * Engine::Mathf::Clamp01(2.0f * dt);
            node.set_position(Vector3::Lerp(placed, followed + state.direction * state.distance, 5.0f * dt));
            const Vector3 aim = followed + state.error * 0.5f;
            // Uses the node's position, so it has to follow the final set_position. The 20 degree
            // turn is multiplied on the right and therefore applies about the rig's own up axis
            // after it has been aimed.
            const Quaternion look =
                Quaternion::LookRotation(aim - node.position()) * Quaternion::AngleAxis(20.0f, Vector3::up);
            node.set_rotation(Quaternion::Lerp(node.rotation(), look, 5.0f * dt));
        }
        for (int32_t i = 0; i < kEach; ++i) {
            const Engine::Rigidbody& target = *targets[static_cast<size_t>(2 * kEach + i)];
            Engine::Rigidbody& body = *physicalBodies[static_cast<size_t>(i)];
            const Vector3 goal = target.position() + Vector3(-10, 2, 0);
            physicalGoals[static_cast<size_t>(i)] = goal;
            const Vector3 v = target.velocity();
            const Vector3 p = body.position();
            const Vector3 u = body.velocity();
            const float t = Engine::Time::time();
            // The x part is fixed at zero, so no force acts sideways. The z part trails the goal
            // by 4 with a slow sway of 1 either way, and the velocity difference is added to the
            // position difference.
            const Vector3 error(0.0f, goal.y - p.y + v.y - u.y, std::sin(0.2f * t) - 4.0f + goal.z - p.z + v.z - u.z);
            const float size = error.magnitude();
            // The acceleration grows with the square of the error. With the body at rest on its
            // goal, a target speed of 16 and no sway, the error is 12 and the push is 12 * 0.3 *
            // 12 = 43.2. A vanishing error adds no force.
            if (size > 0.00001f) body.AddForce(error * (0.3f * size), Engine::ForceMode::Acceleration);
        }
    }

    // What the rigs do after each frame, written out.
    void FrameByHand() {
        const float dt = Engine::Time::deltaTime();
        for (int32_t i = 0; i < kEach; ++i) {
            const Engine::Rigidbody& target = *targets[static_cast<size_t>(i)];
            RaycastState& state = raycast[static_cast<size_t>(i)];
            Engine::Transform& mount = *raycastMounts[static_cast<size_t>(i)];
            const float factor = Engine::Mathf::Clamp01(target.velocity().magnitude() / kMaxTargetSpeed);
            const Vector3 look = Vector3::Lerp(kMinLook, kMaxLook, factor);
            // The mount hangs under the rig, so its position already includes the move made in
            // StepByHand. Aiming has to come after that move.
            const Quaternion wanted = Quaternion::LookRotation(target.transform().position() + look - mount.position());
            state.rotation = Quaternion::Lerp(state.rotation, wanted, Spring(kLookSpeed, dt));
            mount.set_rotation(state.rotation);
        }
        for (int32_t i = 0; i < kEach; ++i) {
            Engine::Transform& node = *physicalRigs[static_cast<size_t>(i)];
            // Looks at a point 4 along z beyond the rig's goal, not at the target itself.
            const Vector3 ahead = targets[static_cast<size_t>(2 * kEach + i)]->transform().position() +
                                  Vector3(-10, 2, 0) + Vector3(0, 0, 4);
            node.set_rotation(Quaternion::LookRotation(ahead - node.position()));
        }
    }
};

void Run(benchmark::State& state, bool components) {
    Fixture fixture(components);
    int64_t allocations = 0;
    for (auto _ : state) {
        // The count spans the whole frame, including the resets of targets and bodies.
        const int64_t before = BenchSupport::AllocationCount();
        fixture.Frame();
        allocations += BenchSupport::AllocationCount() - before;
    }
    // The rig was created at the origin, so still being there means neither the component nor the
    // hand-written loop has moved it.
    if (fixture.raycastRigs[0]->position() == Vector3::zero) state.SkipWithError("the rigs did not move");
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_RaceCamerasFrame12Rigs(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_RaceCamerasFrame12Rigs);

void BM_HandWrittenCamerasFrame12Rigs(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_HandWrittenCamerasFrame12Rigs);

}  // namespace

BENCHMARK_MAIN();
