// One frame of the race controller's own work for 8 racers on a 40-piece track after the
// start: the progress routine (progress, piece under each bike, checkpoints), the result
// order every 0.5 s of game time, and the finish detector. The benchmark moves the bikes
// (no physics). Its limit runs the same frame over the same scene without the controller and
// works out the same progress, piece index and checkpoint over plain arrays, sorting every
// 25th frame. "allocs" is the number of heap allocations per frame.
//
// Respawn of one racer: RideUnit::RecreateUnit of the placeholder racer unit (the race bike
// with the eight fixture parts in FixtureRed and the placeholder rider) and Ride::CompleteSpawn,
// beside its bare limit, which clones the same bike, part and rider templates, moves the
// part models onto the bike's points by name and the rider under the bike, and places the
// bike. Both destroy the previous build; the frame that carries it out runs untimed. "allocs"
// is the number of heap allocations per respawn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "app/db/db_resources.h"
#include "bench/support/allocation_counter.h"
#include "bench/support/race_fixture.h"
#include "bike/assembly/bike_constructor.h"
#include "bike/assembly/bike_part_model.h"
#include "bike/bike_data.h"
#include "bike/bike_items.h"
#include "bike/bike_part_data.h"
#include "bike/rider/rider.h"
#include "bike/rider/rider_data.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/lang/dictionary.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/resources.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "race/ride_finish_point.h"
#include "race/ride_info.h"
#include "race/ride_unit.h"
#include "race/track/track_item_base.h"
#include "race/track/track_markers.h"
#include "race/track/track_scene_items.h"
#include "utility/reflection/corvel_types.h"

namespace {

using namespace Corvel::Brolt;
using BenchSupport::BenchRacer;
using BenchSupport::BenchRide;

// Two pairs of benchmarks, each setting engine code against the same result worked out by hand. In
// the first pair a fixture builds a straight track and eight bikes, then each iteration slides the
// bikes along and steps the player, with the race controller present on one side and plain arrays
// on the other. In the second pair a fixture loads the racer unit from the game data and builds it
// once, then each iteration rebuilds it through the unit or by cloning templates. Player steps run
// inside the timing in the first pair and outside it in the second.
constexpr int32_t kRacers = 8;
constexpr int32_t kPieces = 40;
// Length of a track piece along z. The hand-written side derives its piece starts from it too, so
// the 40 pieces start at 0, 10 and so on up to 390 on both sides.
constexpr float kPiece = 10.0f;
constexpr float kStep = 0.02f;

// The track, the racers' units and bikes; the race controller only with `race`.
struct Fixture {
    // Declared first, so it is constructed before the other members and destroyed after them.
    Engine::TestPlayer player;
    std::vector<std::shared_ptr<BenchRacer>> racers;
    std::vector<Engine::Transform*> bikes;
    BenchRide* ride = nullptr;
    int64_t frame = 0;

    explicit Fixture(bool race) {
        Corvel::RegisterCorvelTypes();
        Engine::SceneNode& node = Engine::SceneNode::Create("Track");
        // The node stays inactive until the lanes and the piece templates are filled in, so the
        // track component does not go live half set up.
        node.SetActive(false);
        TrackSceneItems& track = node.AddComponent<TrackSceneItems>();
        // One lane per racer, two units apart. MoveBikes puts racer i at x = 2 * i to match, so a
        // change to kRacers needs changes here as well.
        track.playerLines = {0, 2, 4, 6, 8, 10, 12, 14};
        for (const char* name : {"start", "mid", "finish"}) {
            Engine::SceneNode& piece = Engine::SceneNode::Create(name);
            piece.AddComponent<TrackItemCustom>().endPoint = Engine::Vector3(0, 0, kPiece);
            Engine::SceneNode& marker = Engine::SceneNode::Create("Marker");
            marker.transform().SetParent(&piece.transform(), false);
            if (std::string(name) == "start") marker.AddComponent<RideStartPoint>();
            // The marker is on the track in both cases, but the finish point is enabled only when
            // there is a controller to work with it.
            if (std::string(name) == "finish") marker.AddComponent<RideFinishPoint>().set_enabled(race);
            track.items_.emplace_back(piece.GetComponent<TrackItemCustom>());
        }
        node.SetActive(true);
        std::string level = "start";
        // Starts at 2 because the start and finish pieces count towards kPieces: 38 middle pieces
        // plus those two make 40.
        for (int32_t i = 2; i < kPieces; ++i) level += "|mid";
        level += "|finish";
        track.CreateTrack(level, true);

        Ride::PlayerList players;
        for (int32_t i = 0; i < kRacers; ++i) {
            std::string id = "r";
            id += std::to_string(i);
            auto racer = BenchSupport::MakeRacer(std::move(id), i == 0);
            RideUnit& unit = BenchSupport::AddRacerUnit(racer);
            unit.sceneNode().SetActive(true);
            racers.push_back(racer);
            bikes.push_back(&BenchSupport::AddBike(unit, true).transform());
            players.push_back(racer);
        }
        if (race) {
            ride = &Engine::SceneNode::Create("Ride").AddComponent<BenchRide>();
            ride->SetPlayers(players);
            ride->set_track(&track);
            ride->OnTrackCreated();
            for (const auto& racer : racers) Ride::ResetPlayer(*racer);
            ride->StartRide(-ride->waitStartTime);
        }
        // One untimed move and step, so that work left over from the setup does not fall into the
        // first measured frame.
        MoveBikes();
        player.Step(kStep);
    }

