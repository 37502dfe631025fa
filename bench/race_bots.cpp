// One physics step of 8 bot drivers on their bikes after the race start: the standard
// driver (obstacle rays every fourth step, noise, lean table, stuck check, nitro timer, the
// crazy lean) and the alternative one (floor and obstacle rays every fourth step, angles,
// limits, brain, nitro, the hill check). The bikes are bodies sliding along the lanes over a
// box floor, each with two wheel nodes and a dynamics stand-in that keeps the last input.
// Each limit runs the same frame over the same scene without drivers, with a hand-written
// loop that makes the same ray casts and the same arithmetic from the same random source
// and hands the same records to UpdateInput. "allocs" is the number of heap allocations per
// step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "bench/support/race_fixture.h"
#include "bike/assembly/bike_constructor.h"
#include "bike/dynamics/bike_dynamic_input.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "bike/dynamics/i_bike_wheel.h"
#include "engine/core/behaviour.h"
#include "engine/core/random.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "race/bots/ride_bot_ai.h"
#include "race/bots/ride_bot_controller_test.h"
#include "race/bots/ride_bots.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "race/ride_unit.h"
#include "utility/reflection/corvel_types.h"
#include "utility/values/math_utils.h"

namespace {

using namespace Corvel::Brolt;
using BenchSupport::BenchRacer;
using BenchSupport::BenchRide;
using BenchBike = BenchSupport::BenchBikeDynamic;
using Engine::Vector3;

// Each benchmark builds its own Fixture, which sets up the scene, starts the race and runs 100
// steps before timing begins. An iteration puts the bikes on their lanes and steps the player. In
// the driver benchmarks the drivers work inside that step and Run counts allocations around it. In
// the hand-written ones no drivers are created, and a loop after the step does their work from
// per-bike arrays. Those loops have to follow the drivers' ray casts, random draws and timers, or
// the comparison loses its meaning.
constexpr int32_t kRacers = 8;
constexpr float kStep = 0.02f;

// Reports contact all the time, so both the drivers and the hand-written loops see a bike with two
// grounded wheels on every step.
class BenchWheel : public Engine::Behaviour, public IBikeWheel {
public:
    bool isGrounded() const override { return true; }
    // Both bases offer a transform, so the call is qualified to reach the component's own;
    // unqualified it would call itself.
    Engine::Transform& transform() const override { return Engine::Component::transform(); }
    Engine::SceneNode& sceneNode() const override { return Engine::Component::sceneNode(); }
    float rpm() const override { return 0.0f; }
    float lastCollisionTime() const override { return 0.0f; }
};

// The race, the floor and 8 racers on moving bikes; with drivers of `driverType` (empty: none).
struct Fixture {
    Engine::TestPlayer player{59};
    BenchRide* ride = nullptr;
    std::vector<std::shared_ptr<BenchRacer>> racers;
    std::vector<BenchBike*> bikes;
    std::vector<Engine::Rigidbody*> bodies;
    int64_t frame = 0;

