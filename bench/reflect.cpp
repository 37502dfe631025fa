#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "engine/lang/any.h"
#include "engine/lang/shared_object.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/instance.h"
#include "engine/reflect/method_info.h"
#include "engine/reflect/property_info.h"
#include "engine/reflect/registry.h"

// The data binding reads bound properties every frame: it resolves a property once and
// then calls through a cached accessor. These compare that path (and the untyped one
// through Any) with calling the accessors directly, in one binary so one run gives the ratios.

namespace {

class Source : public Engine::SharedObject {
public:
    // Out of line, as a bound property's accessors are in another translation unit.
    [[gnu::noinline]] float value() const { return value_; }
    [[gnu::noinline]] void set_value(float value) { value_ = value; }
    // Not specialised on its constant argument either: the direct call stays a real call.
    [[gnu::noipa]] int32_t Scale(int32_t a, int32_t b) { return a * b + static_cast<int32_t>(value_); }

private:
    float value_ = 1.0f;
};

void RegisterBenchTypes() {
    Engine::Reflect::RegisterEngineTypes();
    Engine::Reflect::Registry::RegisterLibrary("bench", [] {
        Engine::Reflect::Registry::DefineModule("Bench")
            .Class<Source>("Bench.Source")
            .Property("value", &Source::value, &Source::set_value)
            .Method("Scale", &Source::Scale);
    });
}

struct Bound {
    std::shared_ptr<Source> source = std::make_shared<Source>();
    Engine::Reflect::Instance instance;
    const Engine::Reflect::PropertyInfo* property = nullptr;
    const Engine::Reflect::MethodInfo* method = nullptr;

    Bound() {
        RegisterBenchTypes();
        instance = Engine::Reflect::Instance::Of(source);
        property = instance.GetType()->GetProperty("value");
        method = instance.GetType()->GetMethod("Scale");
    }
};

void BM_PropertyGetDirect(benchmark::State& state) {
    Bound bound;
    Source& source = *bound.source;
    for (auto _ : state) benchmark::DoNotOptimize(source.value());
}
BENCHMARK(BM_PropertyGetDirect);

void BM_PropertyGetCachedAccessor(benchmark::State& state) {
    Bound bound;
    const auto get = bound.property->As<float>().BindGetter(bound.instance);
    for (auto _ : state) benchmark::DoNotOptimize(get());
}
BENCHMARK(BM_PropertyGetCachedAccessor);

void BM_PropertyGetAny(benchmark::State& state) {
    Bound bound;
    for (auto _ : state) benchmark::DoNotOptimize(bound.property->GetValue(bound.instance));
}
BENCHMARK(BM_PropertyGetAny);

// Finding the property by name on every read: what the cache saves.
void BM_PropertyGetByNameEachTime(benchmark::State& state) {
    Bound bound;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bound.instance.GetType()->GetProperty("value")->GetValue(bound.instance));
    }
}
BENCHMARK(BM_PropertyGetByNameEachTime);

void BM_PropertySetDirect(benchmark::State& state) {
    Bound bound;
    Source& source = *bound.source;
    float value = 0;
    for (auto _ : state) {
        source.set_value(value);
        value += 1.0f;
    }
    benchmark::DoNotOptimize(source.value());
}
BENCHMARK(BM_PropertySetDirect);

void BM_PropertySetCachedAccessor(benchmark::State& state) {
    Bound bound;
    const auto set = bound.property->As<float>().BindSetter(bound.instance);
    float value = 0;
    for (auto _ : state) {
        set(value);
        value += 1.0f;
    }
    benchmark::DoNotOptimize(bound.source->value());
}
BENCHMARK(BM_PropertySetCachedAccessor);

void BM_PropertySetAny(benchmark::State& state) {
    Bound bound;
    float value = 0;
    for (auto _ : state) {
        bound.property->SetValue(bound.instance, Engine::Any(value));
        value += 1.0f;
    }
    benchmark::DoNotOptimize(bound.source->value());
}
BENCHMARK(BM_PropertySetAny);

void BM_MethodDirect(benchmark::State& state) {
    Bound bound;
    Source& source = *bound.source;
    int32_t a = 0;
    for (auto _ : state) benchmark::DoNotOptimize(source.Scale(a++, 3));
}
BENCHMARK(BM_MethodDirect);

// Resolved once, called with boxed arguments.
void BM_MethodInvokeResolved(benchmark::State& state) {
    Bound bound;
    int32_t a = 0;
    std::array<Engine::Any, 2> arguments;
    for (auto _ : state) {
        arguments[0] = Engine::Any(a++);
        arguments[1] = Engine::Any(int32_t{3});
        benchmark::DoNotOptimize(bound.method->Invoke(bound.instance, arguments));
    }
}
BENCHMARK(BM_MethodInvokeResolved);

void BM_MethodInvokeByNameEachTime(benchmark::State& state) {
    Bound bound;
    int32_t a = 0;
    std::array<Engine::Any, 2> arguments;
    for (auto _ : state) {
        arguments[0] = Engine::Any(a++);
        arguments[1] = Engine::Any(int32_t{3});
        benchmark::DoNotOptimize(bound.instance.GetType()->GetMethod("Scale", 2)->Invoke(bound.instance, arguments));
    }
}
BENCHMARK(BM_MethodInvokeByNameEachTime);

}  // namespace

BENCHMARK_MAIN();
