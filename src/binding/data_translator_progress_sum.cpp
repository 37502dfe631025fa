/*
 * Adds up bound progress values weighted by size, using whole steps of ProgressAccuracy. Init
 * fixes the total from the sizes, PrepareData recounts the sum and reports a change when that
 * whole number moves, and progress() and percent() derive their results from the two numbers on
 * demand.
 */
#include "binding/data_translator_progress_sum.h"

#include <cmath>
#include <limits>

#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/math/mathf.h"
#include "engine/reflect/module.h"

namespace Corvel::Binding {

namespace Reflect = Engine::Reflect;

namespace {

// Data may give any sizes: sums stay inside int32 instead of overflowing.
int32_t Saturate(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// A progress value in 0..1; NaN counts as nothing done.
float Progress(float value) { return std::isnan(value) ? 0.0f : Engine::Mathf::Clamp01(value); }

}  // namespace

float DataTranslatorProgressSum::progress() const {
    // Also covers sizes that sum to less than one step, whose total floors to 0.
    if (_maxProgress == 0) return 0.0f;
    // Sizes 1 and 3 at 0.5 and 0.25 count 5000 + 7500 = 12500 of 40000, so this returns 0.3125 and
    // percent() gives 31.
    return Engine::Mathf::Clamp01(static_cast<float>(_progressValue) / static_cast<float>(_maxProgress));
}

int32_t DataTranslatorProgressSum::percent() const {
    return Engine::Mathf::RoundToInt(progress() * static_cast<float>(MaxPercent));
}

bool DataTranslatorProgressSum::Init() {
    float sizes = 0.0f;
    for (const ProgressSource& source : progressProperties) sizes += source.size;
    // Taken once, so sizes changed later move the sum but not this total until Init runs again.
    _maxProgress = Engine::Mathf::FloorToInt(sizes * static_cast<float>(ProgressAccuracy));
    for (ProgressSource& source : progressProperties) {
        if (!source.property.Initialize<float>()) return false;
    }
    return true;
}

void DataTranslatorProgressSum::GetDataSources(IDataSourceApplier& applier) {
    for (const ProgressSource& source : progressProperties) applier.ApplyDataSource(source.property.GetTarget());
}

void DataTranslatorProgressSum::PrepareData(bool& changed) {
    // Summed in 64 bits so that adding several int32 terms does not overflow before Saturate
    // narrows the result.
    int64_t sum = 0;
    for (ProgressSource& source : progressProperties) {
        const float p = Progress(Delegates::PropertyDelegateUtils::Get<float>(source.property));
        // Flooring each term drops movement smaller than a step: at size 1, 0.50001 and 0.50004
        // both count 5000.
        sum += Engine::Mathf::FloorToInt(source.size * (p * static_cast<float>(ProgressAccuracy)));
    }
    const int32_t value = Saturate(sum);
    if (value != _progressValue) {
        _progressValue = value;
        changed = true;
    }
}

void DataTranslatorProgressSum::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorProgressSum;
    Engine::ComponentClass<T>(module, "Corvel.Binding.DataTranslatorProgressSum")
        .Base<DataTranslator>()
        .Field("progressProperties", &T::progressProperties)
        .Property("progress", &T::progress)
        .Property("percent", &T::percent);
    module.Struct<ProgressSource>("Corvel.Binding.DataTranslatorProgressSum+ProgressSource")
        .Field("property", &ProgressSource::property)
        .Field("size", &ProgressSource::size);
}

}  // namespace Corvel::Binding
