#include "core/security/system_local_timer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

#include "engine/core/player_context.h"
#include "engine/core/time_source.h"
#include "engine/lang/time_span.h"

namespace Corvel::Security {

namespace {

// The reading is `readingAtSwitch` plus what the driving clock has run since it took
// over at `secondsAtSwitch`. The driving clock is known by its address (null for the
// machine's steady clock); one that reads less than it last did is a new clock that
// took the same place.
struct Reading {
    std::mutex lock;
    const Engine::TimeSource* clock = nullptr;
    bool started = false;
    double secondsAtSwitch = 0.0;
    double lastSeconds = 0.0;
    int64_t readingAtSwitch = 0;
    int64_t last = 0;
};

Reading& State() {
    static Reading reading;
    return reading;
}

double SteadySeconds() {
    static const auto origin = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
}

// The clock to read now, and its seconds. A player on the machine's clocks reads the
// same steady clock as the process, so only an injected clock takes over.
const Engine::TimeSource* DrivingClock(double& seconds) {
    if (Engine::PlayerContext* context = Engine::PlayerContext::Current()) {
        const Engine::TimeSource& source = context->timeSource();
        if (dynamic_cast<const Engine::SystemTimeSource*>(&source) == nullptr) {
            seconds = source.Seconds();
            return &source;
        }
    }
    seconds = SteadySeconds();
    return nullptr;
}

int64_t ToTicks(double seconds) {
    return std::llround(seconds * static_cast<double>(Engine::TimeSpan::TicksPerSecond));
}

}  // namespace

int64_t SystemLocalTimer::GetTime() {
    Reading& state = State();
    const std::lock_guard<std::mutex> guard(state.lock);
    double seconds = 0.0;
    const Engine::TimeSource* clock = DrivingClock(seconds);
    if (!state.started || clock != state.clock || seconds < state.lastSeconds) {
        state.started = true;
        state.clock = clock;
        state.secondsAtSwitch = seconds;
        state.readingAtSwitch = state.last;
    }
    state.lastSeconds = seconds;
    state.last = std::max(state.last, state.readingAtSwitch + ToTicks(seconds - state.secondsAtSwitch));
    return state.last;
}

void SystemLocalTimer::Reset() {
    Reading& state = State();
    const std::lock_guard<std::mutex> guard(state.lock);
    double seconds = 0.0;
    state.clock = DrivingClock(seconds);
    state.started = true;
    state.secondsAtSwitch = seconds;
    state.lastSeconds = seconds;
    state.readingAtSwitch = 0;
    state.last = 0;
}

}  // namespace Corvel::Security
