/*
 * Forwards each reading and setting to the frame clocks of the current player context, which keep
 * their values in double. Most readings are narrowed to float on the way out. Reached and Past use
 * no context and compare two readings given to them.
 */
#include "engine/core/time.h"

#include <cmath>

#include "engine/core/frame_time.h"
#include "engine/core/player_context.h"

namespace Engine {

namespace {

// Looked up on every call, so readings follow a change of the current context.
FrameTime& Clocks() { return PlayerContext::Require().time(); }

// Three times a float's relative rounding: a deadline summed from two float readings and a
// float reading of the clock are each off by half a unit in the last place at most.
double RoundingAt(double seconds) { return 1e-6 + std::fabs(seconds) * 3.6e-7; }

}  // namespace

float Time::time() { return static_cast<float>(Clocks().time()); }
// Keeps the precision that time() loses: around 100000 seconds neighbouring floats are almost
// 0.008 apart.
double Time::timeAsDouble() { return Clocks().time(); }
float Time::unscaledTime() { return static_cast<float>(Clocks().unscaledTime()); }
float Time::deltaTime() { return static_cast<float>(Clocks().deltaTime()); }
float Time::unscaledDeltaTime() { return static_cast<float>(Clocks().unscaledDeltaTime()); }
float Time::fixedTime() { return static_cast<float>(Clocks().fixedTime()); }
float Time::fixedUnscaledTime() { return static_cast<float>(Clocks().fixedUnscaledTime()); }
float Time::fixedDeltaTime() { return static_cast<float>(Clocks().fixedDeltaTime()); }
float Time::fixedUnscaledDeltaTime() { return static_cast<float>(Clocks().fixedUnscaledDeltaTime()); }
void Time::set_fixedDeltaTime(float value) { Clocks().set_fixedDeltaTime(value); }
float Time::maximumDeltaTime() { return static_cast<float>(Clocks().maximumDeltaTime()); }
void Time::set_maximumDeltaTime(float value) { Clocks().set_maximumDeltaTime(value); }
float Time::timeScale() { return static_cast<float>(Clocks().timeScale()); }
void Time::set_timeScale(float value) { Clocks().set_timeScale(value); }
int32_t Time::frameCount() { return Clocks().frameCount(); }
bool Time::inFixedTimeStep() { return Clocks().inFixedStep(); }
float Time::realtimeSinceStartup() { return static_cast<float>(Clocks().realtimeSinceStartup()); }
double Time::realtimeSinceStartupAsDouble() { return Clocks().realtimeSinceStartup(); }
int64_t Time::utcNowTicks() { return Clocks().utcNowTicks(); }

// At a deadline of 1000 the allowance is 0.000361, so 999.9997 already counts as reached.
bool Time::Reached(double now, double deadline) { return now >= deadline - RoundingAt(deadline); }
// The allowance works the other way here: 1000.0003 is not yet past 1000. Within the band a
// deadline is reached but not past.
bool Time::Past(double now, double deadline) { return now > deadline + RoundingAt(deadline); }

}  // namespace Engine
