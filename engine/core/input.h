#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/key_code.h"
#include "engine/core/touch.h"
#include "engine/math/vector3.h"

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
    static Vector3 mousePosition();
    static int32_t touchCount();
    // ArgumentOutOfRangeException outside 0 to touchCount() - 1.
    static Touch GetTouch(int32_t index);
    static std::vector<Touch> touches();
    // Zero, and not available, on a device without an accelerometer (the desktop).
    static Vector3 acceleration();
    static bool accelerometerAvailable();
    // The UTF-8 text typed since the last frame.
    static std::string inputString();
    // A text field asks for typing while it has the focus (a window shows the input
    // method's window then).
    static bool textEntryWanted();
    static void set_textEntryWanted(bool value);
    // Clears the input: held keys and buttons read as released until pressed again.
    static void ResetInputAxes();
};

}  // namespace Engine
