#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/input_backend.h"
#include "engine/core/key_code.h"
#include "engine/core/touch.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace Engine {

// Plays input from a script, for tests and replayed demo runs. A script is a JSON array of
// events, each with the frame it comes before, counted from the first frame pumped
// ("frame": 0) and never falling, and one of:
//   {"key": "<KeyCode name>", "down": true|false}     {"mouse": <button>, "down": ...}
//   {"mousePosition": {"x", "y"}}                      {"text": "..."}
//   {"touch": <finger>, "phase": "began"|"moved"|"ended"|"canceled", "x", "y"}
//   {"acceleration": {"x", "y", "z"}}  (which also makes the accelerometer available)
// Positions are screen pixels from the bottom left. The events of one frame are fed in
// order before it; touches press the primary button as a phone's fingers do (TouchMouse).
class ScriptedInputBackend final : public InputBackend {
public:
    // Scripts are small: a larger document is refused before it is parsed.
    static constexpr size_t kMaxScriptBytes = 4u << 20;

    // Replaces the script with the one in `json`. A malformed script is refused whole,
    // leaving the backend as it was; `error` then names the event's index and the reason.
    bool Load(std::string_view json, std::string& error);
    bool LoadFile(const std::filesystem::path& path, std::string& error);

    // Building a script in code; ArgumentException for what Load would refuse.
    void AddKey(int32_t frame, KeyCode key, bool down);
    void AddMouseButton(int32_t frame, int32_t button, bool down);
    void AddMousePosition(int32_t frame, const Vector2& position);
    void AddTouch(int32_t frame, int32_t fingerId, TouchPhase phase, const Vector2& position);
    void AddText(int32_t frame, std::string text);
    void AddAcceleration(int32_t frame, const Vector3& value);

    void Pump(InputState& input) override;
    // Frames pumped so far.
    int32_t framesPumped() const { return frame_; }
    // Whether every event has been fed.
    bool finished() const { return next_ >= events_.size(); }

    struct Key {
        KeyCode key;
        bool down;
    };
    struct MouseButton {
        int32_t button;
        bool down;
    };
    struct MousePosition {
        Vector2 position;
    };
    struct TouchStep {
        int32_t fingerId;
        TouchPhase phase;
        Vector2 position;
    };
    struct Text {
        std::string text;
    };
    struct Acceleration {
        Vector3 value;
    };
    struct Event {
        int32_t frame;
        std::variant<Key, MouseButton, MousePosition, TouchStep, Text, Acceleration> what;
    };

private:
    // Checks one event against the script so far (frame order, touch phases); the reason
    // when it does not fit. `fingers` holds the fingers that are down after the events.
    static std::string Check(const std::vector<Event>& events, const Event& event, std::vector<int32_t>& fingers);
    void Append(Event event);

    std::vector<Event> events_;
    std::vector<int32_t> fingers_;
    size_t next_ = 0;
    int32_t frame_ = 0;
    TouchMouse touchMouse_;
};

}  // namespace Engine
