#pragma once

#include <vector>

namespace Corvel::Brolt {

class IRideInputKey;
class RideInputState;

// The active input sources, in registration order. Sources add themselves when enabled and
// remove themselves when disabled, which happens between physics steps only; the drivers
// read the list once per step.
class RideInputKeyCollection {
public:
    RideInputKeyCollection() = delete;

    static const std::vector<IRideInputKey*>& inputKeys() { return inputKeys_; }

    // A source added twice is listed twice.
    static void AddInputKey(IRideInputKey* source);
    // Removes the first listing of the source; nothing when it is not listed.
    static void RemoveInputKet(IRideInputKey* source);
    // Clears the state, then gives each key the value of its first source with a value above
    // 0 (a source's value is read only while its key has none yet). Sources whose key is
    // not in the state are ignored.
    static void ReadState(RideInputState& state);

    // Tests: no sources.
    static void Reset() { inputKeys_.clear(); }

private:
    static inline std::vector<IRideInputKey*> inputKeys_;
};

}  // namespace Corvel::Brolt
