/*
 * Registers the bike types in one library block, whose callback defines the module and describes
 * the items, the profile bike and its blueprints in it.
 */
#include "bike/bike_types.h"

#include "bike/bike_items.h"
#include "bike/profile_bike.h"
#include "bike/profile_bike_blueprints.h"
#include "economy/economy_services.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

void RegisterBikeTypes() {
    // Comes first because bike items have fields of economy types, such as a reward type.
    RegisterEconomyServiceTypes();
    Reflect::Registry::RegisterLibrary("Corvel.Bike", [] {
        Reflect::Module& brolt = Reflect::Registry::DefineModule("Corvel.Brolt");
        DescribeBikeItemTypes(brolt);
        ProfileBike::DescribeType(brolt);
        ProfileBikeBlueprints::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
