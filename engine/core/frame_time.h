#pragma once

#include <cstdint>

namespace Engine {

class TimeSource;

// The player's game clocks, advanced by the frame loop. Times are kept in double
// seconds so that long runs do not drift; the accessors of Engine::Time hand out floats.
//
// Each frame: the unscaled delta is the time source's advance since the last frame; the
// scaled delta is that times the time scale, but never more than maximumDeltaTime (the
// rest of a long frame is dropped from game time). Fixed steps of fixedDeltaTime then
// catch fixed time up with game time, at most maximumDeltaTime's worth per frame.
//
// The fixed step is held in float precision, that of the deltas the Time API hands out and
// tests step frames by: a frame of exactly one step (0.02f) then runs exactly one step, where
// a double 0.02 would be a rounding longer than it and now and then leave a frame without one.
class FrameTime {
public:
    static constexpr double kDefaultFixedDelta = static_cast<double>(0.02f);
    static constexpr double kDefaultMaximumDelta = 1.0 / 3.0;

    explicit FrameTime(const TimeSource& source);

    // Starts a frame: counts it and advances the frame clocks.
    void BeginFrame();
    // Advances fixed time by one step when one is due (true), else false. Called until
    // false; the steps beyond this frame's allowance are dropped.
    bool NextFixedStep();
    void set_inFixedStep(bool value) { inFixedStep_ = value; }
    bool inFixedStep() const { return inFixedStep_; }

    // Inside a fixed step, time and delta read as the fixed ones.
    double time() const { return inFixedStep_ ? fixedTime_ : time_; }
    double deltaTime() const { return inFixedStep_ ? fixedDelta_ : delta_; }
    double unscaledTime() const { return inFixedStep_ ? fixedUnscaledTime_ : unscaledTime_; }
    double unscaledDeltaTime() const { return inFixedStep_ ? fixedUnscaledDeltaTime() : unscaledDelta_; }
    double frameTime() const { return time_; }
    double fixedTime() const { return fixedTime_; }
    double fixedUnscaledTime() const { return fixedUnscaledTime_; }
    double fixedDeltaTime() const { return fixedDelta_; }
    double fixedUnscaledDeltaTime() const;
    double timeScale() const { return timeScale_; }
    double maximumDeltaTime() const { return maximumDelta_; }
    int32_t frameCount() const { return frameCount_; }
    // Seconds of the time source since the player started, read live.
    double realtimeSinceStartup() const;
    int64_t utcNowTicks() const;

    // Negative or non-finite values raise ArgumentException.
    void set_timeScale(double value);
    // Must be positive and finite; rounded to float precision.
    void set_fixedDeltaTime(double value);
    void set_maximumDeltaTime(double value);

private:
    const TimeSource& source_;
    double startSeconds_;
    double lastFrameSeconds_;
    double time_ = 0.0;
    double delta_ = 0.0;
    double unscaledTime_ = 0.0;
    double unscaledDelta_ = 0.0;
    double fixedTime_ = 0.0;
    double fixedUnscaledTime_ = 0.0;
    double fixedDelta_ = kDefaultFixedDelta;
    double maximumDelta_ = kDefaultMaximumDelta;
    double timeScale_ = 1.0;
    double fixedBudget_ = 0.0;  // what this frame may still spend on fixed steps
    int32_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace Engine
