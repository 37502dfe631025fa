#include "race/race_types.h"

#include "engine/reflect/registry.h"
#include "race/actions/ride_action_by_level_type.h"
#include "race/actions/ride_action_exit.h"
#include "race/actions/ride_action_pause.h"
#include "race/game_scene_info.h"
#include "race/ride.h"
#include "race/ride_camera_module.h"
#include "race/ride_info.h"
#include "race/ride_player_state_data.h"
#include "race/ride_timer.h"
#include "race/ride_unit.h"

namespace Corvel::Brolt {

void RegisterRaceTypes() {
    Engine::Reflect::Registry::RegisterLibrary("Corvel.Race", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        RideUnit::DescribeType(brolt);
        GameSceneInfo::DescribeType(brolt);
        RideInfo::DescribeType(brolt);
        RideModuleInfo::DescribeType(brolt);
        RideUnitInfo::DescribeType(brolt);
        RidePlayerStateData::DescribeType(brolt);
        RideTimer::DescribeType(brolt);
        LocalRideTimer::DescribeType(brolt);
        RideCameraModule::DescribeType(brolt);
        Ride::DescribeType(brolt);
        RideTypeAction::DescribeType(brolt);
        RideActionByLevelType::DescribeType(brolt);
        RideActionExit::DescribeType(brolt);
        RideActionPause::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
