/*
 * Registers the race screens' types with the reflection module by calling their DescribeType
 * functions one after another. It holds no state and makes no checks of its own.
 */
#include "screens/race/race_screens_types.h"

#include "engine/reflect/module.h"
#include "screens/race/gui_view_ride.h"
#include "screens/race/gui_view_ride_finish.h"
#include "screens/race/gui_view_ride_global_ranked_level_module.h"
#include "screens/race/ride_loading.h"

namespace Corvel::Brolt {

// A new type in these screens needs its own call here as well as its DescribeType, since this
// function finds nothing by itself. The types come from the four screen headers included above.
void DescribeRaceScreenTypes(Engine::Reflect::Module& module) {
    RideLoadingPlayer::DescribeType(module);
    RideUnitLoading::DescribeType(module);
    RideLoading::DescribeType(module);
    RideLoadingTextures::DescribeType(module);
    GUIViewRideLoading::DescribeType(module);
    GUIItemViewLoadingPlayer::DescribeType(module);
    GUIItemViewRidePlayerReport::DescribeType(module);
    GUIViewRide::DescribeType(module);
    GUIViewRideTimers::DescribeType(module);
    GUIViewRideDelay::DescribeType(module);
    GUIItemViewRidePlayer::DescribeType(module);
    GUIItemViewRidePlayerData::DescribeType(module);
    GUIItemViewRidePlayerProgressTable::DescribeType(module);
    GUI3DRide::DescribeType(module);
    GUI3DRidePlayer::DescribeType(module);
    GUIItemViewRideSmileInfo::DescribeType(module);
    GUIItemViewRidePlayerSmiles::DescribeType(module);
    GUIViewRideLocalPlayerPerks::DescribeType(module);
    GUIItemViewPlayerNitro::DescribeType(module);
    GUIItemViewPlayerDurability::DescribeType(module);
    // The finish screen's types are described from here on: its main source, the currency row and
    // the ranked block.
    GUIViewRideFinish::DescribeType(module);
    GUIItemViewRideRewardCurrency::DescribeType(module);
    GUIViewRideGlobalRankedLevelModule::DescribeType(module);
}

}  // namespace Corvel::Brolt
