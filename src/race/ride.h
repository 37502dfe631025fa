#pragma once

#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"
#include "race/ride_player_state_data.h"

namespace Corvel::Brolt {

class IRidePlayer;

// The race controller of a running race. The race subsystem gives the concrete controller;
// the bikes and riders only ask whether a race runs and who takes part.
class Ride : public Engine::Behaviour {
public:
    // Raised when the local player finishes, with that player's state record.
    static inline Engine::Event<const RidePlayerStateData&> localPlayerFinished;

    // The controller of the running race scene; none outside a race (also once it is destroyed).
    static Ride* instance() { return instance_.get(); }

    // The race's participants in the race's order.
    virtual const std::vector<std::shared_ptr<IRidePlayer>>& players() const = 0;

    // Tests: no race running.
    static void ResetStatics() { instance_ = {}; }

protected:
    Ride() = default;
    // The concrete controller names itself the running race (none: the race is over).
    static void set_instance(Ride* value) { instance_ = Engine::Ref<Ride>(value); }

private:
    static inline Engine::Ref<Ride> instance_;
};

}  // namespace Corvel::Brolt
