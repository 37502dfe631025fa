#pragma once

namespace Corvel::Brolt {

// A bot driver: a component on a racer unit's node that the bot module switches on where
// this client drives the racer. `enabled` is the component's own flag.
class IRideBotController {
public:
    virtual ~IRideBotController() = default;

    virtual bool enabled() const = 0;
    virtual void set_enabled(bool value) = 0;
    virtual void SetDifficult(float difficulty) = 0;

protected:
    IRideBotController() = default;
};

}  // namespace Corvel::Brolt
