// Loading a generated data tree through the engine's resources: 5,000 data items and
// 500 templates, each in its own file, loaded synchronously and asynchronously, against
// the limit of this design, reading the same files and parsing them with RapidJSON alone
// (the resources parse with the same library, then build the objects and set their
// fields through the registry). Each iteration starts from a fresh player, so nothing is
// cached; making and tearing down the player is outside the timing. "allocs" is the
// number of heap allocations per iteration (release builds only).
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "engine/core/behaviour.h"
#include "engine/core/component_factory.h"
#include "engine/core/test_player.h"
#include "engine/math/vector3.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/registry.h"
#include "engine/resources/data_asset.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/resources.h"

namespace {

constexpr int kItems = 5000;
constexpr int kTemplates = 500;

class BenchItem : public Engine::DataAsset {
public:
    int32_t level = 0;
    float speed = 0;
    std::string title;
    Engine::Vector3 offset;
    std::vector<int32_t> prices;
    // Item i refers to item i / 2, so item 5 leads to 2, then 1, then 0, which has no parent. The
    // index shrinks at each step, so the chain cannot loop.
    Engine::Ref<BenchItem> parent;
    bool locked = false;
};

class BenchPart : public Engine::Behaviour {
public:
    Engine::Ref<BenchPart> other;
    Engine::Ref<Engine::SceneNode> target;
    float weight = 0;
};

// Both loading benchmarks call this before touching the tree. The type names, module name and
// field names registered here must match the strings that Tree writes into its JSON, or the files
// no longer describe these classes.
void Register() {
    Engine::Reflect::RegisterEngineTypes();
    Engine::Reflect::Registry::RegisterLibrary("bench resources", [] {
        auto& module = Engine::Reflect::Registry::DefineModule("Bench");
        Engine::AssetClass<BenchItem>(module, "Bench.BenchItem")
            .Base<Engine::DataAsset>()
            .Field("level", &BenchItem::level)
            .Field("speed", &BenchItem::speed)
            .Field("title", &BenchItem::title)
            .Field("offset", &BenchItem::offset)
            .Field("prices", &BenchItem::prices)
            .Field("parent", &BenchItem::parent)
            .Field("locked", &BenchItem::locked);
        Engine::ComponentClass<BenchPart>(module, "Bench.BenchPart")
            .Base<Engine::Behaviour>()
            .Field("other", &BenchPart::other)
            .Field("target", &BenchPart::target)
            .Field("weight", &BenchPart::weight);
    });
}

// Items spread over 50 folders, 100 in each: item 123 becomes Items/Group23/Item123.
std::string ItemPath(int i) { return "Items/Group" + std::to_string(i % 50) + "/Item" + std::to_string(i); }
// Templates share the folders of the first 500 items; the suffix keeps template 7 from overwriting
// item 7's file.
std::string TemplatePath(int i) { return ItemPath(i) + "@Prefab"; }

struct Tree {
    std::filesystem::path root;
    std::vector<std::string> paths;  // items, then templates
    // Runs parallel to paths: entry n is the file on disk for resource path n, so the parsing
    // benchmark reads the same set in the same order.
    std::vector<std::filesystem::path> files;

    Tree() {
        // The process id keeps two runs at the same time out of each other's folder; whatever an
        // earlier process left under that name is removed first.
        root = std::filesystem::temp_directory_path() / ("corvel_bench_resources_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        for (int i = 0; i < kItems; ++i) {
            // Each file holds an array with one object. Item 45, for example, gets level 15, speed
            // 22.500000 and the parent path Items/Group22/Item22.
            std::string text =
                "[{\"type\": \"Bench.BenchItem,Bench\", \"name\": \"Item" + std::to_string(i) +
                "\", \"fields\": {\"level\": " + std::to_string(i % 30) + ", \"speed\": " + std::to_string(i * 0.5) +
                ", \"title\": \"Item number " + std::to_string(i) +
                "\", \"offset\": {\"x\": 1, \"y\": 2, \"z\": 3}, \"prices\": [100, 200, 300, 400]" +
                (i > 0 ? ", \"parent\": \"" + ItemPath(i / 2) + "\"" : std::string()) + ", \"locked\": true}}]";
            Add(ItemPath(i), text);
        }
        for (int i = 0; i < kTemplates; ++i) {
            // The same component text goes on the root and on its child Body, so a template has
            // three nodes in a chain and two BenchPart components, whose handles are given as node
            // paths.
            const std::string part = R"({"type": "Bench.BenchPart,Bench", "fields": {"other": {"node": "Body"}, )"
                                     R"("target": {"node": "Body/Wheel"}, "weight": 2.5}})";
            std::string text = "[{\"type\": \"Engine.SceneNode,Engine\", \"name\": \"Bike" + std::to_string(i) +
                               "\", \"components\": [" + part + "], \"children\": [{\"name\": \"Body\", " +
                               "\"localPosition\": {\"x\": 0, \"y\": 1, \"z\": 0}, \"components\": [" + part +
                               "], \"children\": [{\"name\": \"Wheel\"}]}]}]";
            Add(TemplatePath(i), text);
        }
    }
    ~Tree() { std::filesystem::remove_all(root); }

