/*
 * Stores one number per logical key for a driver's step. Keys are matched by pointer, and reads
 * and writes by key both go through GetState, which decides what counts as outside the set.
 */
#include "race/input/ride_input_state.h"

namespace Corvel::Brolt {

RideInputState::RideInputState(std::span<const Engine::Ref<RideInputKeyInfo>> keys) {
    states_.reserve(keys.size());
    for (const Engine::Ref<RideInputKeyInfo>& key : keys) states_.push_back({key, 0.0f});
    ClearState();
}

RideInputState::KeyState* RideInputState::GetState(const RideInputKeyInfo* key) {
    if (key == nullptr) return nullptr;
    // With the same key at positions 0 and 2, this returns entry 2, and no lookup reaches entry 0.
    for (auto it = states_.rbegin(); it != states_.rend(); ++it) {
        if (it->key.get() == key) return &*it;
    }
    return nullptr;
}

const RideInputState::KeyState* RideInputState::GetState(const RideInputKeyInfo* key) const {
    // The cast lets both overloads share one search; the search itself writes nothing.
    return const_cast<RideInputState*>(this)->GetState(key);
}

float RideInputState::GetValue(const RideInputKeyInfo* key) const {
    const KeyState* state = GetState(key);
    return state != nullptr ? state->value : 0.0f;
}

void RideInputState::SetValue(const RideInputKeyInfo* key, float value) {
    if (KeyState* state = GetState(key)) state->value = value;
}

void RideInputState::ClearState() {
    for (KeyState& state : states_) state.value = 0.0f;
}

}  // namespace Corvel::Brolt
