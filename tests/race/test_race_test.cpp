// A test race on the placeholder track: three racers of the placeholder racer unit, set up in
// the controller's order and driven by the bike tests' scripted drivers.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "app/scenes/scene_info.h"
#include "app/scenes/scenes.h"
#include "bike/assembly/bike_constructor.h"
#include "bike/bike_data.h"
#include "bike/bike_items.h"
#include "bike/bike_part_data.h"
#include "bike/bike_utils.h"
#include "bike/dynamics/bike_dynamic_nitro.h"
#include "bike/layer.h"
#include "bike/rider/rider.h"
#include "bike/rider/rider_data.h"
#include "bike/rider/rider_ragdoll.h"
#include "bike/support/dynamics_track.h"
#include "bike/support/scripted_bike_driver.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/core/wait_instruction.h"
#include "race/ride.h"
#include "race/ride_info.h"
#include "race/ride_player_data.h"
#include "race/ride_timer.h"
#include "race/ride_unit.h"
#include "race/support/race_test_support.h"

namespace TestRaceTests {

using Corvel::Brolt::Ride;
using Corvel::Brolt::RidePlayerType;
using Engine::LogType;
using Engine::SceneNode;
using Engine::Vector3;
using RaceTests::TestRidePlayer;

// Piece names in riding order, joined by bars: the start, four middle pieces and the finish, all
// taken from the track of the loaded "TestRace" scene.
constexpr const char* kLevel = "Start|Flat|Ramp|Bumps|Hill|Finish";
// Name stems of one whole bike. Racer looks each up twice, once as part type and once as model:
// "Fork" gives the items "FixtureFork" and "FixtureForkModel".
constexpr const char* kParts[] = {"Frame", "Engine", "Fork", "Swingarm", "FrontWheel", "RearWheel", "Exhaust", "Seat"};

class TestRaceTest : public RaceTests::RaceTest {
protected:
    // The order matters: game data first, then an emptied item list so that lookups read that
    // data, then the loaded scene, and only then the controller, which has to live in that scene.
    void SetUp() override {
        RaceTest::SetUp();
        BikeTests::DynamicsTrackTest::UseGameData(player);
        Corvel::DB::DBList::Clear();
        Corvel::Scenes::Reset();
        SceneNode& node = SceneNode::Create("Scenes");
        // The node stays inactive until _mainScene is set, so that the loader does not wake
        // without it.
        node.SetActive(false);
        Corvel::Scenes& scenes = node.AddComponent<Corvel::Scenes>();
        scenes._mainScene = Corvel::DB::DBList::GetItem<Corvel::SceneInfo>("Main");
        node.SetActive(true);
        // The loader's node has to outlive the scene change that it carries out itself.
        Engine::Object::DontDestroyOnLoad(Engine::Ref<Engine::Object>(&node));
        scenes.LoadScene(Corvel::DB::DBList::GetItem<Corvel::SceneInfo>("TestRace"));
        // Loading advances only with the player's frames; the cap turns a load that never ends
        // into a failure instead of a hang.
        for (int32_t frames = 0; scenes.sceneLoading() && frames < 500; ++frames) player.Step();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // null ride. TearDown still runs.
        ASSERT_FALSE(scenes.sceneLoading());
        ride = &MakeRide("");
        // The race clock, as a clock module would give it.
        ride->sceneNode().AddComponent<Corvel::Brolt::LocalRideTimer>();
        ride->InitModules(true);
        ride->set_unitInfo(Corvel::DB::DBList::GetItem<Corvel::Brolt::RideUnitInfo>("RacerUnit"));
        // The local racer's death and finish are then agreed within the same call, on the clock's
        // time. The bots get no such answer, so the test reports their finishes itself.
        ride->agreeAtOnce = true;
        // Every new bike gets its racer's scripted driver.
        Ride::playerBikeCreated.Add([this](const Ride::PlayerPtr& racer) {
            // The throttle is read when the bike is created, so Racer must have stored it before;
            // an id without an entry would read as 0.
            Corvel::Brolt::BikeConstructor* bike = racer->unit()->bike();
            if (bike == nullptr) return;
            bike->sceneNode().AddComponent<BikeTests::ScriptedBikeDriver>().script = {
                {0, {0, 0, throttle[racer->playerId()], 0}}};
        });
    }
    // These three hold state outside the fixture, which would otherwise carry over into the next
    // test.
    void TearDown() override {
        Corvel::Scenes::Reset();
        Corvel::Brolt::BikeDynamicNitro::Reset();
        Corvel::Brolt::BikeUtils::Reset();
        RaceTest::TearDown();
    }

