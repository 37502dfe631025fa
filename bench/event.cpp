#include <benchmark/benchmark.h>

#include "engine/lang/event.h"

// Raising an event with ten handlers against calling the same ten functions directly:
// the price of the snapshot load and the indirect calls. The functions are kept out of
// line so the direct loop cannot fold them away either.

namespace {

int gSink = 0;

template <int N>
__attribute__((noinline)) void Handler(int v) {
    benchmark::DoNotOptimize(gSink += v + N);
}

void (*const kHandlers[10])(int) = {Handler<0>, Handler<1>, Handler<2>, Handler<3>, Handler<4>,
                                    Handler<5>, Handler<6>, Handler<7>, Handler<8>, Handler<9>};

void BM_DirectCalls(benchmark::State& state) {
    int v = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(++v);
        Handler<0>(v);
        Handler<1>(v);
        Handler<2>(v);
        Handler<3>(v);
        Handler<4>(v);
        Handler<5>(v);
        Handler<6>(v);
        Handler<7>(v);
        Handler<8>(v);
        Handler<9>(v);
    }
}
BENCHMARK(BM_DirectCalls);

void BM_EventRaise(benchmark::State& state) {
    Engine::Event<int> ev;
    for (auto* h : kHandlers) ev.Add(h);
    int v = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(++v);
        ev.Invoke(v);
    }
}
BENCHMARK(BM_EventRaise);

struct Receiver {
    int total = 0;
    __attribute__((noinline)) void On(int v) { benchmark::DoNotOptimize(total += v); }
};

// Handlers as (object, member) pairs, the usual subscription of a component.
void BM_EventRaiseMembers(benchmark::State& state) {
    Engine::Event<int> ev;
    Receiver receivers[10];
    for (auto& r : receivers) ev.Add(&r, &Receiver::On);
    int v = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(++v);
        ev.Invoke(v);
    }
}
BENCHMARK(BM_EventRaiseMembers);

void BM_EventRaiseEmpty(benchmark::State& state) {
    Engine::Event<int> ev;
    int v = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(++v);
        ev.Invoke(v);
    }
}
BENCHMARK(BM_EventRaiseEmpty);

}  // namespace

BENCHMARK_MAIN();
