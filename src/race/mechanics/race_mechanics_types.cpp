/*
 * Describes the race's mechanics, scenery and trigger types to the reflection module in one call.
 * Each class supplies its own DescribeType, and this function only lists them, so a new component
 * of this group needs a line here as well as its own description.
 */
#include "race/mechanics/race_mechanics_types.h"

#include "race/mechanics/mechanism.h"
#include "race/mechanics/ride_check_player_bounds.h"
#include "race/mechanics/ride_events.h"
#include "race/mechanics/ride_module_unit_template.h"
#include "race/mechanics/start_blocker_mechanism.h"
#include "race/props/track_props.h"
#include "race/scenery/sky.h"
#include "race/scenery/track_background.h"
#include "race/scenery/track_sun.h"
#include "race/scenery/track_triggers.h"

namespace Corvel::Brolt {

void DescribeRaceMechanicsTypes(Engine::Reflect::Module& module) {
    DescribeTrackPropTypes(module);
    // Mechanism is abstract, so only classes derived from it can be instantiated; its description
    // carries the isActivated field and the Activate and Reset methods.
    Mechanism::DescribeType(module);
    StartBlockerMechanism::DescribeType(module);
    RideCheckPlayerBounds::DescribeType(module);
    RideEvents::DescribeType(module);
    RideModuleUnitTemplate::DescribeType(module);
    TrackBackground::DescribeType(module);
    TrackBackgroundGroup::DescribeType(module);
    TrackBackgroundSceneItems::DescribeType(module);
    TrackBackgroundDBItems::DescribeType(module);
    Sky::DescribeType(module);
    TrackSun::DescribeType(module);
    Puddle::DescribeType(module);
    WheelSlideArea::DescribeType(module);
    DeathTrigger::DescribeType(module);
    FinishLine::DescribeType(module);
    StartLine::DescribeType(module);
}

}  // namespace Corvel::Brolt
