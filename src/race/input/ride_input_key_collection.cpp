/*
 * Keeps the shared list of input sources and polls it into a driver's RideInputState, one value
 * per key.
 */
#include "race/input/ride_input_key_collection.h"

#include <algorithm>

#include "race/input/i_ride_input_key.h"
#include "race/input/ride_input_state.h"

namespace Corvel::Brolt {

void RideInputKeyCollection::AddInputKey(IRideInputKey* source) {
    if (source != nullptr) inputKeys_.push_back(source);
}

void RideInputKeyCollection::RemoveInputKet(IRideInputKey* source) {
    const auto it = std::find(inputKeys_.begin(), inputKeys_.end(), source);
    if (it != inputKeys_.end()) inputKeys_.erase(it);
}

void RideInputKeyCollection::ReadState(RideInputState& state) {
    state.ClearState();
    for (IRideInputKey* source : inputKeys_) {
        RideInputState::KeyState* keyState = state.GetState(source->info());
        // While the stored value is 0 or less, the next source replaces it: -0.3 then 0 leaves 0,
        // and 0 then -0.3 leaves -0.3.
        if (keyState != nullptr && !(keyState->value > 0.0f)) keyState->value = source->value();
    }
}

}  // namespace Corvel::Brolt
