#pragma once

#include <cstdint>

namespace Engine {

// When the window's next frame starts. Each frame waits until one frame length after the
// last one began; a frame that ran late lets the next one start at once, and the time
// lost is not made up (no burst of short frames). The length is read anew every frame.
class FramePacer {
public:
    // The desktop's rate when the application asks for none (0 or less).
    static constexpr int32_t kDefaultFrameRate = 60;
    // A minimised window runs at most this many frames a second.
    static constexpr int32_t kMinimizedFrameRate = 10;

    static double FrameLength(int32_t targetFrameRate, bool minimized);

    // The start of the frame after one that began at `lastBegan`, seen at `now` (seconds on
    // one clock); `now` itself when that time has passed.
    static double NextFrameStart(double lastBegan, double now, int32_t targetFrameRate, bool minimized);
};

}  // namespace Engine