    // Every bike somewhere short of the finish, moving on each frame.
    void MoveBikes() {
        ++frame;
        for (int32_t i = 0; i < kRacers; ++i) {
            // The offset wraps at 380, which keeps z in the range from 5 up to 385, short of the
            // finish piece at 390, however many iterations run. On frame 1 racer 1 is at 5 + 0.3 +
            // 37 = 42.3. Racer 0 wraps on frame 1267, where 380.1 becomes 0.1 and the bike jumps
            // back to z = 5.1. Starts 37 apart span 259, less than 380, so no two racers share a
            // z.
            const float z = std::fmod(static_cast<float>(frame) * 0.3f + static_cast<float>(i) * 37.0f, 380.0f);
            bikes[static_cast<size_t>(i)]->set_position(Engine::Vector3(static_cast<float>(2 * i), 0.5f, 5.0f + z));
        }
    }
};

void BM_RaceControllerFrame8Racers(benchmark::State& state) {
    Fixture fixture(true);
    int64_t allocations = 0;
    for (auto _ : state) {
        fixture.MoveBikes();
        // Taken after MoveBikes, so the count covers the step alone, while the time includes both,
        // as it does on the hand-written side.
        const int64_t before = BenchSupport::AllocationCount();
        fixture.player.Step(kStep);
        allocations += BenchSupport::AllocationCount() - before;
    }
    // Guards against timing an idle controller: if racer 1 has no positive checkpoint id after the
    // run, the result is reported as an error.
    if (fixture.racers[1]->stateData().pointId <= 0) state.SkipWithError("no checkpoint was stored");
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RaceControllerFrame8Racers);

void BM_HandWrittenRaceFrame8Racers(benchmark::State& state) {
    Fixture fixture(false);
    std::vector<float> pieceStarts;
    for (int32_t i = 0; i < kPieces; ++i) pieceStarts.push_back(static_cast<float>(i) * kPiece);
    const float startZ = 0.0f;
    // Start of the last piece, 390, not the end of the track at 400. A bike at z = 42.3 therefore
    // has progress 42.3 / 390, about 0.108.
    const float endZ = static_cast<float>(kPieces - 1) * kPiece;
    std::vector<float> progress(kRacers, 0.0f);
    std::vector<int32_t> current(kRacers, 0);
    std::vector<int32_t> checkpoint(kRacers, 0);
    std::vector<int32_t> order(kRacers);
    for (int32_t i = 0; i < kRacers; ++i) order[static_cast<size_t>(i)] = i;
    int64_t frames = 0;
    for (auto _ : state) {
        fixture.MoveBikes();
        fixture.player.Step(kStep);
        for (size_t i = 0; i < kRacers; ++i) {
            const float z = fixture.bikes[i]->position().z;
            progress[i] = std::clamp((z - startZ) / (endZ - startZ), 0.0f, 1.0f);
            int32_t passed = 0;
            // The starts ascend, so the scan can stop at the first one that is not below z. For z
            // = 42.3 it passes 0, 10, 20, 30 and 40 and leaves 4. The comparison is strict, so a
            // bike exactly at 10 still counts as on piece 0.
            for (size_t p = 0; p < pieceStarts.size() && pieceStarts[p] < z; ++p) passed = static_cast<int32_t>(p);
            current[i] = passed;
            // The checkpoint only rises. When a bike wraps back to the beginning its current piece
            // drops, but the furthest piece it reached stays.
            if (passed > checkpoint[i]) checkpoint[i] = passed;
        }
        // 25 steps of 0.02 s make the 0.5 s between orderings.
        if (++frames % 25 == 0) {
            // Sorts racer indices, leader first, and leaves the progress array in place. Racers
            // with equal progress keep their order from the previous sort.
            std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
                return progress[static_cast<size_t>(a)] > progress[static_cast<size_t>(b)];
            });
        }
        benchmark::DoNotOptimize(order.data());
        benchmark::DoNotOptimize(checkpoint.data());
    }
}
BENCHMARK(BM_HandWrittenRaceFrame8Racers);

