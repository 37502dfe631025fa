// One frame (one physics step) of the offline race after the countdown: the local racer
// holding the throttle key and seven bots on a long run of the placeholder track, with the
// race controller, its modules, the racer units, perks, the local and bot drivers and the
// bikes' physics. The limit, in the same process, is the same eight bikes on the same
// track, taken over at the same moment of the same race: the bikes are lifted off their
// units, the controller with its modules and units is switched off, and each bike is handed,
// step by step, the inputs its driver handed it in a recorded run of the race. The pair
// shows the race's own cost above the bikes.
//
// Both run the same number of frames from the same start (kFrames, fixed iterations), so
// both see the same stretch of the race. "allocs" is the number of heap allocations per
// frame on frames without a respawn (a respawn rebuilds a racer's bike and rider, measured
// by the race controller's respawn pair); "respawns" counts the respawns in the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "app/db/db_resources.h"
#include "app/scenes/scene_info.h"
#include "app/scenes/scenes.h"
#include "bench/support/allocation_counter.h"
#include "bike/assembly/bike_constructor.h"
#include "bike/bike_utils.h"
#include "bike/dynamics/bike_dynamic_input.h"
#include "bike/dynamics/bike_dynamic_nitro.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "core/json/hash.h"
#include "engine/core/behaviour.h"
#include "engine/core/input_state.h"
#include "engine/core/random.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/resources/resources.h"
#include "engine/resources/text_asset.h"
#include "online/base_ride_network.h"
#include "online/game_network_helper.h"
#include "online/realtime_events.h"
#include "online/ride_network_service.h"
#include "online/room_data.h"
#include "race/i_ride_player.h"
#include "race/input/bike_control_by_input.h"
#include "race/input/ride_input_controller.h"
#include "race/ride.h"
#include "race/ride_info.h"
#include "race/ride_player_data.h"
#include "race/ride_unit.h"
#include "screens/flow/tutorial/tutorial.h"
#include "utility/reflection/corvel_types.h"

namespace {

using namespace Corvel::Brolt;

constexpr int32_t kRacers = 8;
constexpr float kStep = 0.02f;
// Frames from the start of the race to the moment both sides are measured from.
constexpr int32_t kWarmUp = 100;
// Frames measured: 20 s of the race.
constexpr int32_t kFrames = 1000;

std::filesystem::path DataRoot() {
    const char* source = std::getenv("CORVEL_SOURCE_DIR");
    return std::filesystem::path(source != nullptr ? source : CORVEL_BENCH_SOURCE_DIR) / "data";
}

// What the race handed one bike at each measured step: its driver's input and the nitro
// perk's gate.
struct Recorded {
    std::vector<BikeDynamicInput> inputs;
    std::vector<uint8_t> nitroGate;
};

// Hands the bike the recorded inputs and opens its nitro as the perk did, one per physics
// step.
class ReplayDriver : public Engine::Behaviour {
public:
    IBikeDynamic* bike = nullptr;
    BikeDynamicNitro* nitro = nullptr;
    const Recorded* recorded = nullptr;
    size_t next = 0;

protected:
    void FixedUpdate() override {
        if (bike == nullptr || recorded == nullptr || recorded->inputs.empty()) return;
        const size_t at = std::min(next, recorded->inputs.size() - 1);
        if (nitro != nullptr) nitro->nitroAvailable = recorded->nitroGate[at] != 0;
        bike->UpdateInput(recorded->inputs[at]);
        ++next;
    }
};

// The game's data, the placeholder race scene and the offline race on a room of the local
// player and seven bots, run to kWarmUp frames after its start.
struct RaceFixture {
    Engine::TestPlayer player;
    Engine::Ref<BaseRideNetwork> race;
    std::optional<Engine::KeyCode> held;
    int32_t respawns = 0;
    Engine::Event<const Ride::PlayerPtr&>::Handler respawnHandle;

    ~RaceFixture() {
        Ride::playerRespawn.Remove(respawnHandle);
        Corvel::Scenes::Reset();
        BikeDynamicNitro::Reset();
        BikeUtils::Reset();
        RideNetworkService::ResetStatics();
        RealtimeEvents::ResetStatics();
        Tutorial::Reset();
        GameNetworkHelper::Reset();
        Ride::ResetStatics();
    }

