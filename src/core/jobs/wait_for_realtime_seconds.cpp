#include "core/jobs/wait_for_realtime_seconds.h"

#include "engine/core/time.h"

namespace Corvel::Utils {

WaitForRealtimeSeconds::WaitForRealtimeSeconds(float seconds) : endAt(Engine::Time::realtimeSinceStartup() + seconds) {}

bool WaitForRealtimeSeconds::keepWaiting() { return Engine::Time::realtimeSinceStartup() < endAt; }

}  // namespace Corvel::Utils
