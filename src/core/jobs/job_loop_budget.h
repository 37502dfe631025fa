#pragma once

#include <cstdint>

#include "engine/core/time.h"

namespace Corvel::Jobs {

// The frame budget of the job loops, on the real-time clock. After each step it asks
// whether one more step of average length (over every step since the loop started)
// would take this frame past 1/targetFPS seconds; if so the loop yields and the frame's
// spending starts again from 0. The first step of a frame therefore always runs, and the
// time between frames is never counted. Counters are single-precision floats; only the
// clock readings are kept in double, so that steps stay measurable late in a long run.
class JobLoopBudget {
public:
    explicit JobLoopBudget(float targetFPS) : targetFPS_(targetFPS), last_(Now()) {}

    // Measures the step just taken; true when the loop should wait for the next frame.
    bool StepTaken() {
        const double now = Now();
        const auto step = static_cast<float>(now - last_);
        last_ = now;
        ++count_;
        totalDelay_ += step;
        currentDelay_ += step;
        if (currentDelay_ + totalDelay_ / static_cast<float>(count_) > 1.0f / targetFPS_) {
            currentDelay_ = 0.0f;
            return true;
        }
        return false;
    }

    // Back from the wait: the next step is measured from now.
    void Resumed() { last_ = Now(); }

private:
    static double Now() { return Engine::Time::realtimeSinceStartupAsDouble(); }

    float targetFPS_;
    double last_;
    float currentDelay_ = 0.0f;
    float totalDelay_ = 0.0f;
    int32_t count_ = 0;
};

}  // namespace Corvel::Jobs
