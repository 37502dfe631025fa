/*
 * Registers the reflection descriptions of the rider types, their views and sounds as one library,
 * by handing the registry a callback that passes a single module to each type's DescribeType.
 */
#include "bike/rider/rider_types.h"

#include "bike/rider/profile_riders.h"
#include "bike/rider/rider.h"
#include "bike/rider/rider_brolt.h"
#include "bike/rider/rider_data.h"
#include "bike/rider/rider_ik.h"
#include "bike/rider/rider_ragdoll.h"
#include "bike/rider/rider_views.h"
#include "engine/reflect/registry.h"
#include "race/rider_sfx.h"
#include "race/sfx_group.h"

namespace Corvel::Brolt {

void RegisterRiderTypes() {
    // No flag is kept here: the registry has to recognise a repeated call by the library name.
    Engine::Reflect::Registry::RegisterLibrary("Corvel.Riders", [] {
        // The module's name is also the prefix of the full names the types register under, such as
        // Corvel.Brolt.RiderRagdoll.
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        RiderInfo::DescribeType(brolt);
        RiderSuitInfo::DescribeType(brolt);
        RiderSuitStyleInfo::DescribeType(brolt);
        ProfileRiders::DescribeType(brolt);
        Rider::DescribeType(brolt);
        RiderBrolt::DescribeType(brolt);
        RiderIKPoint::DescribeType(brolt);
        RiderIKPointAvatarBody::DescribeType(brolt);
        RiderIKPointAvatarGoal::DescribeType(brolt);
        RiderIKPointAvatarHead::DescribeType(brolt);
        RiderIKPointAvatarHint::DescribeType(brolt);
        RiderIK::DescribeType(brolt);
        RiderIKPart::DescribeType(brolt);
        RiderIKBody::DescribeType(brolt);
        RiderIKGoalController::DescribeType(brolt);
        RiderIKHead::DescribeType(brolt);
        RiderIKHintController::DescribeType(brolt);
        EditorRiderIK::DescribeType(brolt);
        RiderRagdoll::DescribeType(brolt);
        // Needs its own line: RiderRagdoll::DescribeType registers only the ragdoll, although
        // Initialize adds RiderBone components to the parts.
        RiderBone::DescribeType(brolt);
        // The rider's sounds, until the race subsystem has a block of its own.
        RiderSfx::DescribeType(brolt);
        SfxGroup::DescribeType(brolt);
        GUIViewSuits::DescribeType(brolt);
        GUIItemViewSuitInfo::DescribeType(brolt);
        GUIItemViewRiderSuitStyleInfo::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
