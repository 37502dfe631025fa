#pragma once

#include <memory>
#include <string>

#include "race/ride_player_state_data.h"
#include "race/ride_player_type.h"

namespace Corvel::Brolt {

class Ride;
class RideUnit;
class RidePlayerData;

// A race participant, as every race component sees it. Participants are shared records;
// the concrete race implements them.
class IRidePlayer {
public:
    virtual ~IRidePlayer() = default;

    // Who the racer is and what it races with.
    virtual std::shared_ptr<RidePlayerData> playerData() const = 0;
    virtual std::string playerId() const = 0;
    // This device simulates the participant: its crashes and finishes are decided here.
    virtual bool isLocal() const = 0;
    virtual RidePlayerType playerType() const = 0;
    // The participant's scene unit; none before it is made and once it is destroyed.
    virtual RideUnit* unit() const = 0;
    // Set by the race controller when it makes the unit.
    virtual void set_unit(RideUnit* value) = 0;
    // The participant's race state. Written only through the race controller
    // (Ride::EditStateData), so every other reader gets this view.
    virtual const RidePlayerStateData& stateData() const = 0;

protected:
    IRidePlayer() = default;
    IRidePlayer(const IRidePlayer&) = default;
    IRidePlayer& operator=(const IRidePlayer&) = default;

    // The participant's own record, for the controller to write.
    virtual RidePlayerStateData& mutableStateData() = 0;

private:
    friend class Ride;
};

}  // namespace Corvel::Brolt
