/*
 * Runs an effect's first setup, converts player times and registers the two base classes for
 * reflection. A time set on an effect goes through the header's inline path, which calls in here
 * only until setup has succeeded. The player helpers translate the player's mode into the
 * framework's update mode, then ask for that mode's frame time or wait.
 */
#include "forms/effects/gui_effect_base.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/jobs/update_mode_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/reflect/module.h"

namespace Corvel::Effects {

// Initialize may look for a component that is not there yet, so a failure leaves the flag unset
// and the caller drops the time it was given.
bool GUIEffectBase::TryInitialize() {
    if (Initialize()) {
        _initialized = true;
        return true;
    }
    Engine::Log::Warning("Not initialized", Engine::Ref<Engine::Object>(this));
    return false;
}

int32_t EffectPlayerUtils::SecondsToMilliseconds(float seconds) {
    // Converting an out-of-range double to an integer is undefined, so saturate first.
    const double ms = std::floor(static_cast<double>(seconds) * 1000.0);
    // NaN compares false with both bounds and would reach the cast. In range, 0.0015 s gives 1 and
    // -0.0005 s gives -1, as floor rounds down on both sides of zero.
    if (std::isnan(ms)) return 0;
    if (ms >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (ms <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(ms);
}

float EffectPlayerUtils::GetDeltaTime(EffectPlayerUpdateMode mode, bool unscaled) {
    UpdateMode m{};
    return ToUpdateMode(mode, m) ? UpdateModeUtils::GetDeltaTime(m, unscaled) : 0.0f;
}

Engine::Yield EffectPlayerUtils::SkipFrame(EffectPlayerUpdateMode mode) {
    UpdateMode m{};
    return ToUpdateMode(mode, m) ? UpdateModeUtils::SkipFrame(m) : Engine::Yield(nullptr);
}

void GUIEffectBase::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIEffectBase;
    Engine::ComponentClass<T>(module, "Corvel.Effects.GUIEffectBase")
        .Base<Engine::Behaviour>()
        .Interface<IScriptableEffect>()
        .Field("curve", &T::curve)
        .Field("_normalizedTime", &T::_normalizedTime, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_initialized", &T::_initialized, Engine::Reflect::Private)
        .Property("normalizedTime", &T::normalizedTime, &T::set_normalizedTime)
        .Property("progress", &T::progress, &T::set_progress)
        .Method("CheckInitialization", &T::CheckInitialization)
        .Method("GetCurveNormalizedTime", &T::GetCurveNormalizedTime);
}

void GUIEffect::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIEffect;
    // progressUnclamped reads the same stored time as progress; only its setter skips the clamp,
    // so 1.5 stays 1.5.
    Engine::ComponentClass<T>(module, "Corvel.Effects.GUIEffect")
        .Base<GUIEffectBase>()
        .Field("_defaultTime", &T::_defaultTime, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Property("defaultTime", &T::defaultTime, &T::set_defaultTime)
        .Property("progressUnclamped", &T::progressUnclamped, &T::set_progressUnclamped);
}

}  // namespace Corvel::Effects