    void Add(const std::string& path, const std::string& text) {
        const std::filesystem::path file = root / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before anything loads it.
        std::ofstream(file, std::ios::binary) << text;
        paths.push_back(path);
        files.push_back(file);
    }
};

// The tree is written on the first call, which each benchmark makes ahead of its timed loop, and
// is then shared by all three. Its destructor deletes the folder at normal process exit.
Tree& SharedTree() {
    static Tree tree;
    return tree;
}

// Takes the total over the whole run; kAvgIterations divides it by the iteration count.
void Report(benchmark::State& state, int64_t allocations) {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_LoadTreeSync(benchmark::State& state) {
    Register();
    Tree& tree = SharedTree();
    int64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto player = std::make_unique<Engine::TestPlayer>();
        player->context().resources().set_dataRoot(tree.root);
        state.ResumeTiming();
        // Marked after the player exists and read again before the checks, so setup and teardown
        // stay out of the allocation count as well as the time.
        const int64_t mark = BenchSupport::AllocationCount();
        for (const std::string& path : tree.paths) {
            benchmark::DoNotOptimize(Engine::Resources::Load(path).get());
        }
        allocations += BenchSupport::AllocationCount() - mark;
        state.PauseTiming();
        // Expects 5,500 loaded resources, one per path. A parent reached through an item is itself
        // one of those paths, so it adds nothing to the total.
        if (player->context().resources().loadedCount() != tree.paths.size()) state.SkipWithError("not all loaded");
        // Destroyed by hand while the clock is stopped; left to the end of the scope, the teardown
        // would fall after ResumeTiming and be measured.
        player.reset();
        state.ResumeTiming();
    }
    Report(state, allocations);
}

void BM_LoadTreeAsync(benchmark::State& state) {
    Register();
    Tree& tree = SharedTree();
    int64_t allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto player = std::make_unique<Engine::TestPlayer>();
        player->context().resources().set_dataRoot(tree.root);
        std::vector<std::shared_ptr<Engine::ResourceRequest>> requests;
        // Reserved before timing, so growing this vector adds neither time nor allocations to the
        // result.
        requests.reserve(tree.paths.size());
        state.ResumeTiming();
        const int64_t mark = BenchSupport::AllocationCount();
        for (const std::string& path : tree.paths) {
            requests.push_back(Engine::Resources::LoadAsync(path));
        }
        // Polling two requests keeps the check cheap between frames. It does not prove that the
        // ones in between are done, so the pass after the timing looks at each request and its
        // asset.
        while (!requests.back()->isDone() || !requests.front()->isDone()) {
            player->Step();
            ++frames;
        }
        allocations += BenchSupport::AllocationCount() - mark;
        state.PauseTiming();
        for (const auto& request : requests) {
            if (!request->isDone() || !request->asset()) state.SkipWithError("not all loaded");
        }
        // The requests are released before the player they were made under, both with the clock
        // stopped.
        requests.clear();
        player.reset();
        state.ResumeTiming();
    }
    Report(state, allocations);
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}

// The limit: the same files read and parsed into RapidJSON documents, nothing built.
void BM_ParseTreeRapidJson(benchmark::State& state) {
    Tree& tree = SharedTree();
    // Nothing is paused in this benchmark, so one difference around the whole loop is enough; it
    // includes the allocations of the streams and strings.
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) {
        for (const std::filesystem::path& file : tree.files) {
            std::ifstream in(file, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            rapidjson::Document document;
            // In-situ parsing rewrites the text and leaves the document pointing into it. The text
            // is therefore read afresh for each file and declared before the document, so that it
            // is destroyed after it.
            document.ParseInsitu<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseFullPrecisionFlag>(
                text.data());
            // Size() requires an array at the root, which both kinds of generated file have.
            benchmark::DoNotOptimize(document.Size());
            benchmark::ClobberMemory();
        }
    }
    Report(state, BenchSupport::AllocationCount() - before);
}

// One iteration covers the whole tree of 5,500 files, so the three times compare directly.
BENCHMARK(BM_LoadTreeSync)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTreeAsync)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseTreeRapidJson)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
