// The race input and the race perks, each in a frame of one physics step after the start.
//
// Driver: the local racer's RidePlayerInput over ten sources (the five keyboard bindings of a
// BikeControlByInput, two keys each, read through the engine's input, and five stand-in
// sources), its rules and the bike's UpdateInput. Its limit runs the same frame over the same
// scene and sources without the driver, and reads the sources by hand with the same
// first-positive rule into five floats, builds the same record and hands it to the same bike.
//
// Perks: durability, nitro and respawn perks of 8 racer units, with a contact reported for
// half of them every frame. Its limit runs the same frame without the perks, takes the same
// contacts in a subscriber of its own and does the same arithmetic over plain arrays: contact
// wear and regeneration clamped to the power, the real-time recharge and the nitro's
// availability written to the same nitro components.
//
// "allocs" is the number of heap allocations per frame. Both read the key and perk items of
// the source tree's game data.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "bench/support/allocation_counter.h"
#include "bench/support/race_fixture.h"
#include "bike/assembly/bike_constructor.h"
#include "bike/bike_data.h"
#include "bike/crash_handler.h"
#include "bike/dynamics/bike_dynamic_nitro.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "engine/core/behaviour.h"
#include "engine/core/input_state.h"
#include "engine/core/key_code.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/resources/resource_store.h"
#include "race/i_ride_player.h"
#include "race/input/bike_control_by_input.h"
#include "race/input/i_ride_input_key.h"
#include "race/input/ride_input_key_collection.h"
#include "race/input/ride_input_key_info.h"
#include "race/input/ride_player_input.h"
#include "race/ride.h"
#include "race/ride_unit.h"
#include "race/unit/player_durability.h"
#include "race/unit/player_nitro.h"
#include "race/unit/ride_player_perks.h"
#include "utility/reflection/corvel_types.h"

namespace {

using namespace Corvel::Brolt;
using BenchSupport::BenchBikeDynamic;
using BenchSupport::BenchRacer;
using BenchSupport::BenchRide;

constexpr float kStep = 0.02f;
constexpr int32_t kRacers = 8;

// A source with a fixed value.
class BenchSource : public IRideInputKey {
public:
    BenchSource(const RideInputKeyInfo* key, float value) : key_(key), value_(value) {}
    const RideInputKeyInfo* info() const override { return key_; }
    float value() const override { return value_; }

private:
    const RideInputKeyInfo* key_;
    float value_;
};

const char* const kKeys[] = {"RideInputThrottle", "RideInputBrake", "RideInputLeanLeft", "RideInputLeanRight",
                             "RideInputNitro"};

// The race started, one local racer with its bike, the ten sources; the driver only with
// `driver`.
struct DriverFixture {
    Engine::TestPlayer player;
    std::vector<std::unique_ptr<BenchSource>> stubs;
    BenchBikeDynamic* bike = nullptr;
    std::array<const RideInputKeyInfo*, 5> keys{};
    bool ok = false;

