// One frame of the four quest step counters (distance in a wheel state, time in a wheel state,
// flips, nitro uses) on the local racer's bike after the race start: each bike counter's
// routine resumes and reads the bike (wheels, position, forward and right axes, the race
// clock), and one nitro boost is announced. The benchmark moves and turns the bike and flips
// its wheels' contact (no physics). Its limit runs the same frame over the same scene (the
// race, its clock, the racer's unit and bike) without the counters and does the same reads and
// sums in a hand-written loop, with the same boost announced to a hand-written listener.
// "allocs" is the number of heap allocations per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "bench/support/allocation_counter.h"
#include "bike/assembly/bike_constructor.h"
#include "bike/dynamics/bike_dynamic_nitro.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "bike/dynamics/i_bike_wheel.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "race/finish/ride_quest_steps.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "race/ride_timer.h"
#include "race/ride_unit.h"
#include "utility/reflection/corvel_types.h"

namespace {

using namespace Corvel::Brolt;

constexpr float kStep = 0.02f;

class BenchPlayer : public IRidePlayer {
public:
    std::shared_ptr<RidePlayerData> playerData() const override { return nullptr; }
    std::string playerId() const override { return "me"; }
    bool isLocal() const override { return true; }
    RidePlayerType playerType() const override { return RidePlayerType::LocalPlayer; }
    RideUnit* unit() const override { return unit_.get(); }
    void set_unit(RideUnit* value) override { unit_ = value; }
    const RidePlayerStateData& stateData() const override { return state_; }

protected:
    RidePlayerStateData& mutableStateData() override { return state_; }

private:
    Engine::Ref<RideUnit> unit_;
    RidePlayerStateData state_;
};

class BenchRide : public Ride {
public:
    PlayerList GetAllPlayers() override { return players; }
    void Initialize() override {}
    void LocalPlayerDie(const PlayerPtr&) override {}
    void LocalPlayerFinished(const PlayerPtr&) override {}
    PlayerList players;
};

class BenchWheel : public IBikeWheel {
public:
    explicit BenchWheel(Engine::Component& owner) : owner_(owner) {}
    bool isGrounded() const override { return grounded; }
    Engine::Transform& transform() const override { return owner_.transform(); }
    Engine::SceneNode& sceneNode() const override { return owner_.sceneNode(); }
    float rpm() const override { return 0.0f; }
    float lastCollisionTime() const override { return 0.0f; }
    bool grounded = false;

private:
    Engine::Component& owner_;
};

class BenchBike : public Engine::Behaviour, public IBikeDynamic {
public:
    BikeDynamicInput lastInput() const override { return {}; }
    IBikeWheel* frontWheel() const override { return &front; }
    IBikeWheel* rearWheel() const override { return &rear; }
    Engine::Transform& transform() const override { return Engine::Component::transform(); }
    void CalculateStats(const BikeData&) override {}
    void UpdateInput(const BikeDynamicInput&) override {}
    void ForceBrake(float) override {}
    mutable BenchWheel front{*this};
    mutable BenchWheel rear{*this};
};

// The race with its clock, started with the countdown over, and the local racer's unit and
// bike with its nitro; the four counters under the controller only with `counters`.
struct Fixture {
    Engine::TestPlayer player;
    std::shared_ptr<BenchPlayer> racer = std::make_shared<BenchPlayer>();
    BenchRide* ride = nullptr;
    BenchBike* bike = nullptr;
    BikeDynamicNitro* nitro = nullptr;
    RideQuestStepsHandlerBikeDistance* distance = nullptr;
    RideQuestStepsHandlerBikeTime* time = nullptr;
    RideQuestStepsHandlerFlip* flip = nullptr;
    RideQuestStepsHandlerUseNitro* nitroUses = nullptr;
    int64_t frame = 0;

    explicit Fixture(bool counters) {
        Corvel::RegisterCorvelTypes();
        BikeDynamicNitro::Reset();
        Engine::SceneNode& rideNode = Engine::SceneNode::Create("Ride");
        rideNode.SetActive(false);
        ride = &rideNode.AddComponent<BenchRide>();
        Engine::SceneNode& clock = Engine::SceneNode::Create("Clock");
        clock.transform().SetParent(&rideNode.transform(), false);
        clock.AddComponent<LocalRideTimer>();
        if (counters) {
            Engine::SceneNode& node = Engine::SceneNode::Create("QuestSteps");
            node.transform().SetParent(&rideNode.transform(), false);
            distance = &node.AddComponent<RideQuestStepsHandlerBikeDistance>();
            distance->mode = RideQuestStepsHandlerBike::WheelsMode::AnyWheel;
            time = &node.AddComponent<RideQuestStepsHandlerBikeTime>();
            time->mode = RideQuestStepsHandlerBike::WheelsMode::Air;
            flip = &node.AddComponent<RideQuestStepsHandlerFlip>();
            flip->frontFlip = true;
            flip->backFlip = true;
            nitroUses = &node.AddComponent<RideQuestStepsHandlerUseNitro>();
        }
        rideNode.SetActive(true);
        ride->InitModules(true);

        RideUnit& unit = Engine::SceneNode::Create("Unit").AddComponent<RideUnit>();
        Engine::SceneNode& bikeNode = Engine::SceneNode::Create("Bike");
        bikeNode.transform().SetParent(&unit.transform(), false);
        unit.set_bike(&bikeNode.AddComponent<BikeConstructor>());
        bike = &bikeNode.AddComponent<BenchBike>();
        nitro = &bikeNode.AddComponent<BikeDynamicNitro>();
        unit.set_ridePlayer(racer);
        racer->set_unit(&unit);
        ride->players = {racer};
        ride->CreateUnits();
        ride->StartRide(ride->timer() - ride->waitStartTime);
        MoveBike();
        player.Step(kStep);
        player.Step(kStep);
    }

