#include "engine/core/input.h"

#include "engine/core/input_state.h"
#include "engine/core/player_context.h"

namespace Engine {

namespace {

const InputState& State() { return PlayerContext::Require().input(); }

}  // namespace

bool Input::GetKey(KeyCode key) { return State().GetKey(key); }
bool Input::GetKeyDown(KeyCode key) { return State().GetKeyDown(key); }
bool Input::GetKeyUp(KeyCode key) { return State().GetKeyUp(key); }
bool Input::GetMouseButton(int32_t button) { return State().GetMouseButton(button); }
bool Input::GetMouseButtonDown(int32_t button) { return State().GetMouseButtonDown(button); }
bool Input::GetMouseButtonUp(int32_t button) { return State().GetMouseButtonUp(button); }
bool Input::anyKey() { return State().anyKey(); }
bool Input::anyKeyDown() { return State().anyKeyDown(); }

}  // namespace Engine
