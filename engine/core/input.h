#pragma once

#include <cstdint>

#include "engine/core/key_code.h"

namespace Engine {

// Input as game code reads it, from the current player context: the state of this frame.
class Input {
public:
    Input() = delete;

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool GetMouseButton(int32_t button);
    static bool GetMouseButtonDown(int32_t button);
    static bool GetMouseButtonUp(int32_t button);
    static bool anyKey();
    static bool anyKeyDown();
};

}  // namespace Engine
