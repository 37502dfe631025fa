#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Debugging {

// Times a piece of code over many runs on the real-time clock and logs the total and the average.
class DebugPerformance {
public:
    DebugPerformance() = delete;

    // Runs `test` `loops` times (nothing for 0 or fewer), then logs the warning
    // "{name}: {seconds}" and "{name} time: {ms} ms for {loops} loops (avg is {ms} ms)",
    // the total taken to the nearest whole millisecond.
    static void StartTest(std::string_view name, int32_t loops, const std::function<void()>& test);

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Debugging
