/*
 * Gives game code static access to the input of the current player. Each call looks up the player
 * context afresh and passes the question to its InputState, so nothing is stored here and a switch
 * of context takes effect at the next call.
 */
#include "engine/core/input.h"

#include "engine/core/input_state.h"
#include "engine/core/player_context.h"
#include "engine/lang/errors.h"

namespace Engine {

namespace {

InputState& State() { return PlayerContext::Require().input(); }

}  // namespace

bool Input::GetKey(KeyCode key) { return State().GetKey(key); }
bool Input::GetKeyDown(KeyCode key) { return State().GetKeyDown(key); }
bool Input::GetKeyUp(KeyCode key) { return State().GetKeyUp(key); }
bool Input::GetMouseButton(int32_t button) { return State().GetMouseButton(button); }
bool Input::GetMouseButtonDown(int32_t button) { return State().GetMouseButtonDown(button); }
bool Input::GetMouseButtonUp(int32_t button) { return State().GetMouseButtonUp(button); }
bool Input::anyKey() { return State().anyKey(); }
bool Input::anyKeyDown() { return State().anyKeyDown(); }
Vector3 Input::mousePosition() { return State().mousePosition(); }
int32_t Input::touchCount() { return static_cast<int32_t>(State().touches().size()); }
// Returns a copy of the list, so a caller that keeps it does not see later changes; GetTouch
// copies just one entry.
std::vector<Touch> Input::touches() { return State().touches(); }
Vector3 Input::acceleration() { return State().acceleration(); }
bool Input::accelerometerAvailable() { return State().accelerometerAvailable(); }
std::string Input::inputString() { return State().inputString(); }
bool Input::textEntryWanted() { return State().textEntryWanted(); }
void Input::set_textEntryWanted(bool value) { State().set_textEntryWanted(value); }
void Input::ResetInputAxes() { State().ResetInputAxes(); }

Touch Input::GetTouch(int32_t index) {
    const auto& touches = State().touches();
    // The signed check comes before the cast to size_t, which would turn -1 into a huge index.
    // With two touches, 0 and 1 pass while -1 and 2 throw.
    if (index < 0 || index >= static_cast<int32_t>(touches.size())) {
        throw ArgumentOutOfRangeException("index");
    }
    return touches[static_cast<size_t>(index)];
}

}  // namespace Engine