    explicit DriverFixture(bool driver) {
        Corvel::RegisterCorvelTypes();
        player.context().resources().set_dataRoot(BenchSupport::GameDataRoot(CORVEL_BENCH_SOURCE_DIR));
        Corvel::DB::DBList::Clear();
        RideInputKeyCollection::Reset();
        std::array<Engine::Ref<RideInputKeyInfo>, 5> items;
        for (size_t i = 0; i < 5; ++i) {
            items[i] = Corvel::DB::DBList::GetItem<RideInputKeyInfo>(kKeys[i]);
            if (!items[i]) return;
            keys[i] = items[i].get();
        }
        auto racer = BenchSupport::MakeRacer("me", true);
        BenchRide& ride = Engine::SceneNode::Create("Ride").AddComponent<BenchRide>();
        ride.SetPlayers({racer});
        Engine::SceneNode& keyboardNode = Engine::SceneNode::Create("Keyboard");
        keyboardNode.SetActive(false);
        auto& keyboard = keyboardNode.AddComponent<BikeControlByInput>();
        const Engine::KeyCode codes[][2] = {{Engine::KeyCode::W, Engine::KeyCode::UpArrow},
                                            {Engine::KeyCode::S, Engine::KeyCode::DownArrow},
                                            {Engine::KeyCode::A, Engine::KeyCode::LeftArrow},
                                            {Engine::KeyCode::D, Engine::KeyCode::RightArrow},
                                            {Engine::KeyCode::Space, Engine::KeyCode::Return}};
        for (size_t i = 0; i < 5; ++i) keyboard.inputKeys.push_back({items[i], {codes[i][0], codes[i][1]}});
        keyboardNode.SetActive(true);
        for (size_t i = 0; i < 5; ++i) {
            stubs.push_back(std::make_unique<BenchSource>(keys[i], i == 3 ? 0.5f : 0.0f));
            RideInputKeyCollection::AddInputKey(stubs.back().get());
        }
        RideUnit& unit = BenchSupport::AddRacerUnit(racer);
        Engine::SceneNode& unitNode = unit.sceneNode();
        bike = &BenchSupport::AddBike(unit, false).AddComponent<BenchBikeDynamic>();
        if (driver) {
            auto& input = unitNode.AddComponent<RidePlayerInput>();
            input.SetInputMap(
                std::make_shared<const RideInputMap>(RideInputMap{items[0], items[1], items[2], items[3], items[4]}));
        }
        unitNode.SetActive(true);
        ride.StartRide(-ride.waitStartTime);
        player.input().PressKey(Engine::KeyCode::W);
        player.input().PressKey(Engine::KeyCode::LeftArrow);
        player.Frames(3, kStep);
        ok = !driver || bike->last.torque == 1.0f;
    }
    ~DriverFixture() { RideInputKeyCollection::Reset(); }
};

void BM_RideDriverStepOverTenSources(benchmark::State& state) {
    DriverFixture fixture(true);
    if (!fixture.ok) {
        state.SkipWithError("the driver did not drive (set CORVEL_SOURCE_DIR)");
        return;
    }
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = BenchSupport::AllocationCount();
        fixture.player.Step(kStep);
        allocations += BenchSupport::AllocationCount() - before;
        benchmark::DoNotOptimize(fixture.bike->last);
    }
    if (fixture.bike->last.tilt != -0.5f) state.SkipWithError("unexpected input");
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RideDriverStepOverTenSources);

void BM_HandWrittenDriverStep(benchmark::State& state) {
    DriverFixture fixture(false);
    if (!fixture.ok) {
        state.SkipWithError("no key items (set CORVEL_SOURCE_DIR)");
        return;
    }
    for (auto _ : state) {
        fixture.player.Step(kStep);
        std::array<float, 5> values{};
        for (IRideInputKey* source : RideInputKeyCollection::inputKeys()) {
            const RideInputKeyInfo* key = source->info();
            for (size_t i = 0; i < 5; ++i) {
                if (fixture.keys[i] == key) {
                    if (!(values[i] > 0.0f)) values[i] = source->value();
                    break;
                }
            }
        }
        BikeDynamicInput input{values[4], values[3] - values[2], values[0], values[1]};
        fixture.bike->UpdateInput(input);
        benchmark::DoNotOptimize(fixture.bike->last);
    }
    if (fixture.bike->last.tilt != -0.5f) state.SkipWithError("unexpected input");
}
BENCHMARK(BM_HandWrittenDriverStep);

// 8 racer units with bikes carrying a nitro; the perks only with `perks`.
struct PerkFixture {
    Engine::TestPlayer player;
    std::vector<std::shared_ptr<BenchRacer>> racers;
    std::vector<BikeDynamicNitro*> nitros;
    std::vector<PlayerDurability*> durabilities;
    bool ok = false;