    bool Open(benchmark::State& state) {
        Corvel::RegisterCorvelTypes();
        player.context().resources().set_dataRoot(DataRoot());
        BikeDynamicNitro::Reset();
        BikeUtils::Reset();
        Corvel::DB::DBList::Clear();
        Corvel::Scenes::Reset();
        RideNetworkService::ResetStatics();
        RealtimeEvents::ResetStatics();
        Tutorial::Reset();
        GameNetworkHelper::Reset();
        Ride::ResetStatics();
        const auto main = Corvel::DB::DBList::GetItem<Corvel::SceneInfo>("Main");
        if (!main) return Fail(state, "no game data (set CORVEL_SOURCE_DIR)");
        Engine::SceneNode& node = Engine::SceneNode::Create("Scenes");
        node.SetActive(false);
        Corvel::Scenes& scenes = node.AddComponent<Corvel::Scenes>();
        scenes._mainScene = main;
        node.SetActive(true);
        Engine::Object::DontDestroyOnLoad(Engine::Ref<Engine::Object>(&node));
        for (const char* scene : {"Shop", "TestRace"}) {
            scenes.LoadScene(Corvel::DB::DBList::GetItem<Corvel::SceneInfo>(scene));
            for (int32_t frames = 0; scenes.sceneLoading() && frames < 500; ++frames) player.Step(kStep);
            if (scenes.sceneLoading()) return Fail(state, "the race scene did not load");
        }

        const auto info = Corvel::DB::DBList::GetItem<RideInfo>("OfflineRide");
        race = info ? Corvel::DB::DBUtils::InstantiateTemplate<BaseRideNetwork>(info.get(), nullptr)
                    : Engine::Ref<BaseRideNetwork>();
        if (!race) return Fail(state, "no offline race template");
        auto request = std::make_shared<MatchmakingRequest>();
        request->roomData = Room();
        if (request->roomData == nullptr) return Fail(state, "no test room");
        race->matchmakingRequest = request;
        const auto onPreStart = Ride::ridePreStart.Add([this] {
            held = ThrottleKey();
            if (held) player.context().input().PressKey(*held);
        });
        respawnHandle = Ride::playerRespawn.Add([this](const Ride::PlayerPtr&) { ++respawns; });
        bool started = false;
        const auto onStart = Ride::rideStart.Add([&started] { started = true; });
        Engine::Random::InitState(1);
        for (int32_t frames = 0; race && !started && frames < 2000; ++frames) player.Step(kStep);
        Ride::ridePreStart.Remove(onPreStart);
        Ride::rideStart.Remove(onStart);
        if (!race || !started) return Fail(state, "the race did not start");
        if (!held) return Fail(state, "no throttle key");
        for (int32_t i = 0; i < kWarmUp; ++i) player.Step(kStep);
        if (!race || race->allPlayers().size() != kRacers) return Fail(state, "not eight racers");
        for (const auto& slot : race->allPlayers()) {
            if (Bike(*slot) == nullptr) return Fail(state, "a racer has no bike");
        }
        respawns = 0;
        return true;
    }

    static IBikeDynamic* Bike(const RideNetworkPlayerSlot& slot) {
        RideUnit* unit = slot.unit();
        BikeConstructor* bike = unit != nullptr ? unit->bike() : nullptr;
        return bike != nullptr ? bike->sceneNode().GetComponent<IBikeDynamic>() : nullptr;
    }

    static BikeDynamicNitro* Nitro(const RideNetworkPlayerSlot& slot) {
        RideUnit* unit = slot.unit();
        BikeConstructor* bike = unit != nullptr ? unit->bike() : nullptr;
        return bike != nullptr ? bike->sceneNode().GetComponentInChildren<BikeDynamicNitro>() : nullptr;
    }

    // The placeholder test room (the local player and three bots) with four more bots made
    // from its own, on a long run of its pieces.
    static std::shared_ptr<RoomData> Room() {
        const auto text = Engine::Resources::Load<Engine::TextAsset>("Race/TestRoom");
        if (!text) return nullptr;
        auto room = std::make_shared<RoomData>();
        room->Decode(Corvel::Json::Hash::FromString(text->text()));
        if (room->bots.empty() || room->users.size() != 1) return nullptr;
        const size_t own = room->bots.size();
        for (size_t i = own; i < kRacers - 1; ++i) {
            auto bot = std::make_shared<RidePlayerData>(*room->bots[i % own]);
            bot->id_ = "bot" + std::to_string(i + 1);
            bot->userName = "Bot " + std::to_string(i + 1);
            room->bots.push_back(std::move(bot));
            room->botDifficults.push_back(room->botDifficults[i % own]);
        }
        std::string track = "Start";
        for (int32_t i = 0; i < 8; ++i) track += "|Flat|Ramp|Bumps|Hill";
        room->trackString = track + "|Finish";
        return room;
    }

