/*
 * Answers questions about a participant from its kind and state data, and registers the kinds for
 * reflection.
 */
#include "race/ride_player_utils.h"

#include "engine/reflect/module.h"
#include "race/i_ride_player.h"
#include "race/ride_player_type.h"

namespace Corvel::Brolt {

bool RidePlayerUtils::IsLocalPlayer(const IRidePlayer& player) {
    // A participant has one kind, so at most one of the four tests holds; None fails them all.
    return player.playerType() == RidePlayerType::LocalPlayer;
}

bool RidePlayerUtils::IsOtherPlayer(const IRidePlayer& player) {
    return player.playerType() == RidePlayerType::OtherPlayer;
}

bool RidePlayerUtils::IsBot(const IRidePlayer& player) { return player.playerType() == RidePlayerType::Bot; }

bool RidePlayerUtils::IsGhost(const IRidePlayer& player) { return player.playerType() == RidePlayerType::Ghost; }

// Gives 0, the field's default, until an id has been assigned.
int32_t RidePlayerUtils::GetPlayerRideId(const IRidePlayer& player) { return player.stateData().playerRideId; }

void RidePlayerUtils::DescribeType(Engine::Reflect::Module& module) {
    // An enum cannot have a DescribeType of its own; a kind added to it needs a line here too.
    module.Enum<RidePlayerType>("Corvel.Brolt.RidePlayerType")
        .Value("None", RidePlayerType::None)
        .Value("LocalPlayer", RidePlayerType::LocalPlayer)
        .Value("OtherPlayer", RidePlayerType::OtherPlayer)
        .Value("Bot", RidePlayerType::Bot)
        .Value("Ghost", RidePlayerType::Ghost);
    module.StaticClass<RidePlayerUtils>("Corvel.Brolt.RidePlayerUtils");
}

}  // namespace Corvel::Brolt
