/*
 * Turns a JSON script or a run of Add calls into one ordered event list, then feeds that list to
 * the input state frame by frame. Both ways in end at Check, which holds the rules on frame order,
 * button range and touch phases, so Pump can replay what it finds without checking again. Load
 * parses into local lists and swaps them in once the whole script has passed; the Add methods go
 * through Append and throw instead. The list is not consumed: next_ marks the first event not yet
 * fed, and frame_ the frame the next Pump will serve.
 */
#include "engine/core/scripted_input_backend.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>

#include "engine/core/input_state.h"
#include "engine/device/file_utils.h"
#include "engine/lang/errors.h"
#include "engine/lang/format.h"

namespace Engine {

namespace {

using Json = rapidjson::Value;

// A reason for refusing one event, thrown inside parsing and caught per script.
struct Refusal {
    // Holds only what is wrong with the event; Load puts the event's index in front of it.
    std::string reason;
};

// The object must already be known to be a JSON object, since FindMember requires one; ReadEvent
// and Object check that first. The reference points into the parsed document, so it is good only
// while Load's document lives.
const Json& Member(const Json& object, const char* name) {
    const auto it = object.FindMember(name);
    if (it == object.MemberEnd()) throw Refusal{Format("missing \"{0}\"", name)};
    return it->value;
}

// Whole numbers are accepted as well as fractions. The value is narrowed to float, so a long
// decimal loses digits.
float Number(const Json& object, const char* name) {
    const Json& value = Member(object, name);
    if (!value.IsNumber()) throw Refusal{Format("\"{0}\" is not a number", name)};
    return static_cast<float>(value.GetDouble());
}

// Anything outside the 32-bit range is refused, and so is a number written with a fraction: 3
// passes, while 3.0 is parsed as a double and does not.
int32_t Integer(const Json& object, const char* name) {
    const Json& value = Member(object, name);
    if (!value.IsInt()) throw Refusal{Format("\"{0}\" is not an integer", name)};
    return value.GetInt();
}

bool Flag(const Json& object, const char* name) {
    const Json& value = Member(object, name);
    if (!value.IsBool()) throw Refusal{Format("\"{0}\" is not true or false", name)};
    return value.GetBool();
}

const Json& Object(const Json& object, const char* name) {
    const Json& value = Member(object, name);
    if (!value.IsObject()) throw Refusal{Format("\"{0}\" is not an object", name)};
    return value;
}

// Decides an event's kind by the first known member in the order tested below. An item with both
// "key" and "text" is therefore a key event, and members nobody asks for are ignored. Only the
// shape of the single item is checked here; how it fits the events before it is left to Check.
ScriptedInputBackend::Event ReadEvent(const Json& item) {
    using Self = ScriptedInputBackend;
    if (!item.IsObject()) throw Refusal{"not an object"};
    // The empty Key is a placeholder: each branch below either replaces it or throws.
    Self::Event event{Integer(item, "frame"), Self::Key{}};
    if (item.HasMember("key")) {
        const Json& name = item["key"];
        if (!name.IsString()) throw Refusal{"\"key\" is not a key name"};
        const std::string_view text(name.GetString(), name.GetStringLength());
        const std::optional<KeyCode> key = KeyCodeFromName(text);
        // None is refused although it may resolve as a name, which matches the test in AddKey.
        if (!key || *key == KeyCode::None) throw Refusal{Format("unknown key \"{0}\"", text)};
        event.what = Self::Key{*key, Flag(item, "down")};
    } else if (item.HasMember("mouse")) {
        event.what = Self::MouseButton{Integer(item, "mouse"), Flag(item, "down")};
    } else if (item.HasMember("mousePosition")) {
        const Json& at = Object(item, "mousePosition");
        event.what = Self::MousePosition{Vector2(Number(at, "x"), Number(at, "y"))};
    } else if (item.HasMember("touch")) {
        const Json& phase = Member(item, "phase");
        const std::string_view name = phase.IsString() ? phase.GetString() : "";
        TouchPhase value;
        if (name == "began") {
            value = TouchPhase::Began;
        } else if (name == "moved") {
            value = TouchPhase::Moved;
        } else if (name == "ended") {
            value = TouchPhase::Ended;
        } else if (name == "canceled") {
            value = TouchPhase::Canceled;
        } else {
            // Stationary has no script name; AddTouch turns it away too.
            throw Refusal{"\"phase\" is not began, moved, ended or canceled"};
        }
        // The position is required for every phase, including ended and canceled, though Pump
        // passes it on only for began and moved.
        event.what = Self::TouchStep{Integer(item, "touch"), value, Vector2(Number(item, "x"), Number(item, "y"))};
    } else if (item.HasMember("text")) {
        const Json& text = item["text"];
        if (!text.IsString()) throw Refusal{"\"text\" is not a string"};
        // Built with the explicit length, so a zero character inside the text does not cut it
        // short.
        event.what = Self::Text{std::string(text.GetString(), text.GetStringLength())};
    } else if (item.HasMember("acceleration")) {
        const Json& value = Object(item, "acceleration");
        event.what = Self::Acceleration{Vector3(Number(value, "x"), Number(value, "y"), Number(value, "z"))};
    } else {
        throw Refusal{"no key, mouse, mousePosition, touch, text or acceleration"};
    }
    return event;
}

}  // namespace

// An empty result means the event fits. The finger list is changed only on the way to that result,
// so a refused event leaves it as it was, which Append relies on because it passes the live
// fingers_.
std::string ScriptedInputBackend::Check(const std::vector<Event>& events, const Event& event,
                                        std::vector<int32_t>& fingers) {
    if (event.frame < 0) return Format("frame {0} is negative", event.frame);
    // Equal frames are allowed and keep their order. With the last event at frame 3, another at 3
    // passes and one at 2 gives "frame 2 comes after frame 3". Pump needs this order because it
    // stops at the first event that is not yet due.
    if (!events.empty() && event.frame < events.back().frame) {
        return Format("frame {0} comes after frame {1}", event.frame, events.back().frame);
    }
    if (const auto* button = std::get_if<MouseButton>(&event.what)) {
        if (button->button < 0 || button->button >= kMouseButtonCount) {
            return Format("mouse button {0} is not 0 to {1}", button->button, kMouseButtonCount - 1);
        }
    }
    if (const auto* touch = std::get_if<TouchStep>(&event.what)) {
        const auto it = std::find(fingers.begin(), fingers.end(), touch->fingerId);
        const bool down = it != fingers.end();
        if (touch->phase == TouchPhase::Began) {
            if (down) return Format("touch {0} began while it was down", touch->fingerId);
            fingers.push_back(touch->fingerId);
        } else if (!down) {
            const char* verb = touch->phase == TouchPhase::Moved   ? "moved"
                               : touch->phase == TouchPhase::Ended ? "ended"
                                                                   : "was canceled";
            return Format("touch {0} {1} before it began", touch->fingerId, verb);
        } else if (touch->phase != TouchPhase::Moved) {
            fingers.erase(it);
        }
    }
    return {};
}

bool ScriptedInputBackend::Load(std::string_view json, std::string& error) {
    // The limit itself is allowed: 4194304 bytes pass and one more is refused.
    if (json.size() > kMaxScriptBytes) {
        error = Format("the input script is larger than {0} bytes", static_cast<int64_t>(kMaxScriptBytes));
        return false;
    }
    rapidjson::Document document;
    // Iterative: nesting depth costs no stack.
    document.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(json.data(), json.size());
    // Text that is not valid UTF-8 and anything but whitespace after the array also end up here,
    // with the byte offset where parsing stopped.
    if (document.HasParseError()) {
        error = Format("the input script is not JSON: {0} at byte {1}", GetParseError_En(document.GetParseError()),
                       static_cast<int64_t>(document.GetErrorOffset()));
        return false;
    }
    if (!document.IsArray()) {
        error = "the input script is not an array of events";
        return false;
    }
    // The script is collected in locals, so a refusal at the last event still leaves the current
    // script and its position untouched.
    std::vector<Event> events;
    std::vector<int32_t> fingers;
    events.reserve(document.Size());
    for (rapidjson::SizeType i = 0; i < document.Size(); ++i) {
        std::string reason;
        try {
            Event event = ReadEvent(document[i]);
            reason = Check(events, event, fingers);
            if (reason.empty()) events.push_back(std::move(event));
        } catch (const Refusal& refusal) {
            // Joins the two kinds of failure, a thrown Refusal and a reason returned by Check,
            // into the one report below.
            reason = refusal.reason;
        }
        if (!reason.empty()) {
            error = Format("input script event {0}: {1}", static_cast<int32_t>(i), reason);
            return false;
        }
    }
    // Nothing can be refused from here on. Playback starts over, so the new script's frame 0 is
    // the next frame pumped.
    events_ = std::move(events);
    fingers_ = std::move(fingers);
    next_ = 0;
    frame_ = 0;
    return true;
}

// Asks for the size before reading, so that an oversized file is never brought into memory. Load
// measures the text again, which covers a file that grew in between.
bool ScriptedInputBackend::LoadFile(const std::filesystem::path& path, std::string& error) {
    std::error_code failed;
    const auto size = std::filesystem::file_size(path, failed);
    if (failed) {
        error = Format("the input script {0} cannot be read: {1}", path.string(), failed.message());
        return false;
    }
    if (size > kMaxScriptBytes) {
        error = Format("the input script {0} is larger than {1} bytes", path.string(),
                       static_cast<int64_t>(kMaxScriptBytes));
        return false;
    }
    const std::optional<std::string> text = FileUtils::ReadWhole(path);
    if (!text) {
        error = Format("the input script {0} cannot be read", path.string());
        return false;
    }
    return Load(*text, error);
}

// Checks against the events already stored, whether they came from Load or from earlier Add calls,
// so a loaded script can be extended in code.
void ScriptedInputBackend::Append(Event event) {
    const std::string reason = Check(events_, event, fingers_);
    if (!reason.empty()) throw ArgumentException("Input script: " + reason);
    events_.push_back(std::move(event));
}

void ScriptedInputBackend::AddKey(int32_t frame, KeyCode key, bool down) {
    // Covers values cast to KeyCode that have no name, which a script could not have spelled
    // either.
    if (KeyCodeName(key).empty() || key == KeyCode::None) throw ArgumentException("Input script: no such key");
    Append({frame, Key{key, down}});
}
void ScriptedInputBackend::AddMouseButton(int32_t frame, int32_t button, bool down) {
    Append({frame, MouseButton{button, down}});
}
void ScriptedInputBackend::AddMousePosition(int32_t frame, const Vector2& position) {
    Append({frame, MousePosition{position}});
}
void ScriptedInputBackend::AddTouch(int32_t frame, int32_t fingerId, TouchPhase phase, const Vector2& position) {
    // Has to be caught before Check, which takes any phase other than began and moved as the
    // finger lifting; Pump would likewise end the touch.
    if (phase == TouchPhase::Stationary) throw ArgumentException("Input script: a touch step begins, moves or ends");
    Append({frame, TouchStep{fingerId, phase, position}});
}
void ScriptedInputBackend::AddText(int32_t frame, std::string text) { Append({frame, Text{std::move(text)}}); }
void ScriptedInputBackend::AddAcceleration(int32_t frame, const Vector3& value) {
    Append({frame, Acceleration{value}});
}

// Call once before each frame. With events at frames 0 and 2, the first call feeds one, the second
// feeds none and the third feeds the other.
void ScriptedInputBackend::Pump(InputState& input) {
    // Uses <= because an event can be added in code for a frame that has already gone by; it is
    // then fed at the next call instead of blocking the ones behind it.
    for (; next_ < events_.size() && events_[next_].frame <= frame_; ++next_) {
        const Event& event = events_[next_];
        if (const auto* key = std::get_if<Key>(&event.what)) {
            key->down ? input.PressKey(key->key) : input.ReleaseKey(key->key);
        } else if (const auto* button = std::get_if<MouseButton>(&event.what)) {
            button->down ? input.PressMouseButton(button->button) : input.ReleaseMouseButton(button->button);
        } else if (const auto* position = std::get_if<MousePosition>(&event.what)) {
            input.SetMousePosition(Vector3(position->position.x, position->position.y, 0.0f));
        } else if (const auto* touch = std::get_if<TouchStep>(&event.what)) {
            if (touch->phase == TouchPhase::Began) {
                touchMouse_.Began(input, touch->fingerId, touch->position);
            } else if (touch->phase == TouchPhase::Moved) {
                touchMouse_.Moved(input, touch->fingerId, touch->position);
            } else {
                // Only ended and canceled are left here; the flag tells them apart.
                touchMouse_.Ended(input, touch->fingerId, touch->phase == TouchPhase::Canceled);
            }
        } else if (const auto* text = std::get_if<Text>(&event.what)) {
            input.AddText(text->text);
        } else if (const auto* acceleration = std::get_if<Acceleration>(&event.what)) {
            input.SetAcceleration(acceleration->value);
            input.set_accelerometerAvailable(true);
        }
    }
    // Counts even when nothing was due or the script is finished, since the event frames are
    // measured in calls to Pump.
    ++frame_;
}

}  // namespace Engine
