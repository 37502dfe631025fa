#pragma once

#include "core/jobs/update_mode.h"
#include "engine/core/time.h"
#include "engine/core/yield.h"

namespace Corvel {

// The delta time, clock and one-step wait that belong to each update mode. Values
// outside the enumeration give 0 and the next frame.
class UpdateModeUtils {
public:
    UpdateModeUtils() = delete;

    // The frame's delta for Frame and LateFrame, the physics step's for FixedStep;
    // scaled by the time scale unless `unscaled`.
    static float GetDeltaTime(UpdateMode mode, bool unscaled);
    // Time since the game started for Frame and LateFrame, the current physics step's
    // time for FixedStep. Inline: effect players read it in every pose.
    static float GetTimer(UpdateMode mode, bool unscaled) {
        switch (mode) {
            case UpdateMode::Frame:
            case UpdateMode::LateFrame:
                return unscaled ? Engine::Time::unscaledTime() : Engine::Time::time();
            case UpdateMode::FixedStep:
                return unscaled ? Engine::Time::fixedUnscaledTime() : Engine::Time::fixedTime();
        }
        return 0.0f;
    }
    // What a routine yields to wait one step of the mode: the next physics step, the end
    // of the frame, or the next frame.
    static Engine::Yield SkipFrame(UpdateMode mode);
};

}  // namespace Corvel
