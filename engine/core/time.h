#pragma once

#include <cstdint>

namespace Engine {

// The game's clocks, as game code reads them, from the current player context. Inside a
// fixed step, time and deltaTime read as fixedTime and fixedDeltaTime. All in seconds.
class Time {
public:
    Time() = delete;

    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedTime();
    static float fixedUnscaledTime();
    static float fixedDeltaTime();
    static float fixedUnscaledDeltaTime();
    static void set_fixedDeltaTime(float value);
    static float maximumDeltaTime();
    static void set_maximumDeltaTime(float value);
    static float timeScale();
    static void set_timeScale(float value);
    static int32_t frameCount();
    static bool inFixedTimeStep();
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    // The UTC wall clock in ticks (100 ns since 0001-01-01).
    static int64_t utcNowTicks();

    // Whether a clock reading `now` has reached `deadline` (both read from one clock, floats
    // included), and whether it is past it. Both forgive a float's rounding at the readings'
    // magnitude, so that a wait of whole steps ends on the same step whatever time it began
    // at: a plain comparison of floats decides such a boundary by the start time's last bits.
    static bool Reached(double now, double deadline);
    static bool Past(double now, double deadline);
};

}  // namespace Engine