    explicit PerkFixture(bool perks) {
        Corvel::RegisterCorvelTypes();
        player.context().resources().set_dataRoot(BenchSupport::GameDataRoot(CORVEL_BENCH_SOURCE_DIR));
        Corvel::DB::DBList::Clear();
        if (Corvel::DB::DBList::GetItems<RidePlayerPerkInfo>().empty()) return;
        Ride::PlayerList players;
        for (int32_t i = 0; i < kRacers; ++i) {
            // Built in two steps: g++ 12 warns falsely on a literal plus a string.
            std::string id = "r";
            id += std::to_string(i);
            auto racer = BenchSupport::MakeRacer(std::move(id), true);
            RideUnit& unit = BenchSupport::AddRacerUnit(racer);
            if (perks) unit.sceneNode().AddComponent<RidePlayerPerks>();
            unit.sceneNode().SetActive(true);
            unit.Init(std::make_shared<BikeData>(), nullptr);
            Engine::SceneNode& bikeNode = BenchSupport::AddBike(unit, false);
            Engine::SceneNode& nitroNode = Engine::SceneNode::Create("Nitro");
            nitroNode.transform().SetParent(&bikeNode.transform());
            nitros.push_back(&nitroNode.AddComponent<BikeDynamicNitro>());
            if (perks) durabilities.push_back(unit.GetComponent<RidePlayerPerks>()->GetPerk<PlayerDurability>());
            racers.push_back(racer);
            players.push_back(racer);
        }
        BenchRide& ride = Engine::SceneNode::Create("Ride").AddComponent<BenchRide>();
        ride.SetPlayers(players);
        ride.StartRide(-ride.waitStartTime);
        player.Frames(3, kStep);
        ok = !perks || (durabilities.front() != nullptr && durabilities.front()->durabilityPower > 0.0f);
    }
    // One contact for every other racer, as the crash handlers report them.
    void Contacts(CrashHandler::ContactData& contact) {
        for (size_t i = 0; i < racers.size(); i += 2) {
            contact.player = racers[i];
            CrashHandler::contact.Invoke(contact);
        }
        contact.player = nullptr;
    }
};

void BM_RacePerksFrame8Racers(benchmark::State& state) {
    PerkFixture fixture(true);
    if (!fixture.ok) {
        state.SkipWithError("no perk items (set CORVEL_SOURCE_DIR)");
        return;
    }
    CrashHandler::ContactData contact;
    contact.power = 1.0f;
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = BenchSupport::AllocationCount();
        fixture.Contacts(contact);
        fixture.player.Step(kStep);
        allocations += BenchSupport::AllocationCount() - before;
        benchmark::DoNotOptimize(fixture.nitros.front()->nitroAvailable);
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    CrashHandler::contact.Clear();
}
BENCHMARK(BM_RacePerksFrame8Racers);

void BM_HandWrittenPerksFrame8Racers(benchmark::State& state) {
    PerkFixture fixture(false);
    if (!fixture.ok) {
        state.SkipWithError("no perk items (set CORVEL_SOURCE_DIR)");
        return;
    }
    // The placeholder tuning: power 1000, regeneration 50 per second, cooldown 5 s.
    std::array<float, kRacers> value{};
    std::array<bool, kRacers> hasContact{};
    std::array<float, kRacers> cooldownStartedAt{};
    value.fill(1000.0f);
    cooldownStartedAt.fill(Engine::Time::realtimeSinceStartup());
    const float power = 1000.0f;
    const float regen = 50.0f;
    const float cooldown = 5.0f;
    const float ratio = 1.0f;
    const auto handler = CrashHandler::contact.Add([&](const CrashHandler::ContactData& data) {
        for (size_t i = 0; i < fixture.racers.size(); ++i) {
            if (fixture.racers[i] == data.player) {
                value[i] = std::clamp(value[i] - data.coll.impulse().magnitude() * ratio * data.power, 0.0f, power);
                hasContact[i] = true;
                break;
            }
        }
    });
    CrashHandler::ContactData contact;
    contact.power = 1.0f;
    for (auto _ : state) {
        fixture.Contacts(contact);
        fixture.player.Step(kStep);
        const float now = Engine::Time::realtimeSinceStartup();
        const float dt = Engine::Time::deltaTime();
        for (size_t i = 0; i < kRacers; ++i) {
            if (!hasContact[i]) value[i] = std::clamp(value[i] + regen * dt, 0.0f, power);
            hasContact[i] = false;
            BikeDynamicNitro* nitro = fixture.nitros[i];
            const bool ready = std::clamp((now - cooldownStartedAt[i]) / cooldown, 0.0f, 1.0f) >= 1.0f;
            if (ready && nitro->usingNitro()) cooldownStartedAt[i] = now;
            nitro->nitroAvailable = std::clamp((now - cooldownStartedAt[i]) / cooldown, 0.0f, 1.0f) >= 1.0f;
        }
        benchmark::DoNotOptimize(value.data());
        benchmark::DoNotOptimize(fixture.nitros.front()->nitroAvailable);
    }
    CrashHandler::contact.Remove(handler);
}
BENCHMARK(BM_HandWrittenPerksFrame8Racers);

}  // namespace

BENCHMARK_MAIN();
