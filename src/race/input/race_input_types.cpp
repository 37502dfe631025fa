/*
 * Collects the reflection set-up of the race input and racer perk types into one call, which runs
 * each type's own DescribeType on the given module.
 */
#include "race/input/race_input_types.h"

#include "race/input/bike_control_by_input.h"
#include "race/input/gui_view_ride_input.h"
#include "race/input/ride_input_controller.h"
#include "race/input/ride_input_controller_test.h"
#include "race/input/ride_input_key_info.h"
#include "race/input/ride_player_input.h"
#include "race/unit/player_durability.h"
#include "race/unit/player_nitro.h"
#include "race/unit/player_respawn_cooldown.h"
#include "race/unit/ride_player_perk.h"
#include "race/unit/ride_player_perks.h"

namespace Corvel::Brolt {

void RegisterRaceInputTypes(Engine::Reflect::Module& brolt) {
    RideInputKeyInfo::DescribeType(brolt);
    // A DBItem of its own, not a RideInputKeyInfo, so the key fields of the drivers cannot refer
    // to one.
    KeyboardInputKeyInfo::DescribeType(brolt);
    BikeControlByInput::DescribeType(brolt);
    // The entry struct of inputKeys has its own description, apart from the component that holds
    // it.
    BikeControlByInput::InputKey::DescribeType(brolt);
    GUIViewRideInputKey::DescribeType(brolt);
    GUIViewRideInputAcceleration::DescribeType(brolt);
    RidePlayerInput::DescribeType(brolt);
    RideInputController::DescribeType(brolt);
    RideInputControllerTest::DescribeType(brolt);
    RidePlayerPerkInfo::DescribeType(brolt);
    RidePlayerPerk::DescribeType(brolt);
    RidePlayerPerks::DescribeType(brolt);
    PlayerDurability::DescribeType(brolt);
    PlayerNitro::DescribeType(brolt);
    PlayerRespawnCooldown::DescribeType(brolt);
}

}  // namespace Corvel::Brolt
