// Assembling a bike from cached part templates: BikeConstructor::Reconstruct of the
// eight-part fixture bike of the game's data, beside its bare limit, which clones the same
// templates and moves their model nodes onto the same points by hand (the points looked up
// once, before timing). Both take the previous build's models and the clones' remains out of
// the bike and destroy them; the frame that carries the destruction out runs untimed.
// "allocs" is the number of heap allocations per build.
//
// Two looks: every part in the style FixtureRed, which has its own material, or in
// FixturePlain, which has none, so each model first asks for the style's missing "Material"
// sub-asset and then loads its own material (a miss is looked for on disk every time).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "app/db/db_resources.h"
#include "bench/support/allocation_counter.h"
#include "bike/assembly/bike_constructor.h"
#include "bike/assembly/bike_part_model.h"
#include "bike/bike_data.h"
#include "bike/bike_items.h"
#include "engine/core/scene_cloner.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/resources.h"
#include "utility/reflection/corvel_types.h"

namespace {

using namespace Corvel::Brolt;

constexpr const char* kParts[] = {"Frame", "Engine", "Fork", "Swingarm", "FrontWheel", "RearWheel", "Exhaust", "Seat"};

std::filesystem::path DataRoot() {
    // __FILE__ may be relative to the build folder (the compiler cache rewrites paths).
    const char* source = std::getenv("CORVEL_SOURCE_DIR");
    return std::filesystem::path(source != nullptr ? source : CORVEL_BENCH_SOURCE_DIR) / "data";
}

// The game's data, the fixture bike in the scene and its eight parts.
struct Fixture {
    Engine::TestPlayer player;
    BikeData bike;
    BikeConstructor* constructor = nullptr;

    bool Open(benchmark::State& state, const char* style = "FixtureRed") {
        Corvel::RegisterCorvelTypes();
        player.context().resources().set_dataRoot(DataRoot());
        Corvel::DB::DBList::Clear();
        const Engine::Ref<Engine::SceneNode> source =
            Engine::Resources::Load<Engine::SceneNode>("DB/Bikes/Fixture/Bike");
        if (!source) {
            state.SkipWithError("no fixture bike in the data (set CORVEL_SOURCE_DIR)");
            return false;
        }
        constructor = Engine::Object::Instantiate(*source).GetComponent<BikeConstructor>();
        for (const char* type : kParts) {
            auto part = std::make_shared<BikePartData>();
            const std::string name = std::string("Fixture") + type;
            part->partType = Corvel::DB::DBList::GetItem<BikePartType>(name, true);
            part->partInfo = Corvel::DB::DBList::GetItem<BikePartInfo>(name + "Model", true);
            part->styleInfo = Corvel::DB::DBList::GetItem<BikePartStyleInfo>(style, true);
            part->styleColors = {Engine::Color{1, 0, 0, 1}, Engine::Color{0, 1, 0, 1}};
            bike.parts.push_back(std::move(part));
        }
        // Warms the caches: the templates, the materials and the textures are loaded once.
        constructor->Reconstruct(bike);
        player.Step();
        if (constructor->models().size() != 8) {
            state.SkipWithError("the fixture bike did not assemble");
            return false;
        }
        return true;
    }
};

void Reconstruct(benchmark::State& state, const char* style) {
    Fixture fixture;
    if (!fixture.Open(state, style)) return;
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = BenchSupport::AllocationCount();
        fixture.constructor->Reconstruct(fixture.bike);
        allocations += BenchSupport::AllocationCount() - before;
        benchmark::DoNotOptimize(fixture.constructor->models().data());
        state.PauseTiming();
        fixture.player.Step();
        state.ResumeTiming();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
void BM_ReconstructEightPartBike_OwnMaterials(benchmark::State& state) { Reconstruct(state, "FixtureRed"); }
BENCHMARK(BM_ReconstructEightPartBike_OwnMaterials);

void BM_ReconstructEightPartBike_ModelMaterials(benchmark::State& state) { Reconstruct(state, "FixturePlain"); }
BENCHMARK(BM_ReconstructEightPartBike_ModelMaterials);

void BM_CloneAndReparentByHand(benchmark::State& state) {
    Fixture fixture;
    if (!fixture.Open(state)) return;
    Engine::Transform& bike = fixture.constructor->transform();
    // The templates from the cache and, per model of each, the point it hangs from.
    struct Template {
        Engine::Ref<Engine::SceneNode> node;
        std::vector<Engine::Transform*> points;
    };
    std::vector<Template> templates;
    for (const auto& part : fixture.bike.parts) {
        Template entry{Corvel::DB::DBUtils::LoadTemplate(part->partInfo.get()), {}};
        for (const BikePartModel* model : entry.node->GetComponentsInChildren<BikePartModel>(false)) {
            const Engine::Ref<Engine::Transform>* point = fixture.constructor->points().Find(model->path);
            entry.points.push_back(point != nullptr ? point->get() : &bike);
        }
        templates.push_back(std::move(entry));
    }
    fixture.constructor->Reconstruct(BikeData());
    fixture.player.Step();
    std::vector<Engine::Ref<BikePartModel>> built;
    std::vector<BikePartModel*> found;
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = BenchSupport::AllocationCount();
        for (const auto& model : built) {
            model->transform().SetParent(nullptr, true);
            Engine::Object::Destroy(Engine::Ref<Engine::Object>(&model->sceneNode()));
        }
        built.clear();
        for (const Template& entry : templates) {
            Engine::SceneNode& clone = Engine::Object::Instantiate(*entry.node, &bike, false);
            clone.GetComponentsInChildren<BikePartModel>(false, found);
            for (size_t i = 0; i < found.size(); ++i) {
                BikePartModel& model = *found[i];
                Engine::Transform& node = model.transform();
                node.SetParent(entry.points[i], false);
                node.set_localPosition(model.position);
                node.set_localEulerAngles(model.angles);
                node.set_localScale(model.scale);
                built.emplace_back(&model);
            }
            clone.transform().SetParent(nullptr, true);
            Engine::Object::Destroy(Engine::Ref<Engine::Object>(&clone));
        }
        allocations += BenchSupport::AllocationCount() - before;
        benchmark::DoNotOptimize(built.data());
        state.PauseTiming();
        fixture.player.Step();
        state.ResumeTiming();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CloneAndReparentByHand);

}  // namespace

BENCHMARK_MAIN();
