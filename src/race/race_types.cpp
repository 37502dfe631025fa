/*
 * Registers the reflected descriptions of the race's types as one library, "Corvel.Race". The work
 * sits in a lambda handed to the registry; it defines the "Corvel.Brolt" module and passes that
 * one module to the DescribeType of type after type. Input, mechanics and finish types come in
 * through group functions that fill the same module.
 */
#include "race/race_types.h"

#include "engine/reflect/registry.h"
#include "online/base_ride_network.h"
#include "online/ride_network_service.h"
#include "race/actions/ride_action_by_level_type.h"
#include "race/actions/ride_action_exit.h"
#include "race/actions/ride_action_pause.h"
#include "race/bots/i_ride_bot_controller.h"
#include "race/bots/ride_bot_ai.h"
#include "race/bots/ride_bot_controller_test.h"
#include "race/bots/ride_bots.h"
#include "race/camera/camera_fov.h"
#include "race/camera/ride_camera.h"
#include "race/effects/ride_scene_fx.h"
#include "race/effects/ride_unit_brolt.h"
#include "race/finish/race_finish_types.h"
#include "race/game_scene_info.h"
#include "race/input/race_input_types.h"
#include "race/main_player_respawn_provider.h"
#include "race/mechanics/race_mechanics_types.h"
#include "race/ride.h"
#include "race/ride_camera_module.h"
#include "race/ride_finish_point.h"
#include "race/ride_info.h"
#include "race/ride_player_state_data.h"
#include "race/ride_timer.h"
#include "race/ride_unit.h"
#include "race/track/ride_scene_info.h"
#include "race/track/track_db_items.h"
#include "race/track/track_item_base.h"
#include "race/track/track_item_bounds.h"
#include "race/track/track_item_generated.h"
#include "race/track/track_markers.h"
#include "race/track/track_model.h"
#include "race/track/track_scene_items.h"
#include "race/track/track_scene_object_info.h"
#include "race/unit/network_ride_unit.h"
#include "race/unit/ride_unit_smiles.h"

namespace Corvel::Brolt {

void RegisterRaceTypes() {
    // The lambda captures nothing, so it does not depend on the caller's locals, whenever the
    // registry runs it.
    Engine::Reflect::Registry::RegisterLibrary("Corvel.Race", [] {
        // Held by reference: the registry owns the module, and the calls below must add to that
        // one object, not to a copy. Its name is also the prefix of the full type names, as in
        // "Corvel.Brolt.Ride".
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        RideUnit::DescribeType(brolt);
        RideUnitComponent::DescribeType(brolt);
        GameSceneInfo::DescribeType(brolt);
        RideSceneInfo::DescribeType(brolt);
        RideRoomInfo::DescribeType(brolt);
        TrackSceneObjectInfo::DescribeType(brolt);
        TrackScene::DescribeType(brolt);
        TrackItemBase::DescribeType(brolt);
        TrackItemCustom::DescribeType(brolt);
        TrackModel::DescribeType(brolt);
        TrackItemModel::DescribeType(brolt);
        TrackItemSettings::DescribeType(brolt);
        TrackItemGenerated::DescribeType(brolt);
        TrackItemBounds::DescribeType(brolt);
        TrackBase::DescribeType(brolt);
        TrackSceneItems::DescribeType(brolt);
        TrackDBItems::DescribeType(brolt);
        RideSpawnPoint::DescribeType(brolt);
        RideStartPoint::DescribeType(brolt);
        TrackStart::DescribeType(brolt);
        RideFinishPoint::DescribeType(brolt);
        MainPlayerRespawnProvider::DescribeType(brolt);
        RideInfo::DescribeType(brolt);
        RideModuleInfo::DescribeType(brolt);
        RideUnitInfo::DescribeType(brolt);
        RidePlayerStateData::DescribeType(brolt);
        RideTimer::DescribeType(brolt);
        LocalRideTimer::DescribeType(brolt);
        RideNetworkService::DescribeType(brolt);
        NetworkRideTimer::DescribeType(brolt);
        RideCameraModule::DescribeType(brolt);
        RideCamera::DescribeType(brolt);
        RideCameraViaRaycast::DescribeType(brolt);
        RideCamera2::DescribeType(brolt);
        PhysicalRideCamera::DescribeType(brolt);
        CameraFOV::DescribeType(brolt);
        RideSceneFX::DescribeType(brolt);
        RideUnitBrolt::DescribeType(brolt);
        // Besides fields and methods, Ride's description exposes three of its events by name,
        // ridePreStart, localPlayerFinished and rideStart, which makes them part of what this
        // module offers.
        Ride::DescribeType(brolt);
        BaseRideNetwork::DescribeType(brolt);
        RideTypeAction::DescribeType(brolt);
        RideActionByLevelType::DescribeType(brolt);
        RideActionExit::DescribeType(brolt);
        RideActionPause::DescribeType(brolt);
        RideUnitSmiles::DescribeType(brolt);
        NetworkRideUnit::DescribeType(brolt);
        // The interface is described in place, with SetDifficult as the one method exposed by
        // name. A further method that has to be reached by name needs its own entry in this chain.
        brolt.Interface<IRideBotController>("Corvel.Brolt.IRideBotController")
            .Method("SetDifficult", &IRideBotController::SetDifficult);
        RideBots::DescribeType(brolt);
        RideBotAI::DescribeType(brolt);
        RideBotControllerTest::DescribeType(brolt);
        // The group functions take the module as an argument instead of defining it, so their
        // types land beside those above. A type added to one of these groups needs no line here.
        RegisterRaceInputTypes(brolt);
        DescribeRaceMechanicsTypes(brolt);
        // The race's finish: rewards, quest step counters, ranked module, reports.
        DescribeRaceFinishTypes(brolt);
    });
}

}  // namespace Corvel::Brolt