    explicit Fixture(const std::string& driverType) {
        Corvel::RegisterCorvelTypes();
        Engine::SceneNode& floor = Engine::SceneNode::Create("Floor");
        // The box is 1 high and centred at -0.5, which puts its top at height 0. It spans x from
        // -12 to 28 and z from -50 to 550, enough for the lanes at x 0 to 14 and z 5 to 405.
        floor.transform().set_position({8, -0.5f, 250});
        floor.AddComponent<Engine::BoxCollider>().set_size({40, 1, 600});
        Engine::SceneNode& rideNode = Engine::SceneNode::Create("Ride");
        ride = &rideNode.AddComponent<BenchRide>();
        Engine::SceneNode& botsNode = Engine::SceneNode::Create("Bots");
        // The node stays inactive while RideBots is added and its fields are filled, and is
        // switched on after the last of them, so activation sees complete settings.
        botsNode.SetActive(false);
        botsNode.transform().SetParent(&rideNode.transform(), false);
        RideBots& bots = botsNode.AddComponent<RideBots>();
        // With an empty driverType the field still gets a valid name, but the UpdateBots and
        // respawn calls further down are skipped.
        bots.controllerTypeName = driverType.empty() ? "Corvel.Brolt.RideBotAI,Corvel.Brolt" : driverType;
        bots.playerTypes = {RidePlayerType::Bot};
        bots.difficult = Engine::AnimationCurve::Linear(0, 0, 1, 1);
        bots.trackLayerMask = 1;
        bots.nitroEnabled = true;
        botsNode.SetActive(true);
        Ride::PlayerList players;
        for (int32_t i = 0; i < kRacers; ++i) {
            // Bots this client drives; the id built in two steps (g++ 12 warns falsely on a
            // literal plus a string).
            std::string id = "b";
            id += std::to_string(i);
            auto racer = std::make_shared<BenchRacer>(std::move(id), true, RidePlayerType::Bot);
            RideUnit& unit = BenchSupport::AddRacerUnit(racer);
            unit.sceneNode().SetActive(true);
            Engine::SceneNode& bikeNode = BenchSupport::AddBike(unit, true);
            Engine::Rigidbody& body = bikeNode.AddComponent<Engine::Rigidbody>();
            // The bikes must stay at their lane height; MoveBikes sets their velocity along z
            // alone.
            body.set_useGravity(false);
            BenchBike& bike = bikeNode.AddComponent<BenchBike>();
            // The wheels sit 1 ahead of and 1 behind the bike's origin, and the sign of z decides
            // which one becomes the front wheel. Rays from them start at different points, as the
            // floor direction calculation needs.
            for (const float z : {1.0f, -1.0f}) {
                Engine::SceneNode& wheel = Engine::SceneNode::Create("Wheel");
                wheel.transform().SetParent(&bikeNode.transform(), false);
                wheel.transform().set_localPosition({0, 0, z});
                (z > 0 ? bike.front : bike.rear) = &wheel.AddComponent<BenchWheel>();
            }
            racers.push_back(racer);
            bikes.push_back(&bike);
            bodies.push_back(&body);
            players.push_back(racer);
        }
        ride->SetPlayers(players, false);
        // The bikes are on their lanes before the drivers are created and respawned, so nobody
        // starts from the origin.
        MoveBikes();
        if (!driverType.empty()) {
            bots.UpdateBots();
            for (const auto& racer : racers) Ride::playerRespawn.Invoke(racer);
        }
        ride->StartRide(-ride->waitStartTime);
        // Two simulated seconds outside the timing, to get past wake-ups and the start of the
        // race.
        for (int32_t i = 0; i < 100; ++i) Step();
    }

