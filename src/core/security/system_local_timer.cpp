#include "core/security/system_local_timer.h"

#include <chrono>
#include <cmath>

#include "engine/core/player_context.h"
#include "engine/core/time.h"
#include "engine/lang/time_span.h"

namespace Corvel::Security {

int64_t SystemLocalTimer::GetTime() {
    double seconds;
    if (Engine::PlayerContext::Current() != nullptr) {
        seconds = Engine::Time::realtimeSinceStartupAsDouble();
    } else {
        static const auto origin = std::chrono::steady_clock::now();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
    }
    return std::llround(seconds * static_cast<double>(Engine::TimeSpan::TicksPerSecond));
}

}  // namespace Corvel::Security
