/*
 * Reads a bound number of seconds into a duration and, for a dynamic timer, keeps re-reading it
 * from a routine. PrepareData handles an ordinary update and restarts that routine; C_Update
 * handles the ticks between updates. Both go through ResetTime, the one place that writes
 * _timeSpan, from which the other values are worked out on request.
 */
#include "binding/data_translator_timer_listener.h"

#include <cmath>

#include "binding/binding_detail.h"
#include "binding/delegates/property_delegate_utils.h"
#include "core/jobs/wait_for_realtime_seconds.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"

namespace Corvel::Binding {

namespace Reflect = Engine::Reflect;

namespace {

constexpr float kRefreshSeconds = 0.5f;

// Seconds as a duration, rounded to the whole millisecond. Values no duration can hold
// (NaN, beyond some 29,000 years) stand at zero and at the range's ends instead of
// failing the update.
Engine::TimeSpan Duration(float seconds) {
    // Must come first: NaN compares false with both limits below and would otherwise reach
    // FromSeconds.
    if (std::isnan(seconds)) return Engine::TimeSpan::Zero;
    constexpr double kLimit = 9.2e11;  // seconds, inside TimeSpan's range
    if (seconds >= kLimit) return Engine::TimeSpan::MaxValue;
    if (seconds <= -kLimit) return Engine::TimeSpan::MinValue;
    return Engine::TimeSpan::FromSeconds(static_cast<double>(seconds));
}

}  // namespace

// Totals span the whole duration, while the plain parts wrap: 90 seconds are 1.5 total minutes,
// cut to 1, with seconds() at 30.
int32_t DataTranslatorTimerListener::totalSeconds() const { return Detail::TruncateToInt32(_timeSpan.TotalSeconds()); }
int32_t DataTranslatorTimerListener::totalMinutes() const { return Detail::TruncateToInt32(_timeSpan.TotalMinutes()); }
int32_t DataTranslatorTimerListener::totalHours() const { return Detail::TruncateToInt32(_timeSpan.TotalHours()); }

std::string DataTranslatorTimerListener::hmsFormat() const {
    // Uses totalHours() because hours() starts over each day: 97,509 seconds read "27:05:09",
    // where hours() alone would give 3.
    return Engine::Format("{0:00}:{1:00}:{2:00}", totalHours(), minutes(), seconds());
}

bool DataTranslatorTimerListener::Init() { return _sourceProperty.Initialize<float>(); }

void DataTranslatorTimerListener::GetDataSources(IDataSourceApplier& applier) {
    applier.ApplyDataSource(_sourceProperty.GetTarget());
}

void DataTranslatorTimerListener::PrepareData(bool& changed) {
    // Each update counts as changed, with no comparison against the previous duration.
    changed = true;
    // Passes false because `changed` already reports this update; the routine runs outside
    // PrepareData and has to notify by itself.
    ResetTime(false);
    if (!_dynamic) return;
    // Without this stop each update would add another endless loop beside the old one. Restarting
    // also begins the half-second wait afresh.
    if (_refresh.isRunning()) StopRoutine(_refresh);
    // Routines run only on an active node; the next update there starts the refresh.
    _refresh = sceneNode().activeInHierarchy() ? StartRoutine(&DataTranslatorTimerListener::C_Update)
                                               : Engine::RoutineHandle();
}

Engine::Routine DataTranslatorTimerListener::C_Update() {
    for (;;) {
        // Waits before the first read, as PrepareData has read the source just before starting the
        // routine.
        co_yield std::make_shared<Utils::WaitForRealtimeSeconds>(kRefreshSeconds);
        ResetTime(true);
    }
}

void DataTranslatorTimerListener::ResetTime(bool notify) {
    // The duration is stored before OnDataChanged, so receivers that ask for it in response get
    // the new value.
    _timeSpan = Duration(Delegates::PropertyDelegateUtils::Get<float>(_sourceProperty));
    if (notify) OnDataChanged();
}

void DataTranslatorTimerListener::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorTimerListener;
    Engine::ComponentClass<T>(module, "Corvel.Binding.DataTranslatorTimerListener")
        .Base<DataTranslator>()
        .Field("_sourceProperty", &T::_sourceProperty, Reflect::Private | Reflect::Stored)
        .Field("_dynamic", &T::_dynamic, Reflect::Private | Reflect::Stored)
        .Property("time", &T::time)
        .Property("seconds", &T::seconds)
        .Property("minutes", &T::minutes)
        .Property("hours", &T::hours)
        .Property("days", &T::days)
        .Property("totalSeconds", &T::totalSeconds)
        .Property("totalMinutes", &T::totalMinutes)
        .Property("totalHours", &T::totalHours)
        .Property("hasSeconds", &T::hasSeconds)
        .Property("hasMinitues", &T::hasMinitues)
        .Property("hasHours", &T::hasHours)
        .Property("hasDays", &T::hasDays)
        .Property("hmsFormat", &T::hmsFormat)
        .Method("C_Update", &T::C_Update, Reflect::Private);
}

}  // namespace Corvel::Binding
