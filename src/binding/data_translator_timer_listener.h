#pragma once

#include <cstdint>
#include <string>

#include "binding/data_translator.h"
#include "binding/delegates/property_delegate.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/time_span.h"

namespace Corvel::Binding {

// A countdown display: reads a number of seconds and exposes it as a duration and its
// parts. A dynamic timer re-reads its source and tells its receivers every half second
// of real time while its node is active (the property it reads counts down by itself);
// deactivating the node ends that until the next update starts it again.
class DataTranslatorTimerListener final : public DataTranslator {
public:
    // Set from scene data.
    Delegates::PropertyDelegate _sourceProperty;
    bool _dynamic = true;

    const Engine::TimeSpan& time() const { return _timeSpan; }
    int32_t seconds() const { return _timeSpan.Seconds(); }
    int32_t minutes() const { return _timeSpan.Minutes(); }
    int32_t hours() const { return _timeSpan.Hours(); }
    int32_t days() const { return _timeSpan.Days(); }
    int32_t totalSeconds() const;
    int32_t totalMinutes() const;
    int32_t totalHours() const;
    bool hasSeconds() const { return totalSeconds() > 0; }
    bool hasMinitues() const { return totalMinutes() > 0; }
    bool hasHours() const { return totalHours() > 0; }
    bool hasDays() const { return days() > 0; }
    // Total hours, minutes and seconds as "hh:mm:ss" (27 hours read "27:05:09").
    std::string hmsFormat() const;

    Engine::Routine C_Update();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void PrepareData(bool& changed) override;

private:
    void ResetTime(bool notify);

    Engine::TimeSpan _timeSpan;
    Engine::RoutineHandle _refresh;
};

}  // namespace Corvel::Binding