    // Builds a participant with a complete bike, every part in the same style, and a dressed
    // rider. The torque goes into the throttle map, not into the racer; the unit is missing until
    // CreateUnits.
    std::shared_ptr<TestRidePlayer> Racer(const std::string& id, RidePlayerType type, float torque) {
        auto racer = Player(id, type);
        racer->data = std::make_shared<Corvel::Brolt::RidePlayerData>();
        racer->data->bikeData_ = std::make_shared<Corvel::Brolt::BikeData>();
        for (const char* part : kParts) {
            auto data = std::make_shared<Corvel::Brolt::BikePartData>();
            const std::string name = std::string("Fixture") + part;
            data->partType = Corvel::DB::DBList::GetItem<Corvel::Brolt::BikePartType>(name);
            data->partInfo = Corvel::DB::DBList::GetItem<Corvel::Brolt::BikePartInfo>(name + "Model");
            data->styleInfo = Corvel::DB::DBList::GetItem<Corvel::Brolt::BikePartStyleInfo>("FixtureRed");
            racer->data->bikeData_->parts.push_back(data);
        }
        racer->data->riderData_ = std::make_shared<Corvel::Brolt::RiderData>(
            Corvel::DB::DBList::GetItem<Corvel::Brolt::RiderSuitInfo>("PlaceholderSuit"),
            Corvel::DB::DBList::GetItem<Corvel::Brolt::RiderSuitStyleInfo>("PlaceholderStyle"));
        throttle[id] = torque;
        return racer;
    }
    // The set-up order of a race: units, their records, the track, the caches, then every
    // racer reset and spawned.
    void SetUpRace(const std::string& level) {
        // The throttles fix the expected finish order: 1.0 for "me", 0.35 for "b1" and 0.3 for
        // "b2". The local racer is listed second on purpose of neither lane nor result: both are
        // checked against other rules.
        ride->participants = {Racer("b1", RidePlayerType::Bot, 0.35f), Racer("me", RidePlayerType::LocalPlayer, 1.0f),
                              Racer("b2", RidePlayerType::Bot, 0.3f)};
        ride->CreateUnits();
        ride->InitUnits();
        ASSERT_NE(ride->CreateTrack(level, true), nullptr);
        // Hands lanes, start and spawn points over to the controller; SpawnPlayer below places the
        // bikes by them.
        ride->OnTrackCreated();
        // The cache fills over several frames, so the returned instruction is polled once a frame,
        // with a cap of 200.
        const std::shared_ptr<Engine::WaitInstruction> cache = ride->PrepareCache();
        ASSERT_NE(cache, nullptr);
        for (int32_t frames = 0; cache->keepWaiting() && frames < 200; ++frames) player.Step();
        ASSERT_FALSE(cache->keepWaiting());
        for (const Ride::PlayerPtr& racer : ride->players()) {
            Ride::ResetPlayer(*racer);
            ride->SpawnPlayer(racer);
        }
        ride->UpdatePlayersResultPosition();
    }
    // Needs a racer whose unit and bike exist; callers that may meet a racer without a bike test
    // for that first.
    Vector3 BikeAt(const Ride::PlayerPtr& racer) const { return racer->unit()->bike()->transform().position(); }
    // Gives null when no racer has the id.
    Ride::PlayerPtr ById(const std::string& id) const {
        for (const Ride::PlayerPtr& racer : ride->players()) {
            if (racer->playerId() == id) return racer;
        }
        return nullptr;
    }

