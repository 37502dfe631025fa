#include <benchmark/benchmark.h>

#include "engine/lang/event.h"

// Raising an event with ten handlers against calling the same ten functions through a
// table of function pointers: the price of the snapshot load and of the delegate around
// each call. Both sides make ten real indirect calls (the table is hidden from the
// optimiser on every pass, so no call is devirtualised or inlined), and the functions
// are kept out of line so neither loop can fold them away.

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
        auto* handlers = kHandlers;
        benchmark::DoNotOptimize(handlers);
        for (int i = 0; i < 10; ++i) handlers[i](v);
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
