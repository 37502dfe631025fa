// One frame of steady-state GUI effect work: framework players in PingPongGlobal on moving
// effects, game players in LoopGlobal on scaling effects, form effects in the middle of a
// long show on rotating effects, and one list sequence effect over 200 element effects.
// No pass starts or ends in the frames measured. The limit runs the same frame loop with a
// hand-written behaviour doing the same clock reads, curve evaluations and transform writes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "engine/core/behaviour.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/time.h"
#include "forms/effects/gui_effect_manager.h"
#include "forms/effects/gui_effect_player.h"
#include "forms/effects/gui_effect_transforms.h"
#include "forms/effects/gui_list_sequence_effect.h"
#include "utility/reflection/corvel_types.h"
#include "widgets/effects/gui_effect_player.h"
#include "widgets/effects/gui_small_effects.h"

namespace {

using namespace Corvel::Effects;
using Corvel::Forms::Effects::GUIFormEffect;
using Corvel::Forms::Effects::GUIListSequenceEffect;

constexpr int32_t kFramework = 500;
constexpr int32_t kGame = 500;
constexpr int32_t kForms = 200;
constexpr int32_t kListElements = 200;
constexpr float kDelta = 1.0f / 60.0f;
constexpr float kShowTime = 1000.0f;

void Report(benchmark::State& state, int64_t before) {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(BenchSupport::AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
}

Engine::SceneNode& Node() { return Engine::SceneNode::Create("Fx"); }

struct EffectsScreen {
    Engine::TestPlayer player;

    EffectsScreen() {
        Corvel::RegisterCorvelTypes();
        Corvel::Brolt::RegisterGameEffectTypes();
        for (int32_t i = 0; i < kFramework; ++i) {
            Engine::SceneNode& node = Node();
            auto& moving = node.AddComponent<GUIEffectMoving>();
            moving._defaultTime = 1.0f + 0.001f * static_cast<float>(i);
            moving._endLocalPosition = {1, 2, 3};
            auto& fx = node.AddComponent<GUIEffectPlayer>();
            fx._playMode = GUIEffectPlayer::PlayMode::PingPongGlobal;
            fx.PlayEffect();
        }
        for (int32_t i = 0; i < kGame; ++i) {
            Engine::SceneNode& node = Node();
            node.AddComponent<GUIEffectScaling>()._defaultTime = 2.0f;
            auto& fx = node.AddComponent<Corvel::Brolt::GUIEffectPlayer>();
            fx.playMode = Corvel::Brolt::GUIEffectPlayer::PlayMode::LoopGlobal;
            fx.PlayEffect();
        }
        for (int32_t i = 0; i < kForms; ++i) {
            Engine::SceneNode& node = Node();
            node.AddComponent<GUIEffectRotating>()._endLocalAngles = {0, 90, 0};
            auto& form = node.AddComponent<GUIFormEffect>();
            form._showTime = kShowTime;
            form.Show();
        }
        // The list sequence drives its elements' effects directly (its lists' forms would
        // only add the list machinery, which no frame of steady state touches).
        Engine::SceneNode& listNode = Node();
        auto& sequence = listNode.AddComponent<GUIListSequenceEffect>();
        sequence.set_normalizedTime(0.0f);  // initialises over no list
        for (int32_t i = 0; i < kListElements; ++i) {
            auto& element = Node().AddComponent<GUIEffectMoving>();
            element._endLocalPosition = {0, 1, 0};
            sequence._elements.push_back({&element, &element});
        }
        sequence._lengthMS = 200 + 2 * (kListElements - 1);
        sequence._elementEffectDelay = 0.002f;
        auto& driver = listNode.AddComponent<GUIFormEffect>();
        driver._showTime = kShowTime;
        driver.Show();
        player.Frames(3, kDelta);
    }
};

// The same work by hand: one behaviour reading the clock and posing every node.
class HandDriver : public Engine::Behaviour {
public:
    struct Timed {
        Engine::Transform* transform;
        float length;
    };
    std::vector<Timed> moving;
    std::vector<Engine::Transform*> scaling;
    std::vector<Engine::Transform*> rotating;
    std::vector<Engine::Transform*> elements;
    Engine::AnimationCurve curve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    float start = 0.0f;

protected:
    void Update() override {
        // One clock read per posed effect, as each player and manager reads its own.
        for (const Timed& m : moving) {
            const float now = Engine::Time::unscaledTime();
            const float period = 2.0f * m.length;
            const float u = std::clamp(now - std::floor(now / period) * period, 0.0f, period);
            const float t = curve.Evaluate(1.0f - std::fabs(u - m.length) / m.length);
            m.transform->set_localPosition(Engine::Vector3(1, 2, 3) * t);
        }
        for (Engine::Transform* s : scaling) {
            const float now = Engine::Time::unscaledTime();
            const float t = curve.Evaluate(std::clamp(now - std::floor(now / 2.0f) * 2.0f, 0.0f, 2.0f) / 2.0f);
            s->set_localScale(Engine::Vector3::one * t);
        }
        for (Engine::Transform* r : rotating) {
            const float p = std::clamp((Engine::Time::unscaledTime() - start) / kShowTime, 0.0f, 1.0f);
            r->set_localEulerAngles(Engine::Vector3(0, 90, 0) * curve.Evaluate(p));
        }
        const float p = std::clamp((Engine::Time::unscaledTime() - start) / kShowTime, 0.0f, 1.0f);
        const int64_t elapsed =
            static_cast<int64_t>(std::floor(static_cast<double>(p) * (200 + 2 * (kListElements - 1))));
        for (size_t i = 0; i < elements.size(); ++i) {
            const float t = std::clamp(static_cast<float>(elapsed - static_cast<int64_t>(i) * 2) / 200.0f, 0.0f, 1.0f);
            elements[i]->set_localPosition(Engine::Vector3(0, 1, 0) * curve.Evaluate(t));
        }
    }
};

struct HandScreen {
    Engine::TestPlayer player;
    HandDriver* driver = nullptr;

    HandScreen() {
        Corvel::RegisterCorvelTypes();
        driver = &Node().AddComponent<HandDriver>();
        for (int32_t i = 0; i < kFramework; ++i) {
            driver->moving.push_back({&Node().transform(), 1.0f + 0.001f * static_cast<float>(i)});
        }
        for (int32_t i = 0; i < kGame; ++i) driver->scaling.push_back(&Node().transform());
        for (int32_t i = 0; i < kForms; ++i) driver->rotating.push_back(&Node().transform());
        for (int32_t i = 0; i < kListElements; ++i) driver->elements.push_back(&Node().transform());
        driver->start = Engine::Time::unscaledTime();
        player.Frames(3, kDelta);
    }
};

void BM_EffectsFrame(benchmark::State& state) {
    EffectsScreen screen;
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) screen.player.Step(kDelta);
    Report(state, before);
}
BENCHMARK(BM_EffectsFrame);

void BM_HandEffectsFrame(benchmark::State& state) {
    HandScreen screen;
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) screen.player.Step(kDelta);
    Report(state, before);
}
BENCHMARK(BM_HandEffectsFrame);

// The allocations of one pass start (the routine's frame), stopped again at once.
void BM_PassStart(benchmark::State& state) {
    Engine::TestPlayer player;
    Corvel::RegisterCorvelTypes();
    Engine::SceneNode& node = Node();
    node.AddComponent<GUIEffectMoving>()._defaultTime = 10.0f;
    auto& fx = node.AddComponent<GUIEffectPlayer>();
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) {
        fx.PlayEffect();
        fx.StopEffect();
    }
    Report(state, before);
}
BENCHMARK(BM_PassStart);

}  // namespace

BENCHMARK_MAIN();
