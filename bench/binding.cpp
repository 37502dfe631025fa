#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "binding/binding_registration.h"
#include "binding/data_receiver_link_property.h"
#include "binding/data_source.h"
#include "binding/delegates/property_delegate.h"
#include "engine/core/behaviour.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/reflect/registry.h"

// One binding pass: a source marks itself changed and 1,000 links, each on its own node,
// read the source's property and write it into a component's property. Measured with a
// property of the requested type (direct accessors) and with an int read as float
// (converted accessors), against a hand-written loop doing the same reads and writes
// through the same out-of-line accessors. The accessors are opaque to the optimiser
// (noipa), so the loop cannot hoist the read or learn what the write touches; before
// timing, a pass must be seen writing every view. Every benchmark reports its heap
// allocations per pass ("allocs"), counted by the replaced global operator new.

namespace {

constexpr int kReceivers = 1000;

class Model : public Corvel::Binding::DataSource {
public:
    [[gnu::noipa]] float level() const { return level_; }
    [[gnu::noipa]] void set_level(float value) { level_ = value; }
    [[gnu::noipa]] int32_t score() const { return score_; }
    [[gnu::noipa]] void set_score(int32_t value) { score_ = value; }

private:
    float level_ = 0.5f;
    int32_t score_ = 3;
};

class View : public Engine::Behaviour {
public:
    [[gnu::noipa]] float value() const { return value_; }
    [[gnu::noipa]] void set_value(float value) { value_ = value; }

private:
    float value_ = 0.0f;
};

void RegisterBenchTypes() {
    Corvel::Binding::RegisterBindingTypes();
    Engine::Reflect::Registry::RegisterLibrary("binding bench", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("BindingBench");
        Engine::ComponentClass<Model>(module, "BindingBench.Model")
            .Base<Corvel::Binding::DataSource>()
            .Property("level", &Model::level, &Model::set_level)
            .Property("score", &Model::score, &Model::set_score);
        Engine::ComponentClass<View>(module, "BindingBench.View")
            .Base<Engine::Behaviour>()
            .Property("value", &View::value, &View::set_value);
    });
}

struct Screen {
    Engine::TestPlayer player;
    Model* model = nullptr;
    std::vector<View*> views;

    // Links read `property` of the model. The hand-written loops run over a screen with the
    // same links (never passed), so that both sides touch the same views laid out alike.
    explicit Screen(const char* property) {
        RegisterBenchTypes();
        Engine::SceneNode& root = Engine::SceneNode::Create("Screen");
        model = &root.AddComponent<Model>();
        for (int i = 0; i < kReceivers; ++i) {
            Engine::SceneNode& node = Engine::SceneNode::Create("Item");
            node.SetActive(false);
            node.transform().SetParent(&root.transform());
            View& view = node.AddComponent<View>();
            views.push_back(&view);
            auto& link = node.AddComponent<Corvel::Binding::DataReceiverLinkFloat>();
            link._sourceProperty = Corvel::Delegates::PropertyDelegate::Create(Engine::Ref<Model>(model), property);
            link._targetProperty = Corvel::Delegates::PropertyDelegate::Create(Engine::Ref<View>(&view), "value");
            node.SetActive(true);
        }
    }
};

// A pass that skipped receivers would look fast: before timing, one pass must write every
// view with a fresh value, or the benchmark stops.
void CheckEveryViewIsWritten(Screen& screen, float expected) {
    screen.model->MarkAsChanged();
    for (const View* view : screen.views) {
        if (view->value() != expected) {
            std::fprintf(stderr, "binding bench: a pass left a view at %g instead of %g\n",
                         static_cast<double>(view->value()), static_cast<double>(expected));
            std::abort();
        }
    }
}

void ReportAllocations(benchmark::State& state, int64_t before) {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(BenchSupport::AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kReceivers);
}

void BM_BindingPassDirect(benchmark::State& state) {
    Screen screen("level");
    screen.model->set_level(0.75f);
    CheckEveryViewIsWritten(screen, 0.75f);
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) screen.model->MarkAsChanged();
    ReportAllocations(state, before);
    benchmark::DoNotOptimize(screen.views.back()->value());
}
BENCHMARK(BM_BindingPassDirect);

void BM_HandWrittenDirect(benchmark::State& state) {
    Screen screen("level");
    Model& model = *screen.model;
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) {
        for (View* view : screen.views) view->set_value(model.level());
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_HandWrittenDirect);

void BM_BindingPassConverted(benchmark::State& state) {
    Screen screen("score");
    screen.model->set_score(7);
    CheckEveryViewIsWritten(screen, 7.0f);
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) screen.model->MarkAsChanged();
    ReportAllocations(state, before);
    benchmark::DoNotOptimize(screen.views.back()->value());
}
BENCHMARK(BM_BindingPassConverted);

void BM_HandWrittenConverted(benchmark::State& state) {
    Screen screen("score");
    Model& model = *screen.model;
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) {
        for (View* view : screen.views) view->set_value(static_cast<float>(model.score()));
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_HandWrittenConverted);

}  // namespace

BENCHMARK_MAIN();