// Each name yields two data keys: "Frame" becomes "FixtureFrame" for the part type and
// "FixtureFrameModel" for the part info. Open expects eight built models, so its check has to
// follow a change in this list.
constexpr const char* kParts[] = {"Frame", "Engine", "Fork", "Swingarm", "FrontWheel", "RearWheel", "Exhaust", "Seat"};

// The game data, a race with one racer of the placeholder racer unit, warmed by one respawn.
struct RespawnFixture {
    Engine::TestPlayer player;
    std::shared_ptr<BenchRacer> racer = BenchSupport::MakeRacer("me", true);
    RideUnit* unit = nullptr;
    BenchRide* ride = nullptr;
    std::shared_ptr<BikeData> bike = std::make_shared<BikeData>();
    std::shared_ptr<RiderData> look;

    // Must succeed before unit, ride or look is used, as they are null until then. On failure it
    // has already marked the benchmark as skipped, and the caller has to return at once.
    bool Open(benchmark::State& state) {
        Corvel::RegisterCorvelTypes();
        player.context().resources().set_dataRoot(BenchSupport::GameDataRoot(CORVEL_BENCH_SOURCE_DIR));
        // Comes after the data root is set and before the first lookup, since Open runs more than
        // once in the process.
        Corvel::DB::DBList::Clear();
        const auto unitInfo = Corvel::DB::DBList::GetItem<RideUnitInfo>("RacerUnit");
        const Engine::Ref<RideUnit> source =
            unitInfo ? Corvel::DB::DBUtils::LoadTemplate<RideUnit>(unitInfo.get()) : Engine::Ref<RideUnit>();
        // A missing database item and a template that does not load both end here, because the
        // first yields an empty reference.
        if (!source) {
            state.SkipWithError("no placeholder racer unit in the data (set CORVEL_SOURCE_DIR)");
            return false;
        }
        for (const char* type : kParts) {
            auto part = std::make_shared<BikePartData>();
            const std::string name = std::string("Fixture") + type;
            part->partType = Corvel::DB::DBList::GetItem<BikePartType>(name, true);
            part->partInfo = Corvel::DB::DBList::GetItem<BikePartInfo>(name + "Model", true);
            part->styleInfo = Corvel::DB::DBList::GetItem<BikePartStyleInfo>("FixtureRed", true);
            bike->parts.push_back(std::move(part));
        }
        look = std::make_shared<RiderData>(Corvel::DB::DBList::GetItem<RiderSuitInfo>("PlaceholderSuit"),
                                           Corvel::DB::DBList::GetItem<RiderSuitStyleInfo>("PlaceholderStyle"));
        ride = &Engine::SceneNode::Create("Ride").AddComponent<BenchRide>();
        ride->SetPlayers({racer});
        unit = &Engine::Object::Instantiate(*source);
        unit->set_ridePlayer(racer);
        racer->set_unit(unit);
        unit->Init(bike, look);
        // The first build happens here, so a timed respawn has a previous bike and rider to
        // destroy. CompleteSpawn follows RecreateUnit because it takes the bike just built.
        unit->RecreateUnit();
        ride->CompleteSpawn(unit->bike(), racer);
        player.Step(kStep);
        if (unit->bike() == nullptr || unit->bike()->models().size() != 8 || unit->rider() == nullptr) {
            state.SkipWithError("the racer unit did not build");
            return false;
        }
        return true;
    }
};

void BM_RespawnRacerOf8PartBikeWithRider(benchmark::State& state) {
    RespawnFixture fixture;
    if (!fixture.Open(state)) return;
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = BenchSupport::AllocationCount();
        fixture.unit->RecreateUnit();
        // The bike is read from the unit again on each pass, since RecreateUnit has just replaced
        // it and an earlier pointer would refer to the old build.
        fixture.ride->CompleteSpawn(fixture.unit->bike(), fixture.racer);
        allocations += BenchSupport::AllocationCount() - before;
        benchmark::DoNotOptimize(fixture.unit->bike());
        state.PauseTiming();
        fixture.player.Step(kStep);
        state.ResumeTiming();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RespawnRacerOf8PartBikeWithRider);

