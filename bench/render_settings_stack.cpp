/*
 * Both benchmarks build the same Stage before their timed loop, so creating settings objects is
 * not measured. One loop adds and removes each prepared layer through RenderSettingsManager; the
 * other hands the same objects straight to RenderSettingsUtils::Init. An item in either reported
 * rate is one push and pop pair.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "app/scenes/render_settings_manager.h"
#include "app/scenes/scene_render_settings.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/render/render_settings.h"
#include "utility/reflection/corvel_types.h"

// The render-settings stack: 100 pushes and pops of a winning layer over a stack of 20
// layers, beside its bare limit, applying the same winning settings directly (the pushed
// layer, then the one it covered) with no stack at all.

namespace {

constexpr int kStack = 20;
constexpr int kPushes = 100;

using Corvel::Brolt::RenderSettingsManager;
using Corvel::Brolt::RenderSettingsUtils;
using Corvel::Brolt::SceneRenderSettings;

struct Stage {
    Stage() {
        Corvel::RegisterCorvelTypes();
        // Manager state is reached through static calls and a benchmark function can run several
        // times in one process, so each Stage starts from a reset.
        RenderSettingsManager::ResetState();
        Engine::SceneNode::Create("Manager").AddComponent<RenderSettingsManager>();
        // Layer 18 gets depth 18 % 7 = 4; layer 19 gets 5 + 100 = 105, above the others' 0 to 6.
        for (int i = 0; i < kStack; ++i) {
            layers.push_back(Make(static_cast<float>(i)));
            // Depths spread and repeated, the deepest (19) pushed last.
            RenderSettingsManager::AddCustomSettings(layers.back(), i % 7 + (i == kStack - 1 ? 100 : 0));
        }
        for (int i = 0; i < kPushes; ++i) pushed.push_back(Make(100.0f + static_cast<float>(i)));
    }
    ~Stage() { RenderSettingsManager::ResetState(); }

    static Engine::Ref<SceneRenderSettings> Make(float density) {
        SceneRenderSettings& settings = SceneRenderSettings::Create();
        settings.fogDensity = density;
        return Engine::Ref<SceneRenderSettings>(&settings);
    }

    // Declared first, so it exists before the constructor body creates nodes and settings, and is
    // destroyed after both vectors of references.
    Engine::TestPlayer player;
    std::vector<Engine::Ref<SceneRenderSettings>> layers;
    std::vector<Engine::Ref<SceneRenderSettings>> pushed;
};

void BM_RenderSettingsStack100PushPop(benchmark::State& state) {
    Stage stage;
    for (auto _ : state) {
        for (const Engine::Ref<SceneRenderSettings>& layer : stage.pushed) {
            // Depth 200 exceeds the stack's highest, 105, so each push takes over from layer 19
            // and each removal, given the same depth, uncovers it again.
            RenderSettingsManager::AddCustomSettings(layer, 200);
            RenderSettingsManager::RemoveCustomSettings(layer, 200);
        }
        benchmark::DoNotOptimize(Engine::RenderSettings::fogDensity());
    }
    state.SetItemsProcessed(state.iterations() * kPushes);
}
BENCHMARK(BM_RenderSettingsStack100PushPop);

void BM_ApplyWinner100PushPop(benchmark::State& state) {
    Stage stage;
    const SceneRenderSettings& covered = *stage.layers.back();
    for (auto _ : state) {
        for (const Engine::Ref<SceneRenderSettings>& layer : stage.pushed) {
            RenderSettingsUtils::Init(*layer);
            RenderSettingsUtils::Init(covered);
        }
        benchmark::DoNotOptimize(Engine::RenderSettings::fogDensity());
    }
    state.SetItemsProcessed(state.iterations() * kPushes);
}
BENCHMARK(BM_ApplyWinner100PushPop);

}  // namespace

BENCHMARK_MAIN();
