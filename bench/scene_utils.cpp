#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/player_context.h"
#include "engine/core/scene.h"
#include "engine/core/scene_node.h"
#include "engine/core/scene_registry.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "utility/scene/scene_utils.h"

// A walk of FindSceneComponents over 10,000 nodes (100 roots of 99 children each, a
// component on every tenth node) against the bare engine search over the same roots
// into one reused list, so one run gives the price of the lazy sequence and of the
// liveness checks it makes per item.

namespace {

struct Marker : Engine::Behaviour {};

constexpr int kRoots = 100;
constexpr int kChildrenPerRoot = 99;

void BuildScene() {
    int index = 0;
    for (int r = 0; r < kRoots; ++r) {
        Engine::SceneNode& root = Engine::SceneNode::Create("Root");
        if (index++ % 10 == 0) root.AddComponent<Marker>();
        for (int c = 0; c < kChildrenPerRoot; ++c) {
            Engine::SceneNode& child = Engine::SceneNode::Create("Child");
            child.transform().SetParent(&root.transform());
            if (index++ % 10 == 0) child.AddComponent<Marker>();
        }
    }
}

void BM_BareEngineSearch(benchmark::State& state) {
    Engine::TestPlayer player;
    BuildScene();
    std::vector<Engine::SceneNode*> roots;
    std::vector<Marker*> found;
    for (auto _ : state) {
        int count = 0;
        for (const Engine::Scene& scene : player.context().scenes().loadedScenes()) {
            scene.GetRootNodes(roots);
            for (Engine::SceneNode* root : roots) {
                root->GetComponentsInChildren<Marker>(true, found);
                for (Marker* marker : found) benchmark::DoNotOptimize(marker);
                count += static_cast<int>(found.size());
            }
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * kRoots * (kChildrenPerRoot + 1));
}
BENCHMARK(BM_BareEngineSearch);

void BM_FindSceneComponents(benchmark::State& state) {
    Engine::TestPlayer player;
    BuildScene();
    const auto components = Corvel::SceneManagement::SceneUtils::FindSceneComponents<Marker>();
    for (auto _ : state) {
        int count = 0;
        for (Marker* marker : components) {
            benchmark::DoNotOptimize(marker);
            ++count;
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * kRoots * (kChildrenPerRoot + 1));
}
BENCHMARK(BM_FindSceneComponents);

}  // namespace

BENCHMARK_MAIN();
