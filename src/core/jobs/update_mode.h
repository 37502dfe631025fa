#pragma once

#include <cstdint>

namespace Corvel {

// When a piece of time-driven code runs.
enum class UpdateMode : int32_t {
    Frame = 0,      // every frame
    LateFrame = 1,  // every frame, after all per-frame updates
    FixedStep = 2,  // every physics step
};

}  // namespace Corvel