// Walks the tree depth first and files each node under its name, the root included. The stored
// pointers belong to one bike, so the map has to be cleared and refilled for the next clone.
void CollectPoints(Engine::Transform& node, Engine::Dictionary<std::string, Engine::Transform*>& points) {
    points.Set(node.sceneNode().name(), &node);
    for (int32_t i = 0; i < node.childCount(); ++i) CollectPoints(node.GetChild(i), points);
}

void BM_RespawnByHand(benchmark::State& state) {
    RespawnFixture fixture;
    if (!fixture.Open(state)) return;
    Engine::Transform& parent = fixture.unit->transform();
    // The templates are fetched before the loop, so loading them is not part of the measured
    // respawn.
    const Engine::Ref<Engine::SceneNode> bikeTemplate = fixture.unit->bikeTemplate;
    std::vector<Engine::Ref<Engine::SceneNode>> parts;
    for (const auto& part : fixture.bike->parts)
        parts.push_back(Corvel::DB::DBUtils::LoadTemplate(part->partInfo.get()));
    const Engine::Ref<Rider> riderTemplate =
        Corvel::DB::DBUtils::LoadComponent<Rider>(fixture.look->riderInfo().get(), "Rider");
    // Removes the build that Open made, and the step after it lets the removal finish, so the
    // unit's own bike is not there beside the hand-built one.
    fixture.unit->Clear();
    fixture.player.Step(kStep);
    Engine::Ref<Engine::SceneNode> built;
    Engine::Dictionary<std::string, Engine::Transform*> points;
    std::vector<BikePartModel*> found;
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = BenchSupport::AllocationCount();
        // Empty on the first pass, which therefore only builds. Later passes detach the old bike
        // before destroying it, so it no longer hangs under the unit when the new one is attached.
        if (built) {
            built->transform().SetParent(nullptr, true);
            Engine::Object::Destroy(Engine::Ref<Engine::Object>(built.get()));
        }
        Engine::SceneNode& bike = Engine::Object::Instantiate(*bikeTemplate);
        bike.transform().SetParent(&parent, true);
        built = Engine::Ref<Engine::SceneNode>(&bike);
        points.Clear();
        // Runs before any part is cloned, so the map holds only the bike's own nodes and a node
        // inside a part cannot be picked as a mounting point.
        CollectPoints(bike.transform(), points);
        for (const Engine::Ref<Engine::SceneNode>& part : parts) {
            Engine::SceneNode& clone = Engine::Object::Instantiate(*part, &bike.transform(), false);
            // The models are gathered into a list first because the loop below moves them out of
            // the clone's tree.
            clone.GetComponentsInChildren<BikePartModel>(false, found);
            for (BikePartModel* model : found) {
                Engine::Transform* point = nullptr;
                // A model whose path matches no node name goes on the bike's root.
                if (!points.TryGetValue(model->path, point)) point = &bike.transform();
                Engine::Transform& node = model->transform();
                // The parent is set before the local position, angles and scale, which are
                // relative to it.
                node.SetParent(point, false);
                node.set_localPosition(model->position);
                node.set_localEulerAngles(model->angles);
                node.set_localScale(model->scale);
            }
            // By now the models hang on the bike, so what is destroyed is the remaining shell of
            // the part. Destroying it before the move would take the models with it.
            clone.transform().SetParent(nullptr, true);
            Engine::Object::Destroy(Engine::Ref<Engine::Object>(&clone));
        }
        Rider& rider = Engine::Object::Instantiate(*riderTemplate, Engine::Vector3(), Engine::Quaternion::identity);
        rider.transform().SetParent(&bike.transform(), false);
        rider.transform().set_localPosition(Engine::Vector3());
        rider.transform().set_localRotation(Engine::Quaternion::identity);
        // Placed last, so the parts and the rider, already children of the bike, move along with
        // it.
        bike.transform().set_position(fixture.ride->CalculatePoint(0, 0.5f, 10.0f));
        // Read before the pause, so allocations made by the untimed step are left out, as in the
        // unit's own benchmark.
        allocations += BenchSupport::AllocationCount() - before;
        state.PauseTiming();
        fixture.player.Step(kStep);
        state.ResumeTiming();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RespawnByHand);

}  // namespace

BENCHMARK_MAIN();
