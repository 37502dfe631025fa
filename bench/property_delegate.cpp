#include <benchmark/benchmark.h>

#include <memory>

#include "binding/delegates/delegate_types.h"
#include "binding/delegates/property_delegate.h"
#include "binding/delegates/property_delegate_utils.h"
#include "engine/lang/any.h"
#include "engine/lang/shared_object.h"
#include "engine/reflect/registry.h"

// The data binding reads its bound properties every frame through property delegates.
// These compare a read through a bound delegate (same type, and converted from another
// type) with calling the property's getter directly, in one binary so one run gives the ratios.

namespace {

class Source : public Engine::SharedObject {
public:
    // Out of line and opaque to the optimiser, as a bound property's accessors are in
    // another translation unit.
    [[gnu::noipa]] float value() const { return value_; }
    [[gnu::noipa]] void set_value(float value) { value_ = value; }
    [[gnu::noipa]] int32_t count() const { return count_; }

private:
    float value_ = 1.0f;
    int32_t count_ = 3;
};

void RegisterBenchTypes() {
    Corvel::Delegates::RegisterDelegateTypes();
    Engine::Reflect::Registry::RegisterLibrary("bench.property_delegate", [] {
        Engine::Reflect::Registry::DefineModule("Bench")
            .Class<Source>("Bench.Source")
            .Property("value", &Source::value, &Source::set_value)
            .Property("count", &Source::count);
    });
}

struct Bound {
    std::shared_ptr<Source> source = std::make_shared<Source>();
    Corvel::Delegates::PropertyDelegate value;
    Corvel::Delegates::PropertyDelegate count;

    Bound() {
        RegisterBenchTypes();
        value = Corvel::Delegates::PropertyDelegate::Create(Engine::Any(source), "value");
        count = Corvel::Delegates::PropertyDelegate::Create(Engine::Any(source), "count");
        value.Initialize<float>();
        count.Initialize<float>();
    }
};

void BM_DirectCall(benchmark::State& state) {
    Bound bound;
    const Source& source = *bound.source;
    for (auto _ : state) benchmark::DoNotOptimize(source.value());
}
BENCHMARK(BM_DirectCall);

// The limit of the converted read: the int getter called and its value made a float.
void BM_DirectConvertedCall(benchmark::State& state) {
    Bound bound;
    const Source& source = *bound.source;
    for (auto _ : state) benchmark::DoNotOptimize(static_cast<float>(source.count()));
}
BENCHMARK(BM_DirectConvertedCall);

void BM_DelegateGetValue(benchmark::State& state) {
    Bound bound;
    for (auto _ : state) benchmark::DoNotOptimize(bound.value.GetValue<float>());
}
BENCHMARK(BM_DelegateGetValue);

// As receivers read: through the utilities, which check the binding first.
void BM_DelegateUtilsGet(benchmark::State& state) {
    Bound bound;
    for (auto _ : state) benchmark::DoNotOptimize(Corvel::Delegates::PropertyDelegateUtils::Get<float>(bound.value));
}
BENCHMARK(BM_DelegateUtilsGet);

// An int property read as float: boxed and converted on every read.
void BM_DelegateConvertedGet(benchmark::State& state) {
    Bound bound;
    for (auto _ : state) benchmark::DoNotOptimize(bound.count.GetValue<float>());
}
BENCHMARK(BM_DelegateConvertedGet);

void BM_DelegateSetValue(benchmark::State& state) {
    Bound bound;
    float next = 0.0f;
    for (auto _ : state) {
        bound.value.SetValue(next);
        next += 1.0f;
    }
    benchmark::DoNotOptimize(bound.source->value());
}
BENCHMARK(BM_DelegateSetValue);

}  // namespace

BENCHMARK_MAIN();
