#pragma once

#include <span>
#include <vector>

#include "engine/core/ref.h"
#include "race/input/ride_input_key_info.h"

namespace Corvel::Brolt {

// The values of a fixed set of keys, built once per driver routine and cleared in place each
// step; reading and writing allocate nothing.
class RideInputState {
public:
    struct KeyState {
        Engine::Ref<RideInputKeyInfo> key;
        float value = 0.0f;
    };

    RideInputState() = default;
    // One KeyState per item, in order; a repeated item answers with its last KeyState.
    explicit RideInputState(std::span<const Engine::Ref<RideInputKeyInfo>> keys);

    const std::vector<KeyState>& states() const { return states_; }

    // None for a key outside the set (and for none).
    KeyState* GetState(const RideInputKeyInfo* key);
    const KeyState* GetState(const RideInputKeyInfo* key) const;
    // 0 for a key outside the set.
    float GetValue(const RideInputKeyInfo* key) const;
    // The value is above 0.
    bool HasValue(const RideInputKeyInfo* key) const { return GetValue(key) > 0.0f; }
    // Nothing for a key outside the set.
    void SetValue(const RideInputKeyInfo* key, float value);
    void ClearState();

private:
    // The key set is a handful of items: a search from the back finds a repeated item's last
    // KeyState, as a dictionary filled in order would.
    std::vector<KeyState> states_;
};

}  // namespace Corvel::Brolt