    static std::optional<Engine::KeyCode> ThrottleKey() {
        const RideInputController* controller = Ride::GetModule<RideInputController>();
        const BikeControlByInput* keyboard = Ride::GetModule<BikeControlByInput>();
        if (controller == nullptr || keyboard == nullptr || !controller->torqueKey) return std::nullopt;
        for (const BikeControlByInput::InputKey& entry : keyboard->inputKeys) {
            if (entry.info.get() == controller->torqueKey.get() && !entry.keys.empty()) return entry.keys.front();
        }
        return std::nullopt;
    }

    static bool Fail(benchmark::State& state, const char* message) {
        state.SkipWithError(message);
        return false;
    }
};

void BM_OfflineRaceFrame8Racers(benchmark::State& state) {
    RaceFixture fixture;
    if (!fixture.Open(state)) return;
    int64_t allocations = 0;
    int64_t counted = 0;
    for (auto _ : state) {
        const int32_t respawns = fixture.respawns;
        const int64_t before = BenchSupport::AllocationCount();
        fixture.player.Step(kStep);
        if (fixture.respawns == respawns) {
            allocations += BenchSupport::AllocationCount() - before;
            ++counted;
        }
    }
    if (!fixture.race || fixture.race->isRideFinished()) state.SkipWithError("the race ended inside the frames");
    state.counters["allocs"] = benchmark::Counter(counted > 0 ? static_cast<double>(allocations) / counted : 0.0);
    state.counters["respawns"] = static_cast<double>(fixture.respawns);
}
BENCHMARK(BM_OfflineRaceFrame8Racers)->Iterations(kFrames);

void BM_ReplayedBikesFrame8Racers(benchmark::State& state) {
    // What each racer's bike was handed over the measured frames.
    std::vector<Recorded> recorded(kRacers);
    // Where each bike is at the end of the recorded run.
    std::vector<Engine::Vector3> ends(kRacers);
    {
        RaceFixture recording;
        if (!recording.Open(state)) return;
        for (int32_t frame = 0; frame < kFrames && recording.race; ++frame) {
            // The gate as the step finds it; the input as the step left it.
            for (size_t i = 0; i < kRacers; ++i) {
                const BikeDynamicNitro* nitro = RaceFixture::Nitro(*recording.race->allPlayers()[i]);
                recorded[i].nitroGate.push_back(nitro != nullptr && nitro->nitroAvailable ? 1 : 0);
            }
            recording.player.Step(kStep);
            for (size_t i = 0; i < kRacers && recording.race; ++i) {
                const IBikeDynamic* bike = RaceFixture::Bike(*recording.race->allPlayers()[i]);
                recorded[i].inputs.push_back(bike != nullptr ? bike->lastInput() : BikeDynamicInput());
            }
        }
        if (!recording.race || recorded[0].inputs.size() != kFrames) {
            state.SkipWithError("the recorded race ended early");
            return;
        }
        for (size_t i = 0; i < kRacers && recording.race; ++i) {
            if (const IBikeDynamic* bike = RaceFixture::Bike(*recording.race->allPlayers()[i]))
                ends[i] = bike->transform().position();
        }
    }
    RaceFixture fixture;
    if (!fixture.Open(state)) return;
    // The bikes leave their units; the controller, its modules and the units go off.
    std::vector<Engine::Ref<Engine::SceneNode>> bikes;
    for (size_t i = 0; i < kRacers; ++i) {
        const auto& slot = fixture.race->allPlayers()[i];
        Engine::SceneNode& bike = slot->unit()->bike()->sceneNode();
        bike.transform().SetParent(nullptr, true);
        bikes.emplace_back(&bike);
    }
    for (const auto& slot : fixture.race->allPlayers()) slot->unit()->sceneNode().SetActive(false);
    fixture.race->sceneNode().SetActive(false);
    for (size_t i = 0; i < kRacers; ++i) {
        ReplayDriver& driver = bikes[i]->AddComponent<ReplayDriver>();
        driver.bike = bikes[i]->GetComponent<IBikeDynamic>();
        driver.nitro = bikes[i]->GetComponentInChildren<BikeDynamicNitro>();
        driver.recorded = &recorded[i];
    }
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = BenchSupport::AllocationCount();
        fixture.player.Step(kStep);
        allocations += BenchSupport::AllocationCount() - before;
    }
    // How far the replayed bikes ended from the recorded ones: the two runs ride the same
    // course when this stays small.
    float drift = 0.0f;
    for (size_t i = 0; i < kRacers; ++i) {
        if (!bikes[i]) {
            state.SkipWithError("a bike went away");
            return;
        }
        drift = std::max(drift, (bikes[i]->transform().position() - ends[i]).magnitude());
    }
    state.counters["drift"] = drift;
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReplayedBikesFrame8Racers)->Iterations(kFrames);

}  // namespace

BENCHMARK_MAIN();
