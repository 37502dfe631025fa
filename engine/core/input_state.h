#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

#include "engine/core/key_code.h"
#include "engine/core/touch.h"
#include "engine/math/vector3.h"

namespace Engine {

// The player's input. A feeder (the test player, a window) reports presses and
// releases as they happen; the frame loop applies them at the start of each frame, so a
// whole frame sees one consistent state: held keys, and the keys that went down or up
// since the last frame. A press and release between two frames count as both down and
// up in the next frame, and the key is not held. Touches work the same way: a finger that
// went down reports Began for one frame, then Moved or Stationary, and Ended (or Canceled)
// for one frame before it is gone.
class InputState {
public:
    static constexpr int32_t kKeySlots = 512;

    // Feeding, between frames.
    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    void PressMouseButton(int32_t button) { PressKey(MouseKey(button)); }
    void ReleaseMouseButton(int32_t button) { ReleaseKey(MouseKey(button)); }
    void SetMousePosition(const Vector3& position) { mousePosition_ = position; }
    void BeginTouch(int32_t fingerId, const Vector2& position);
    void MoveTouch(int32_t fingerId, const Vector2& position);
    void EndTouch(int32_t fingerId, bool canceled = false);
    void SetAcceleration(const Vector3& value) { acceleration_ = value; }
    void set_accelerometerAvailable(bool value) { accelerometerAvailable_ = value; }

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
    const Vector3& mousePosition() const { return mousePosition_; }
    const std::vector<Touch>& touches() const { return touches_; }
    // The device's acceleration in g; zero on a device without an accelerometer.
    Vector3 acceleration() const { return accelerometerAvailable_ ? acceleration_ : Vector3(); }
    bool accelerometerAvailable() const { return accelerometerAvailable_; }

private:
    struct Event {
        KeyCode key;
        bool press;
    };
    struct TouchEvent {
        int32_t fingerId;
        Vector2 position;
        TouchPhase phase;  // Began, Moved, Ended or Canceled
    };
    void ApplyTouches();

    static KeyCode MouseKey(int32_t button);
    static bool Test(const std::bitset<kKeySlots>& set, KeyCode key);

    std::vector<Event> pending_;
    std::bitset<kKeySlots> held_;
    std::bitset<kKeySlots> down_;
    std::bitset<kKeySlots> up_;
    std::vector<KeyCode> keysDown_;
    std::vector<TouchEvent> pendingTouches_;
    std::vector<Touch> touches_;
    Vector3 mousePosition_;
    Vector3 acceleration_;
    bool accelerometerAvailable_ = false;
};

}  // namespace Engine
