// One frame with one physics step of the wheel effects and the mud tint of 8 racers: the
// placeholder racer units with the race bike of the eight fixture parts and the placeholder
// rider, resting on a ground of the race scene's listed material, each wheel with its wheel
// effect (16, the race scene's spray sets of the game data) and each unit with its mud add-on
// (both wheels', the bike's and the rider's routines; every bike model is a mud model, and the
// rider wears the suit's mud material). The bare limit is the same scene without the wheel
// effects and the mud add-ons, with the same spray sets under the wheels: a hand-written loop
// turns the spray roots, reads each wheel's ground material from the ground it is known to
// touch, keeps its set enabled, shapes the strength with the curve and writes the same
// material properties. "allocs" is the number of heap allocations per frame.
#include <benchmark/benchmark.h>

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
#include "bike/dynamics/i_bike_dynamic.h"
#include "bike/dynamics/i_bike_wheel.h"
#include "bike/effects/bike_brolt.h"
#include "bike/effects/wheel_brolt.h"
#include "bike/rider/rider.h"
#include "bike/rider/rider_brolt.h"
#include "bike/rider/rider_data.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/math/animation_curve.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/resources.h"
#include "race/bike_wheel_fx.h"
#include "race/effects/ride_scene_fx.h"
#include "race/effects/ride_unit_brolt.h"
#include "race/ride.h"
#include "race/ride_info.h"
#include "race/ride_unit.h"
#include "race/track/ride_scene_info.h"
#include "utility/reflection/corvel_types.h"

namespace {

using namespace Corvel::Brolt;
using BenchSupport::BenchRacer;
using BenchSupport::BenchRide;
using Engine::Vector3;

constexpr int32_t kRacers = 8;
constexpr float kStep = 0.02f;
constexpr const char* kParts[] = {"Frame", "Engine", "Fork", "Swingarm", "FrontWheel", "RearWheel", "Exhaust", "Seat"};

// What the hand-written loop keeps of one racer.
struct HandRacer {
    Engine::Transform* roots[2] = {nullptr, nullptr};
    WheelBrolt* sets[2] = {nullptr, nullptr};
    std::vector<Engine::Material*> materials;  // the bike's mud models' and the rider's mud material
};

struct Fixture {
    Engine::TestPlayer player;
    bool components;
    BenchRide* ride = nullptr;
    RideSceneFX* module = nullptr;
    Engine::Ref<RideFXData> data;
    Engine::Renderer* groundRenderer = nullptr;
    std::vector<std::shared_ptr<BenchRacer>> racers;
    std::vector<RideUnit*> units;
    std::vector<HandRacer> hand;
    // The mud add-on's settings, as in the racer unit's data.
    Engine::AnimationCurve curve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    float startAlpha = 0.0f, endAlpha = 1.0f, current = 0.5f, target = 1.0f;
    Engine::Color colour;
    std::string property = "_Mud";

    bool Open(benchmark::State& state, bool withComponents) {
        components = withComponents;
        Corvel::RegisterCorvelTypes();
        player.context().resources().set_dataRoot(BenchSupport::GameDataRoot(CORVEL_BENCH_SOURCE_DIR));
        Corvel::DB::DBList::Clear();
        const auto unitInfo = Corvel::DB::DBList::GetItem<RideUnitInfo>("RacerUnit");
        const Engine::Ref<RideUnit> source =
            unitInfo ? Corvel::DB::DBUtils::LoadTemplate<RideUnit>(unitInfo.get()) : Engine::Ref<RideUnit>();
        const auto scene = Corvel::DB::DBList::GetItem<RideSceneInfo>("TestRace");
        data = scene ? Corvel::DB::DBUtils::Load<RideFXData>(scene.get(), "FX") : Engine::Ref<RideFXData>();
        if (!source || !data || data->wheelsBroltData.empty() || data->wheelsBroltData[0].materials.empty()) {
            state.SkipWithError("no placeholder racer unit or race scene effects in the data (set CORVEL_SOURCE_DIR)");
            return false;
        }
        colour = data->unitBroltColor;
        const RideFXData::MaterialData& entry = data->wheelsBroltData[0];
        Engine::SceneNode& ground = Engine::SceneNode::Create("Ground");
        ground.transform().set_position(Vector3(0, -0.5f, 0));
        ground.AddComponent<Engine::BoxCollider>().set_size(Vector3(200, 1, 200));
        groundRenderer = &ground.AddComponent<Engine::MeshRenderer>();
        groundRenderer->set_sharedMaterial(entry.materials[0]);

        ride = &Engine::SceneNode::Create("Ride").AddComponent<BenchRide>();
        if (components) {
            Engine::SceneNode& node = Engine::SceneNode::Create("SceneFX");
            node.transform().SetParent(&ride->transform(), false);
            module = &node.AddComponent<RideSceneFX>();
            module->Load(data);
        }
        auto bike = std::make_shared<BikeData>();
        for (const char* type : kParts) {
            auto part = std::make_shared<BikePartData>();
            const std::string name = std::string("Fixture") + type;
            part->partType = Corvel::DB::DBList::GetItem<BikePartType>(name, true);
            part->partInfo = Corvel::DB::DBList::GetItem<BikePartInfo>(name + "Model", true);
            part->styleInfo = Corvel::DB::DBList::GetItem<BikePartStyleInfo>("FixtureRed", true);
            bike->parts.push_back(std::move(part));
        }
        const auto look =
            std::make_shared<RiderData>(Corvel::DB::DBList::GetItem<RiderSuitInfo>("PlaceholderSuit"),
                                        Corvel::DB::DBList::GetItem<RiderSuitStyleInfo>("PlaceholderStyle"));
        Ride::PlayerList players;
        for (int32_t i = 0; i < kRacers; ++i)
            players.push_back(BenchSupport::MakeRacer("r" + std::to_string(i), i == 0));
        ride->SetPlayers(players);
        for (int32_t i = 0; i < kRacers; ++i) {
            auto racer = std::static_pointer_cast<BenchRacer>(players[static_cast<size_t>(i)]);
            RideUnit& unit = Engine::Object::Instantiate(*source);
            if (!components) {
                if (auto* mud = unit.GetComponent<RideUnitBrolt>()) {
                    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(mud));
                }
            }
            unit.set_ridePlayer(racer);
            racer->set_unit(&unit);
            unit.Init(bike, look);
            unit.RecreateUnit();
            BikeConstructor* built = unit.bike();
            Rider* rider = unit.rider();
            if (built == nullptr || built->models().size() != 8 || rider == nullptr) {
                state.SkipWithError("the racer unit did not build");
                return false;
            }
            built->transform().set_position(Vector3(static_cast<float>(i) * 4.0f, 0.6f, 0));
            // Every model is a mud model, shown; the rider wears the suit's mud material.
            auto& bikeMud = built->sceneNode().AddComponent<BikeBrolt>();
            bikeMud.modelsKey = "";
            bikeMud.broltEnabledDefault = true;
            built->reconstructed.Invoke();
            rider->sceneNode().AddComponent<RiderBrolt>().broltEnabledDefault = true;
            rider->reconstructed.Invoke();
            Ride::playerBikeCreated.Invoke(racer);
            Ride::playerRespawn.Invoke(racer);
            if (!components) Hand(unit, entry);
            racers.push_back(racer);
            units.push_back(&unit);
        }
        for (int32_t i = 0; i < 25; ++i) Frame();  // the bikes settle, the wheels touch the ground
        return true;
    }

