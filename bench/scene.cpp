#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/component_factory.h"
#include "engine/core/frame_time.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/core/yield.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/registry.h"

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

// Registered components with stored fields of the usual kinds: numbers and a text, a
// handle to the node's parent (inside the tree, so a clone remaps it), a handle to a
// sibling component, a list of handles to the children's components.
class PartA : public Engine::Behaviour {
public:
    float value = 1.0f;
    std::string label;
    Engine::Ref<Engine::Transform> anchor;
};
class PartB : public Engine::Behaviour {
public:
    int32_t count = 2;
    Engine::Ref<PartA> part;
};
class PartC : public Engine::Behaviour {
public:
    bool flag = true;
    std::vector<Engine::Ref<Engine::Component>> watched;
};

void RegisterParts() {
    Engine::Reflect::RegisterEngineTypes();
    Engine::Reflect::Registry::RegisterLibrary("scene bench", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("Bench");
        Engine::ComponentClass<PartA>(module, "Bench.PartA")
            .Base<Engine::Behaviour>()
            .Field("value", &PartA::value)
            .Field("label", &PartA::label)
            .Field("anchor", &PartA::anchor);
        Engine::ComponentClass<PartB>(module, "Bench.PartB")
            .Base<Engine::Behaviour>()
            .Field("count", &PartB::count)
            .Field("part", &PartB::part);
        Engine::ComponentClass<PartC>(module, "Bench.PartC")
            .Base<Engine::Behaviour>()
            .Field("flag", &PartC::flag)
            .Field("watched", &PartC::watched);
    });
}

// 100 nodes (a root, 9 children, 10 grandchildren each), 3 components on each, every
// field set (the by-hand side sets what a clone copies).
PartC& AddParts(Engine::SceneNode& node, int index) {
    PartA& a = node.AddComponent<PartA>();
    a.value = static_cast<float>(index);
    a.label = "part";
    a.anchor = Engine::Ref<Engine::Transform>(node.transform().parent());
    PartB& b = node.AddComponent<PartB>();
    b.count = index;
    b.part = Engine::Ref<PartA>(&a);
    PartC& c = node.AddComponent<PartC>();
    c.flag = index % 2 == 0;
    if (Engine::Transform* parent = node.transform().parent()) {
        parent->sceneNode().GetComponent<PartC>()->watched.emplace_back(&a);
    }
    return c;
}

Engine::SceneNode& BuildTree(bool asTemplate) {
    auto make = [&](const char* name) -> Engine::SceneNode& {
        return asTemplate ? Engine::SceneNode::CreateTemplate(name) : Engine::SceneNode::Create(name);
    };
    Engine::SceneNode& root = make("root");
    AddParts(root, 0);
    for (int i = 0; i < 9; ++i) {
        Engine::SceneNode& child = make("child");
        child.transform().SetParent(&root.transform(), false);
        child.transform().set_localPosition(Engine::Vector3(static_cast<float>(i), 0, 0));
        AddParts(child, i);
        for (int j = 0; j < 10; ++j) {
            Engine::SceneNode& leaf = make("leaf");
            leaf.transform().SetParent(&child.transform(), false);
            leaf.transform().set_localPosition(Engine::Vector3(0, static_cast<float>(j), 0));
            AddParts(leaf, j);
        }
    }
    return root;
}

void BM_Clone100NodeTemplate(benchmark::State& state) {
    RegisterParts();
    Engine::TestPlayer player;
    Engine::SceneNode& templ = BuildTree(true);
    {
        // The pair times real copying: fields copied, handles remapped into the copy.
        Engine::SceneNode& probe = Engine::Object::Instantiate(templ);
        const Engine::SceneNode& leaf = probe.transform().GetChild(8).GetChild(9).sceneNode();
        const PartB& b = *leaf.GetComponent<PartB>();
        const PartA& a = *leaf.GetComponent<PartA>();
        if (b.count != 9 || b.part.get() != &a || a.anchor.get() != leaf.transform().parent() ||
            probe.GetComponent<PartC>()->watched.size() != 9) {
            state.SkipWithError("the clone did not copy the registered fields");
            return;
        }
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&probe));
    }
    for (auto _ : state) {
        Engine::SceneNode& clone = Engine::Object::Instantiate(templ);
        benchmark::DoNotOptimize(clone.GetComponent<PartB>()->part.get());
        state.PauseTiming();
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&clone));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Clone100NodeTemplate);

void BM_Build100NodeTreeByHand(benchmark::State& state) {
    RegisterParts();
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
