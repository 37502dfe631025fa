#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/frame_time.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/core/yield.h"

// Each figure sits beside its bare limit in the same run: the frame loop's cost per
// behaviour over a plain virtual call, a routine wait over a plain predicate call, and
// cloning over building the same tree by hand.

// The bare limits' classes have external linkage and several overriders are interleaved,
// so their calls stay real indirect calls (no devirtualisation, speculative or not), as
// the engine's are.
namespace bench_scene_bare {

struct BareBase {
    virtual ~BareBase() = default;
    virtual void Update() = 0;
};
template <int K>
struct BareTicker : BareBase {
    int64_t ticks = 0;
    void Update() override { ticks += K; }
};

// Both routine figures wait on these.
template <int K>
struct Forever : Engine::WaitInstruction {
    int64_t asked = 0;
    bool keepWaiting() override {
        asked += K;
        return true;
    }
};

}  // namespace bench_scene_bare

namespace {

constexpr int kBehaviours = 10000;
constexpr int kRoutines = 1000;

// Four behaviour classes interleaved, each with the same small Update as the limit's.
template <int K>
class Ticker : public Engine::Behaviour {
public:
    int64_t ticks = 0;

protected:
    void Update() override { ticks += K; }
};

template <int K>
void AddTicker(std::vector<std::unique_ptr<bench_scene_bare::BareBase>>* bare) {
    if (bare != nullptr) {
        bare->push_back(std::make_unique<bench_scene_bare::BareTicker<K>>());
    } else {
        Engine::SceneNode::Create().AddComponent<Ticker<K>>();
    }
}

void AddTickers(std::vector<std::unique_ptr<bench_scene_bare::BareBase>>* bare) {
    for (int i = 0; i < kBehaviours; i += 4) {
        AddTicker<1>(bare);
        AddTicker<2>(bare);
        AddTicker<3>(bare);
        AddTicker<4>(bare);
    }
}

void BM_FrameOf10000Behaviours(benchmark::State& state) {
    Engine::TestPlayer player;
    player.context().time().set_fixedDeltaTime(1000.0);  // no fixed steps: Update alone
    AddTickers(nullptr);
    player.Step();
    for (auto _ : state) {
        player.Step();
    }
    state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_FrameOf10000Behaviours);

void BM_Bare10000VirtualCalls(benchmark::State& state) {
    std::vector<std::unique_ptr<bench_scene_bare::BareBase>> objects;
    AddTickers(&objects);
    for (auto _ : state) {
        for (auto& o : objects) {
            o->Update();
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_Bare10000VirtualCalls);

// Four wait classes interleaved.
std::vector<std::shared_ptr<Engine::WaitInstruction>> MakeWaits() {
    using bench_scene_bare::Forever;
    std::vector<std::shared_ptr<Engine::WaitInstruction>> waits;
    for (int i = 0; i < kRoutines; i += 4) {
        waits.push_back(std::make_shared<Forever<1>>());
        waits.push_back(std::make_shared<Forever<2>>());
        waits.push_back(std::make_shared<Forever<3>>());
        waits.push_back(std::make_shared<Forever<4>>());
    }
    return waits;
}

Engine::Routine WaitOn(std::shared_ptr<Engine::WaitInstruction> wait) { co_yield wait; }

class Host : public Engine::Behaviour {};

void BM_FrameOf1000WaitingRoutines(benchmark::State& state) {
    Engine::TestPlayer player;
    player.context().time().set_fixedDeltaTime(1000.0);
    Host& host = Engine::SceneNode::Create().AddComponent<Host>();
    const auto waits = MakeWaits();
    for (const auto& wait : waits) {
        host.StartRoutine(WaitOn(wait));
    }
    player.Step();
    for (auto _ : state) {
        player.Step();
    }
    state.SetItemsProcessed(state.iterations() * kRoutines);
}
BENCHMARK(BM_FrameOf1000WaitingRoutines);

void BM_Bare1000PredicateCalls(benchmark::State& state) {
    const auto waits = MakeWaits();
    for (auto _ : state) {
        int waiting = 0;
        for (auto& w : waits) {
            waiting += w->keepWaiting() ? 1 : 0;
        }
        benchmark::DoNotOptimize(waiting);
    }
    state.SetItemsProcessed(state.iterations() * kRoutines);
}
BENCHMARK(BM_Bare1000PredicateCalls);

class PartA : public Engine::Behaviour {
public:
    float value = 1.0f;
};
class PartB : public Engine::Behaviour {
public:
    int count = 2;
};
class PartC : public Engine::Behaviour {
public:
    bool flag = true;
};

// 100 nodes (a root, 9 children, 10 grandchildren each), 3 components on each.
void AddParts(Engine::SceneNode& node) {
    node.AddComponent<PartA>();
    node.AddComponent<PartB>();
    node.AddComponent<PartC>();
}

Engine::SceneNode& BuildTree(bool asTemplate) {
    auto make = [&](const char* name) -> Engine::SceneNode& {
        return asTemplate ? Engine::SceneNode::CreateTemplate(name) : Engine::SceneNode::Create(name);
    };
    Engine::SceneNode& root = make("root");
    AddParts(root);
    for (int i = 0; i < 9; ++i) {
        Engine::SceneNode& child = make("child");
        child.transform().SetParent(&root.transform(), false);
        child.transform().set_localPosition(Engine::Vector3(static_cast<float>(i), 0, 0));
        AddParts(child);
        for (int j = 0; j < 10; ++j) {
            Engine::SceneNode& leaf = make("leaf");
            leaf.transform().SetParent(&child.transform(), false);
            leaf.transform().set_localPosition(Engine::Vector3(0, static_cast<float>(j), 0));
            AddParts(leaf);
        }
    }
    return root;
}

void BM_Clone100NodeTemplate(benchmark::State& state) {
    Engine::TestPlayer player;
    Engine::SceneNode& templ = BuildTree(true);
    for (auto _ : state) {
        Engine::SceneNode& clone = Engine::Object::Instantiate(templ);
        state.PauseTiming();
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&clone));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Clone100NodeTemplate);

void BM_Build100NodeTreeByHand(benchmark::State& state) {
    Engine::TestPlayer player;
    for (auto _ : state) {
        Engine::SceneNode& tree = BuildTree(false);
        state.PauseTiming();
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&tree));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Build100NodeTreeByHand);

}  // namespace

BENCHMARK_MAIN();
