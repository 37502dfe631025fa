#pragma once

#include <cstdint>

#include "engine/math/vector2.h"

namespace Engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

// One finger on the screen during one frame, in screen pixels from the bottom left.
struct Touch {
    int32_t fingerId = 0;
    Vector2 position;
    // How far it moved since the last frame.
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    int32_t tapCount = 1;
};

}  // namespace Engine
