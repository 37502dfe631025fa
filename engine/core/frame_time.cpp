#include "engine/core/frame_time.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/time_source.h"
#include "engine/lang/errors.h"

namespace Engine {

namespace {

// Sums of float-sized steps meet their targets within rounding, not exactly.
constexpr double kStepTolerance = 1e-9;

bool ValidNonNegative(double value) { return std::isfinite(value) && value >= 0.0; }

}  // namespace

FrameTime::FrameTime(const TimeSource& source)
    : source_(source), startSeconds_(source.Seconds()), lastFrameSeconds_(startSeconds_) {}

void FrameTime::BeginFrame() {
    ++frameCount_;
    const double now = source_.Seconds();
    unscaledDelta_ = std::max(0.0, now - lastFrameSeconds_);
    lastFrameSeconds_ = now;
    delta_ = std::min(unscaledDelta_ * timeScale_, maximumDelta_);
    time_ += delta_;
    unscaledTime_ += unscaledDelta_;
    fixedBudget_ = maximumDelta_;
}

bool FrameTime::NextFixedStep() {
    if (fixedTime_ + fixedDelta_ > time_ + kStepTolerance) {
        return false;
    }
    if (fixedDelta_ > fixedBudget_ + kStepTolerance) {
        // Over this frame's allowance: drop whole steps so fixed time is less than one
        // step behind, and go on from there next frame.
        const double behind = std::floor((time_ - fixedTime_ + kStepTolerance) / fixedDelta_);
        fixedTime_ += behind * fixedDelta_;
        return false;
    }
    fixedBudget_ -= fixedDelta_;
    fixedTime_ += fixedDelta_;
    fixedUnscaledTime_ += fixedUnscaledDeltaTime();
    return true;
}

double FrameTime::fixedUnscaledDeltaTime() const { return timeScale_ > 0.0 ? fixedDelta_ / timeScale_ : fixedDelta_; }

double FrameTime::realtimeSinceStartup() const { return source_.Seconds() - startSeconds_; }

int64_t FrameTime::utcNowTicks() const { return source_.UtcTicks(); }

void FrameTime::set_timeScale(double value) {
    if (!ValidNonNegative(value)) {
        throw ArgumentException("The time scale must be a finite value of at least 0");
    }
    timeScale_ = value;
}

void FrameTime::set_fixedDeltaTime(double value) {
    if (!ValidNonNegative(value) || value == 0.0) {
        throw ArgumentException("The fixed delta time must be positive");
    }
    // Below float's smallest normal a step would round to nothing.
    fixedDelta_ = std::max(static_cast<double>(static_cast<float>(value)), static_cast<double>(FLT_MIN));
}

void FrameTime::set_maximumDeltaTime(double value) {
    if (!ValidNonNegative(value) || value == 0.0) {
        throw ArgumentException("The maximum delta time must be positive");
    }
    maximumDelta_ = value;
}

}  // namespace Engine
