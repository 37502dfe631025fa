/*
 * Sums the clock's difference around each run of a callable, then logs that sum in seconds and
 * again in whole milliseconds.
 */
#include "utility/debugging/debug_performance.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"

namespace Corvel::Debugging {

void DebugPerformance::StartTest(std::string_view name, int32_t loops, const std::function<void()>& test) {
    if (loops <= 0) return;
    float sum = 0.0f;
    for (int32_t i = 0; i < loops; ++i) {
        const double start = Engine::Time::realtimeSinceStartupAsDouble();
        test();
        // The subtraction is done in double and only the small difference is narrowed, so a large
        // clock reading does not swallow a short run.
        sum += static_cast<float>(Engine::Time::realtimeSinceStartupAsDouble() - start);
    }
    Engine::Log::Warning(Engine::Format("{0}: {1}", name, sum));
    // A time span made from seconds keeps whole milliseconds, a half going up.
    const double total = std::floor(static_cast<double>(sum) * 1000.0 + 0.5);
    // The average divides the rounded total: 0.0126 s over 4 loops gives 13 ms and 3.25 ms.
    Engine::Log::Info(Engine::Format("{0} time: {1} ms for {2} loops (avg is {3} ms)", name, total, loops,
                                     total / static_cast<double>(loops)));
}

void DebugPerformance::DescribeType(Engine::Reflect::Module& module) {
    module.StaticClass<DebugPerformance>("Corvel.Debugging.DebugPerformance");
}

}  // namespace Corvel::Debugging
