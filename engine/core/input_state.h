#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

#include "engine/core/key_code.h"

namespace Engine {

// The player's input. A feeder (the test player, a window) reports presses and
// releases as they happen; the frame loop applies them at the start of each frame, so a
// whole frame sees one consistent state: held keys, and the keys that went down or up
// since the last frame. A press and release between two frames count as both down and
// up in the next frame, and the key is not held.
class InputState {
public:
    static constexpr int32_t kKeySlots = 512;

    // Feeding, between frames.
    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    void PressMouseButton(int32_t button) { PressKey(MouseKey(button)); }
    void ReleaseMouseButton(int32_t button) { ReleaseKey(MouseKey(button)); }

    // Called by the frame loop as the frame's first act.
    void BeginFrame();

    bool GetKey(KeyCode key) const { return Test(held_, key); }
    bool GetKeyDown(KeyCode key) const { return Test(down_, key); }
    bool GetKeyUp(KeyCode key) const { return Test(up_, key); }
    bool GetMouseButton(int32_t button) const { return GetKey(MouseKey(button)); }
    bool GetMouseButtonDown(int32_t button) const { return GetKeyDown(MouseKey(button)); }
    bool GetMouseButtonUp(int32_t button) const { return GetKeyUp(MouseKey(button)); }
    bool anyKey() const { return held_.any(); }
    bool anyKeyDown() const { return down_.any(); }
    // The keys (mouse buttons included) that went down this frame, in the order pressed.
    const std::vector<KeyCode>& keysDown() const { return keysDown_; }

private:
    struct Event {
        KeyCode key;
        bool press;
    };

    static KeyCode MouseKey(int32_t button);
    static bool Test(const std::bitset<kKeySlots>& set, KeyCode key);

    std::vector<Event> pending_;
    std::bitset<kKeySlots> held_;
    std::bitset<kKeySlots> down_;
    std::bitset<kKeySlots> up_;
    std::vector<KeyCode> keysDown_;
};

}  // namespace Engine
