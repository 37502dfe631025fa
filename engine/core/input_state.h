#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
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
// for one frame before it is gone. Typed text collects between frames the same way.
class InputState {
public:
    static constexpr int32_t kKeySlots = 512;
    // Typed text taken per frame; more is dropped (with one warning).
    static constexpr size_t kMaxTextBytes = 256;

    // Feeding, between frames.
    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    void PressMouseButton(int32_t button) { PressKey(MouseKey(button)); }
    void ReleaseMouseButton(int32_t button) { ReleaseKey(MouseKey(button)); }
    // The primary button pressed for a touch (a phone's first finger): the press reads as
    // from a touch until the button is next pressed by the mouse.
    void PressMouseButtonFromTouch() { Push(KeyCode::Mouse0, true, true); }
    // Committed UTF-8 text; invalid UTF-8 is refused whole with a warning.
    void AddText(std::string_view utf8);
    void SetMousePosition(const Vector3& position) { mousePosition_ = position; }
    void BeginTouch(int32_t fingerId, const Vector2& position);
    void MoveTouch(int32_t fingerId, const Vector2& position);
    void EndTouch(int32_t fingerId, bool canceled = false);
    void SetAcceleration(const Vector3& value) { acceleration_ = value; }
    void set_accelerometerAvailable(bool value) { accelerometerAvailable_ = value; }

    // Called by the frame loop as the frame's first act.
    void BeginFrame();
    // Held keys and buttons read as released and this frame's downs and ups as none; a key
    // still held reads as held again only once it is pressed again.
    void ResetInputAxes();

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
    // The text typed since the last frame.
    const std::string& inputString() const { return inputString_; }
    // Whether the primary button's state came from a touch, so that code reading both
    // touches and the mouse counts that press once.
    bool mouseFromTouch() const { return mouseFromTouch_; }
    // Set by a text field that wants typing; a window turns its text input on and off with it.
    bool textEntryWanted() const { return textEntryWanted_; }
    void set_textEntryWanted(bool value) { textEntryWanted_ = value; }

private:
    struct Event {
        KeyCode key;
        bool press;
        bool fromTouch;
    };
    struct TouchEvent {
        int32_t fingerId;
        Vector2 position;
        TouchPhase phase;  // Began, Moved, Ended or Canceled
    };
    void ApplyTouches();
    void Push(KeyCode key, bool press, bool fromTouch);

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
    std::string pendingText_;
    std::string inputString_;
    bool accelerometerAvailable_ = false;
    bool mouseFromTouch_ = false;
    bool textEntryWanted_ = false;
    bool textDropped_ = false;
};

}  // namespace Engine