    // Not owned: the component belongs to its scene node.
    RaceTests::TestRide* ride = nullptr;
    // Throttle by player id, written by Racer and read whenever a bike is created.
    std::map<std::string, float> throttle;
};

TEST_F(TestRaceTest, ThreeRacersRideCrashRespawnAndFinishInOrder) {
    SetUpRace(kLevel);
    const Ride::PlayerPtr me = ById("me");
    // Each on its lane at the start.
    for (const Ride::PlayerPtr& racer : ride->players()) {
        SCOPED_TRACE(racer->playerId());
        EXPECT_EQ(BikeAt(racer).x, ride->baseSpawns()[static_cast<size_t>(racer->stateData().wayIndex)]);
        EXPECT_NEAR(BikeAt(racer).z, ride->startWorldZ(), 1e-4f);
    }
    // Lanes do not follow the list: the local racer gets way 0 although it is the second
    // participant.
    EXPECT_EQ(me->stateData().wayIndex, 0);
    // Sets the start back by the waiting time, so that the wait is already over. With the clock at
    // 10 and a wait of 3, the start is 7 and the wait ends at 10, which is now.
    ride->StartRide(ride->timer() - ride->waitStartTime);

    std::vector<std::string> finishOrder;
    bool crashed = false;
    // -1 stands for "has not happened yet" in both times.
    double crashedAt = -1;
    double respawnedAt = -1;
    float progressBefore = 0;
    Ride::playerRespawn.Add([&](const Ride::PlayerPtr& racer) {
        if (racer == me && crashed) respawnedAt = ride->timer();
    });
    Ride::playerFinished.Add([&](const Ride::PlayerPtr& racer) { finishOrder.push_back(racer->playerId()); });
    // A fixed step is 0.02 s, so 4000 steps are at most 80 s of riding.
    for (int32_t step = 0; step < 4000 && finishOrder.size() < 3; ++step) {
        BikeTests::DynamicsTrackTest::Steps(player, 1);
        // The bots' finishes come from their own clients: agreed when their bikes pass the line.
        for (const Ride::PlayerPtr& racer : ride->players()) {
            // "me" is left out because its finish is agreed through agreeAtOnce. The finished flag
            // keeps a bot from being reported again on every step past the line, and the null test
            // must come before BikeAt.
            if (racer != me && !racer->stateData().finished && racer->unit()->bike() != nullptr &&
                BikeAt(racer).z > ride->endWorldZ()) {
                ride->PlayerFinished(racer, ride->timer());
            }
        }
        if (!crashed && ride->rideTime() >= 4.0f) {
            progressBefore = me->stateData().rideProgress;
            EXPECT_GT(progressBefore, 0.05f);
            // The death is agreed inside this call, which is why the checks below need no further
            // step.
            crashed = ride->PlayerDie(me);
            crashedAt = ride->timer();
            EXPECT_TRUE(me->stateData().dead);
            // The rider became the ragdoll; wreck and ragdoll are out of the other bikes' way.
            ASSERT_NE(me->unit()->riderRagdoll(), nullptr);
            EXPECT_EQ(me->unit()->rider(), nullptr);
            EXPECT_EQ(me->unit()->riderRagdoll()->sceneNode().layer(), Corvel::Brolt::Layer::Ragdoll);
            EXPECT_EQ(me->unit()->bike()->sceneNode().layer(), Corvel::Brolt::Layer::Ragdoll);
        }
        // True only in the step of the respawn itself: the handler stored this same clock value,
        // and the next step moves the clock on. Later the bike has already ridden away from its
        // marker.
        if (respawnedAt > 0 && respawnedAt == ride->timer()) {
            // Back on its checkpoint's spawn marker, 1 above it, on its lane.
            EXPECT_EQ(BikeAt(me).x, 0.0f);
            EXPECT_GE(me->stateData().pointId, 0);
            const Vector3 spawn = ride->GetSpawnPoint(0, me->stateData().pointId);
            EXPECT_NEAR(BikeAt(me).y, spawn.y + 0.5f, 0.05f);
            EXPECT_NEAR(BikeAt(me).z, spawn.z, 0.05f);
        }
    }
    ASSERT_TRUE(crashed);
    // The respawn can only come on a step, so it may be one step of 0.02 s off the full 3 s; the
    // rest is rounding.
    EXPECT_NEAR(respawnedAt - crashedAt, 3.0, 0.021);
    EXPECT_EQ(finishOrder, (std::vector<std::string>{"me", "b1", "b2"}));
    EXPECT_TRUE(ride->isRideFinished());
    EXPECT_TRUE(ride->isLocalPlayerWin());
    ride->UpdatePlayersResultPosition();
    std::vector<std::string> byPosition;
    for (const Ride::PlayerPtr& racer : ride->playersByPosition()) byPosition.push_back(racer->playerId());
    EXPECT_EQ(byPosition, finishOrder);
    EXPECT_EQ(Count(LogType::Warning, "Ride already finished"), 0);
    EXPECT_EQ(player.log().Count(LogType::Error), 0u);
    EXPECT_EQ(player.log().Count(LogType::Exception), 0u);
    // Every racer rode with its rider.
    for (const Ride::PlayerPtr& racer : ride->players()) EXPECT_NE(racer->unit()->rider(), nullptr);
}

// An empty level still yields a track object, but one without pieces, so spawning has to fall back
// to the origin.
TEST_F(TestRaceTest, AnEmptyLevelSpawnsEveryRacerAtTheOriginOnItsLane) {
    SetUpRace("");
    for (const Ride::PlayerPtr& racer : ride->players()) {
        SCOPED_TRACE(racer->playerId());
        // The exact comparison holds because no step runs between SpawnPlayer and here. On way 1,
        // with lanes 2 apart from 0, the bike stands at (2, 1, 0).
        EXPECT_EQ(BikeAt(racer),
                  Vector3(ride->baseSpawns()[static_cast<size_t>(racer->stateData().wayIndex)], 1.0f, 0.0f));
    }
    // One warning for each of the three racers at least; further lookups may add more.
    EXPECT_GE(Count(LogType::Warning, "No track item 0 for spawn"), 3);
    ride->StartRide(ride->timer() - ride->waitStartTime);
    BikeTests::DynamicsTrackTest::Steps(player, 50);
    EXPECT_EQ(player.log().Count(LogType::Exception), 0u);
}

}  // namespace TestRaceTests