    // Forward and turning, half a second on the ground and half in the air, over and over.
    void MoveBike() {
        ++frame;
        const bool air = frame % 50 >= 25;
        bike->front.grounded = !air && frame % 7 != 0;
        bike->rear.grounded = !air;
        Engine::Transform& transform = bike->transform();
        transform.set_position(Engine::Vector3(0.0f, 0.5f, static_cast<float>(frame) * 0.3f));
        transform.set_rotation(Engine::Quaternion::AngleAxis(air ? 13.0f : 0.0f, transform.right()) *
                               transform.rotation());
    }
    void Boost() { BikeDynamicNitro::nitroUsed(Engine::Ref<BikeDynamicNitro>(nitro)); }
};

void BM_QuestCountersFrame(benchmark::State& state) {
    Fixture fixture(true);
    int64_t allocations = 0;
    for (auto _ : state) {
        fixture.MoveBike();
        const int64_t before = BenchSupport::AllocationCount();
        fixture.player.Step(kStep);
        fixture.Boost();
        allocations += BenchSupport::AllocationCount() - before;
    }
    // A run of a few frames (the first estimate) may not have left the ground yet.
    if (state.iterations() >= 100 && (fixture.distance->totalDistance <= 0.0f || fixture.time->totalTime <= 0.0f ||
                                      fixture.flip->flips <= 0 || fixture.nitroUses->counter <= 0))
        state.SkipWithError("a counter counted nothing");
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_QuestCountersFrame);

void BM_HandWrittenQuestCountersFrame(benchmark::State& state) {
    Fixture fixture(false);
    const Ride* ride = fixture.ride;
    float position = fixture.bike->transform().position().z;
    double clock = ride->timer();
    float totalDistance = 0.0f;
    float totalTime = 0.0f;
    float sumAngle = 0.0f;
    Engine::Vector3 previous = Engine::Vector3::forward;
    int32_t flips = 0;
    int32_t boosts = 0;
    const std::shared_ptr<IRidePlayer> me = fixture.racer;
    const auto onBoost = BikeDynamicNitro::nitroUsed.Add([&](const Engine::Ref<BikeDynamicNitro>& nitro) {
        const RideUnit* unit = nitro->sceneNode().GetComponentInParent<RideUnit>(true);
        if (unit != nullptr && unit->ridePlayer() == me) ++boosts;
    });
    for (auto _ : state) {
        fixture.MoveBike();
        fixture.player.Step(kStep);
        const std::shared_ptr<IRidePlayer>& player = ride->localPlayer();
        if (player != nullptr && !player->stateData().dead && !player->stateData().finished) {
            const IBikeDynamic& bike = *fixture.bike;
            const bool front = bike.frontWheel()->isGrounded();
            const bool rear = bike.rearWheel()->isGrounded();
            const Engine::Transform& transform = bike.transform();
            const float z = transform.position().z;
            if (z - position > 0.0f && (front || rear)) totalDistance += z - position;
            position = z;
            const double now = ride->timer();
            const auto step = static_cast<float>(now - clock);
            if (step > 0.0f && !front && !rear) totalTime += step;
            clock = now;
            const Engine::Vector3 forward = transform.forward();
            const float angle = Engine::Vector3::Angle(forward, previous);
            sumAngle += Engine::Vector3::Dot(Engine::Vector3::Cross(forward, previous), transform.right()) > 0.0f
                            ? angle
                            : -angle;
            const bool complete = std::floor(std::fabs(sumAngle / 300.0f)) >= 1.0f;
            if (complete) ++flips;
            if (complete || front || rear) {
                sumAngle = 0.0f;
                previous = Engine::Vector3::forward;
            } else {
                previous = forward;
            }
        }
        fixture.Boost();
        benchmark::DoNotOptimize(totalDistance);
        benchmark::DoNotOptimize(totalTime);
        benchmark::DoNotOptimize(flips);
    }
    BikeDynamicNitro::nitroUsed.Remove(onBoost);
    if (state.iterations() >= 100 && (totalDistance <= 0.0f || totalTime <= 0.0f || flips <= 0 || boosts <= 0))
        state.SkipWithError("a sum counted nothing");
}
BENCHMARK(BM_HandWrittenQuestCountersFrame);

}  // namespace

BENCHMARK_MAIN();
