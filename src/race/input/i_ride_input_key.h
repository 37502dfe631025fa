#pragma once

namespace Corvel::Brolt {

class RideInputKeyInfo;

// One input source: the key it feeds and its current value (1 or 0 for buttons).
class IRideInputKey {
public:
    virtual ~IRideInputKey() = default;

    virtual const RideInputKeyInfo* info() const = 0;
    virtual float value() const = 0;
};

// Marks the race components that drive the local racer from the input.
class IRideInputController {
public:
    virtual ~IRideInputController() = default;
};

}  // namespace Corvel::Brolt
