#pragma once

#include <cstdint>
#include <optional>

#include "engine/math/vector2.h"

namespace Engine {

class InputState;

// A source of input: the loop that runs frames calls Pump before each frame, and the
// backend reports what happened since the last call to the input state, which the frame
// applies as its first act.
class InputBackend {
public:
    virtual ~InputBackend() = default;
    virtual void Pump(InputState& input) = 0;
};

// Fingers as a phone reports them: each is a touch, and the first finger down also holds
// the primary mouse button and moves the mouse position while it is down (marked as from a
// touch), so code that reads only the primary button works on a touchscreen.
class TouchMouse {
public:
    void Began(InputState& input, int32_t fingerId, const Vector2& position);
    void Moved(InputState& input, int32_t fingerId, const Vector2& position);
    void Ended(InputState& input, int32_t fingerId, bool canceled);

private:
    std::optional<int32_t> primary_;
};

}  // namespace Engine
