/*
 * Each frame a number is read through one delegate, scaled, shaped by a curve, stretched over a
 * target range and written through a second delegate as float or int. Awake binds both delegates
 * and fixes the target's type; Update does the rest and keeps its intermediate results for the two
 * getters. Delegate state is tested again on every frame, so a failed binding gives a source of 0
 * or no write.
 */
#include "economy/binding/float_progress_binding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "binding/i_data_source.h"
#include "engine/core/component_factory.h"
#include "engine/lang/any.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void FloatProgressBinding::Awake() {
    const bool canRead = sourceValueProperty.Initialize<float>() && sourceValueProperty.canRead();
    // The target is bound for the type that rountToInt selects now, and Update picks its SetValue
    // type by the same flag, so the flag must not change after Awake.
    const bool canWrite =
        (rountToInt ? targetValueProperty.Initialize<int32_t>() : targetValueProperty.Initialize<float>()) &&
        targetValueProperty.canWrite();
    set_enabled(enabled() || (canRead && canWrite));
}

float FloatProgressBinding::ReadSource() {
    if (!sourceValueProperty.isInitialized() || !sourceValueProperty.canRead()) return 0.0f;
    // Only a data source that currently offers data is read: a hidden screen's value is 0.
    Engine::Ref<Corvel::Binding::IDataSource> source;
    // The delegate's target must itself be a data source; a target of another kind also reads as
    // 0.
    if (!sourceValueProperty.GetTarget().TryGet(source) || !source.IsAlive() || !source->sourceEnabled()) {
        return 0.0f;
    }
    return sourceValueProperty.GetValue<float>();
}

void FloatProgressBinding::Update() {
    currentProgress_ = ReadSource() * sourceValueRatio;
    // The clamp keeps a curve that overshoots inside the target range. With ratio 0.01, the
    // default curve and range 0 to 100, a source of 30 gives 0.3 and then 30.
    const float fraction = std::clamp(progress.Evaluate(currentProgress_), 0.0f, 1.0f);
    targetValue_ = minTargetValue + (maxTargetValue - minTargetValue) * fraction;
    // Checked after the calculation, so currentProgress and targetValue stay up to date even when
    // nothing can be written.
    if (!targetValueProperty.isInitialized() || !targetValueProperty.canWrite()) return;
    if (rountToInt) {
        // Halves to the even neighbour (the default rounding mode); the range keeps the
        // value within int only when the data does, so it is clamped before the cast.
        const float rounded = std::nearbyint(targetValue_);
        // The upper bound is the largest float below 2^31; the int maximum itself would become
        // 2^31 as a float and overflow the cast.
        const float bounded = std::clamp(rounded, -2147483648.0f, 2147483520.0f);
        // A NaN passes through std::clamp unchanged and casting it to int is undefined, so it is
        // written as 0.
        targetValueProperty.SetValue<int32_t>(std::isnan(bounded) ? 0 : static_cast<int32_t>(bounded));
    } else {
        targetValueProperty.SetValue<float>(targetValue_);
    }
}

void FloatProgressBinding::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<FloatProgressBinding>(module, "Corvel.Brolt.FloatProgressBinding")
        .Base<Engine::Behaviour>()
        .Field("sourceValueProperty", &FloatProgressBinding::sourceValueProperty)
        .Field("sourceValueRatio", &FloatProgressBinding::sourceValueRatio)
        .Field("progress", &FloatProgressBinding::progress)
        .Field("targetValueProperty", &FloatProgressBinding::targetValueProperty)
        .Field("minTargetValue", &FloatProgressBinding::minTargetValue)
        .Field("maxTargetValue", &FloatProgressBinding::maxTargetValue)
        .Field("rountToInt", &FloatProgressBinding::rountToInt)
        .Property("currentProgress", &FloatProgressBinding::currentProgress)
        .Property("targetValue", &FloatProgressBinding::targetValue);
}

}  // namespace Corvel::Brolt