    // Every bike on its lane, moving forward, wrapped within the floor.
    void MoveBikes() {
        ++frame;
        for (int32_t i = 0; i < kRacers; ++i) {
            // 0.1 per frame equals the velocity of 5 over a 0.02 step, so the placed position and
            // the physics agree. The bikes start 37 apart. Bike 3 at frame 100 gets fmod(10 + 111,
            // 400) = 121 and stands at z = 126.
            const float z = std::fmod(static_cast<float>(frame) * 0.1f + static_cast<float>(i) * 37.0f, 400.0f);
            bodies[static_cast<size_t>(i)]->transform().set_position({static_cast<float>(2 * i), 0.5f, 5.0f + z});
            // Set again on each frame, so a contact or a driver cannot slow the bikes down for
            // good.
            bodies[static_cast<size_t>(i)]->set_velocity({0, 0, 5});
        }
    }
    void Step() {
        MoveBikes();
        player.Step(kStep);
    }
};

// The iteration time includes MoveBikes, but the allocation count covers just the player's step.
// The inputs counter of the first bike is compared before and after, because a run whose drivers
// never acted would otherwise look very fast.
void Run(benchmark::State& state, Fixture& fixture) {
    int64_t allocations = 0;
    const int64_t inputs = fixture.bikes[0]->inputs;
    for (auto _ : state) {
        fixture.MoveBikes();
        const int64_t before = BenchSupport::AllocationCount();
        fixture.player.Step(kStep);
        allocations += BenchSupport::AllocationCount() - before;
    }
    if (fixture.bikes[0]->inputs == inputs) state.SkipWithError("the drivers handed no input");
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_RideBotAIStep8Bots(benchmark::State& state) {
    Fixture fixture("Corvel.Brolt.RideBotAI,Corvel.Brolt");
    Run(state, fixture);
}
BENCHMARK(BM_RideBotAIStep8Bots);

void BM_RideBotControllerTestStep8Bots(benchmark::State& state) {
    Fixture fixture("Corvel.Brolt.RideBotControllerTest,Corvel.Brolt");
    Run(state, fixture);
}
BENCHMARK(BM_RideBotControllerTestStep8Bots);

// The standard driver's step by hand, for every bike, after the same frame.
void BM_HandWrittenBotStep8Bots(benchmark::State& state) {
    Fixture fixture("");
    const float d = 0.5f;
    // Starting at 1 makes the first pass cast the rays. The counter then goes back to 4, so the
    // next cast is on the fifth pass. All bikes count in step, so their rays fall on the same
    // passes and the three between have none.
    std::vector<int32_t> countdown(kRacers, 1);
    std::vector<float> nitroWait(kRacers, 2.0f);
    std::vector<bool> forward(kRacers, false), horizontal(kRacers, false);
    for (auto _ : state) {
        fixture.MoveBikes();
        fixture.player.Step(kStep);
        for (size_t i = 0; i < kRacers; ++i) {
            BenchBike& bike = *fixture.bikes[i];
            const bool front = bike.front->isGrounded();
            const bool rear = bike.rear->isGrounded();
            const Vector3 up = bike.transform().up();
            nitroWait[i] -= kStep;
            if (--countdown[i] <= 0) {
                countdown[i] = 4;
                // The results stay in the arrays and are reused until the next cast.
                forward[i] =
                    Engine::Physics::Raycast(bike.front->transform().position(), bike.transform().forward(), 3);
                horizontal[i] = Engine::Physics::Raycast(bike.rear->transform().position(), Vector3::forward, 6);
            }
            const float h = Corvel::Utils::MathUtils::GetAngleBetween(Vector3::up, up, Vector3::right);
            const float r = Engine::Random::Range(-1.0f, 1.0f);
            const float j = Engine::Random::Range(-d, d);
            // With d = 0.5, j lies within 0.5 of zero and r within 1, so e ranges from 0.6 to 1.4
            // and k from 0.8 to 1.2. For j = 0.25 and r = 0.5, e is 0.8 and k is 0.9.
            const float e = 1 - 0.4f * j - 0.2f * r;
            const float k = 1 - 0.2f * j - 0.1f * r;
            const float g = forward[i] ? -e : 0.0f;
            // Calls the driver's own static tilt function, so the lean table is shared with
            // RideBotAI and not copied here.
            float lean = RideBotAI::CalculateTilt(h, front, rear, horizontal[i], e, k, g);
            // The stuck check. MoveBikes sets a z velocity of 5 before each step, so normally just
            // the comparison is paid for.
            if (std::abs(fixture.bodies[i]->velocity().z) < 0.05f) lean += 1.0f;
            float nitro = 0;
            // Nitro lasts a single pass, since the wait is redrawn at once, from 0 to 20 seconds
            // for d = 0.5.
            if (nitroWait[i] < 0) {
                nitro = 1;
                nitroWait[i] = Engine::Random::Range(0.0f, 30 * d + 5);
            }
            bike.UpdateInput({nitro, lean, 1, 0});
            // The random number is drawn for each bike on each pass, although the condition holds
            // about once in 2,000 draws.
            if (0.0005f > Engine::Random::value()) benchmark::DoNotOptimize(lean);
        }
    }
}
BENCHMARK(BM_HandWrittenBotStep8Bots);

// The alternative driver's step by hand, for every bike, after the same frame.
void BM_HandWrittenAlternativeBotStep8Bots(benchmark::State& state) {
    Fixture fixture("");
    const float d = 0.5f;
    const float c = d;
    std::vector<int32_t> countdown(kRacers, 1);
    // The zero delays make the first pass draw the noise and take a decision at once, while the
    // first nitro waits about 2 seconds.
    std::vector<float> nitroWait(kRacers, 2.0f), brainDelay(kRacers, 0), noiseDelay(kRacers, 0);
    std::vector<float> floorNoise(kRacers, 0), upNoise(kRacers, 0), startZ(kRacers, 0), startTime(kRacers, 0);
    std::vector<bool> forward(kRacers, false), horizontal(kRacers, false), left(kRacers, false), right(kRacers, true);
    std::vector<Vector3> floorUp(kRacers, Vector3::up);
    for (auto _ : state) {
        fixture.MoveBikes();
        fixture.player.Step(kStep);
        // Read once after the step, so all bikes use the same time in the hill check.
        const float now = Engine::Time::time();
        for (size_t i = 0; i < kRacers; ++i) {
            BenchBike& bike = *fixture.bikes[i];
            const bool front = bike.front->isGrounded();
            const bool rear = bike.rear->isGrounded();
            const Vector3 up = bike.transform().up();
            nitroWait[i] -= kStep;
            if (--countdown[i] <= 0) {
                countdown[i] = 4;
                const Vector3 frontAt = bike.front->transform().position();
                const Vector3 rearAt = bike.rear->transform().position();
                forward[i] = Engine::Physics::Raycast(frontAt, bike.transform().forward(), 3);
                horizontal[i] = Engine::Physics::Raycast(rearAt, Vector3::forward, 6);
                Engine::RaycastHit frontHit, rearHit;
                // The downward rays use mask 1, the value the fixture gives to trackLayerMask.
                const bool f = Engine::Physics::Raycast(frontAt, Vector3::down, frontHit, 5, 1);
                const bool b = Engine::Physics::Raycast(rearAt, Vector3::down, rearHit, 5, 1);
                if (f && b) {
                    const Vector3 dir = (frontHit.point - rearHit.point).normalized();
                    // Swapping y and z and negating one turns the rear-to-front direction by a
                    // quarter turn about the x axis, which makes it point up from the ground. A
                    // level direction (0, 0, 1) becomes (0, 1, 0). It counts twice beside the two
                    // surface normals, so on this flat floor the sum is (0, 4, 0), normalised to
                    // straight up.
                    floorUp[i] = (Vector3(dir.x, dir.z, -dir.y) * 2 + rearHit.normal + frontHit.normal).normalized();
                } else {
                    // With one hit there is no direction to build, so that hit's normal is used;
                    // with none, the world's up.
                    floorUp[i] = f ? frontHit.normal : b ? rearHit.normal : Vector3::up;
                }
            }
            if (noiseDelay[i] > 0) {
                noiseDelay[i] -= kStep;
            } else {
                // For c = d = 0.5 the floor noise lies between -1.25 and 2.5 and the up noise
                // between -1.25 and 0. Both are held for 5 to 10 seconds.
                floorNoise[i] = c * Engine::Random::Range(-5 * d, 10 * d);
                upNoise[i] = c * Engine::Random::Range(-5 * d, 0.0f);
                noiseDelay[i] = Engine::Random::Range(5.0f, 10.0f);
            }
            const float floorAngle = Corvel::Utils::MathUtils::GetAngleBetween(up, floorUp[i], Vector3::right);
            const float upAngle = Corvel::Utils::MathUtils::GetAngleBetween(up, Vector3::up, Vector3::right);
            // An obstacle seen by the horizontal ray allows the widest angle, and a grounded wheel
            // a narrower one than flight. These wheels are always grounded, so the base is 25 or
            // 15 here.
            const float floorLimit = floorNoise[i] + (horizontal[i] ? 25.0f : (front || rear) ? 15.0f : 20.0f);
            const float upLimit = (horizontal[i] ? 80.0f : 25.0f) + upNoise[i];
            const bool tooHigh = floorAngle > floorLimit || upAngle > upLimit;
            // Exceeding either limit is not enough when the floor angle is already past the limit
            // on the other side. With a floor limit of 16 and an up limit of 24, angles of -30 and
            // 30 are too high, yet lean stays false.
            const bool lean = tooHigh && floorAngle >= -floorLimit;
            if (brainDelay[i] > 0) {
                brainDelay[i] -= kStep;
            } else {
                left[i] = lean;
                right[i] = true;
                // The decision is held for 0.0625 to 0.125 seconds, which is 4 to 7 passes at 0.02
                // each.
                brainDelay[i] = c * Engine::Random::Range(0.25f * d, 0.5f * d);
            }
            const bool grounded = front && rear;
            // Left wins over right, and with both wheels grounded neither tilts. In this scene the
            // result is therefore 0, but the left and right flags still reach UpdateInput.
            const float tilt = left[i] && !grounded ? 1.0f : (right[i] && !grounded ? -1.0f : 0.0f);
            bool nitro = false;
            if (nitroWait[i] < 0) {
                nitro = true;
                nitroWait[i] = Engine::Random::Range(0.0f, 30 * d + 5);
            }
            bike.UpdateInput({nitro ? 1.0f : 0.0f, tilt, right[i] ? 1.0f : 0.0f, left[i] ? 1.0f : 0.0f});
            if (0.0005f > Engine::Random::value()) benchmark::DoNotOptimize(tilt);
            // The hill check, once a frame.
            const float hill = Corvel::Utils::MathUtils::GetAngleBetween(floorUp[i], Vector3::up, Vector3::right);
            const float z = bike.transform().position().z;
            const bool moving = hill < 40 && z > 5 && std::abs(fixture.bodies[i]->velocity().z) > 0.5f;
            // While the bike moves, its position and time are noted afresh. The average speed is
            // worked out once more than a second has passed since the last note.
            if (moving) {
                startZ[i] = z;
                startTime[i] = now;
            } else if (now - startTime[i] > 1) {
                benchmark::DoNotOptimize((z - startZ[i]) / (now - startTime[i]));
            }
        }
    }
}
BENCHMARK(BM_HandWrittenAlternativeBotStep8Bots);

}  // namespace

BENCHMARK_MAIN();
