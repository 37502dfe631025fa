/*
 * Works out when a frame may start from the last start and the rate, keeping no state.
 */
#include "engine/window/frame_pacer.h"

#include <algorithm>

namespace Engine {

double FramePacer::FrameLength(int32_t targetFrameRate, bool minimized) {
    const int32_t rate = targetFrameRate > 0 ? targetFrameRate : kDefaultFrameRate;
    const double length = 1.0 / rate;
    // Minimised, a rate of 60 gives 0.1 s; a rate of 5 keeps its longer 0.2 s.
    return minimized ? std::max(length, 1.0 / kMinimizedFrameRate) : length;
}

double FramePacer::NextFrameStart(double lastBegan, double now, int32_t targetFrameRate, bool minimized) {
    return std::max(lastBegan + FrameLength(targetFrameRate, minimized), now);
}

}  // namespace Engine