    // The hand-written loop's scene: the same spray sets bound to the wheels, and the materials
    // the mud add-on writes.
    void Hand(RideUnit& unit, const RideFXData::MaterialData& entry) {
        HandRacer racer;
        const IBikeDynamic* dynamic = unit.bike()->sceneNode().GetComponentInChildren<IBikeDynamic>(true);
        IBikeWheel* wheels[2] = {dynamic->frontWheel(), dynamic->rearWheel()};
        for (int32_t w = 0; w < 2; ++w) {
            Engine::SceneNode& wheel = wheels[w]->sceneNode();
            Engine::SceneNode& root = Engine::SceneNode::Create("Brolt");
            root.transform().SetParent(&wheel.transform(), false);
            racer.roots[w] = &root.transform();
            Engine::SceneNode& clone =
                Engine::Object::Instantiate(*(w == 0 ? entry.frontWheelBrolt : entry.rearWheelBrolt));
            clone.transform().SetParent(&root.transform(), false);
            racer.sets[w] = clone.GetComponent<WheelBrolt>();
            racer.sets[w]->SetWheel(wheels[w], wheel.GetComponent<Engine::Rigidbody>());
        }
        for (const Engine::Ref<BikePartModel>& model :
             unit.bike()->sceneNode().GetComponent<BikeBrolt>()->broltModels()) {
            if (Engine::Renderer* renderer = model->modelRenderer().get())
                racer.materials.push_back(renderer->material().get());
        }
        if (const RiderBrolt* mud = unit.rider()->sceneNode().GetComponent<RiderBrolt>()) {
            if (Engine::Material* material = mud->material().get()) racer.materials.push_back(material);
        }
        hand.push_back(std::move(racer));
    }

    void Frame() {
        player.Step(kStep);
        if (!components) ByHand();
    }

    // What the wheel effects and the mud add-ons do in one frame, written out.
    void ByHand() {
        const Engine::Material* listed = data->wheelsBroltData[0].materials[0].get();
        for (HandRacer& racer : hand) {
            float alpha = 0.0f;
            for (int32_t w = 0; w < 2; ++w) {
                racer.roots[w]->set_eulerAngles({-10.0f, 180.0f, 0.0f});
                const bool onListed = groundRenderer->sharedMaterial().get() == listed;
                if (racer.sets[w]->_broltEnabled != onListed) racer.sets[w]->ChangeEnable(onListed);
                const float level = Engine::Mathf::Clamp01(Engine::Mathf::Clamp(current, 0.0f, target) / target);
                alpha = startAlpha + (endAlpha - startAlpha) * Engine::Mathf::Clamp01(curve.Evaluate(level));
            }
            for (Engine::Material* material : racer.materials) {
                material->SetFloat(property, alpha);
                if (material->HasProperty("_Color")) material->SetColor("_Color", colour);
            }
        }
    }
};

void Run(benchmark::State& state, bool components) {
    Fixture fixture;
    if (!fixture.Open(state, components)) return;
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = BenchSupport::AllocationCount();
        fixture.Frame();
        allocations += BenchSupport::AllocationCount() - before;
    }
    if (components) {
        const BikeWheelFX* wheel = fixture.units[0]->bike()->sceneNode().GetComponentInChildren<BikeWheelFX>(true);
        if (wheel == nullptr || !wheel->activeBrolt) state.SkipWithError("no spray set enabled");
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_WheelEffectsAndMudFrame8Racers(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_WheelEffectsAndMudFrame8Racers);

void BM_HandWrittenWheelEffectsFrame8Racers(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_HandWrittenWheelEffectsFrame8Racers);

}  // namespace

BENCHMARK_MAIN();
