/*
 * Clones one perk under the racer unit for each registered perk item and keeps them in a list.
 */
#include "race/unit/ride_player_perks.h"

#include "app/db/db_item.h"
#include "app/db/db_resources.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "race/ride_unit.h"

namespace Corvel::Brolt {

void RidePlayerPerks::Awake() {
    // Perks reach their unit through this field, so it is filled before the first clone is made.
    rideUnit_ = Engine::Ref<RideUnit>(GetComponent<RideUnit>());
    const Engine::Ref<RidePlayerPerks> self(this);
    // A clone wakes inside the call and may change anything: walk a copy of the item list.
    const std::vector<Engine::Ref<RidePlayerPerkInfo>> items = DB::DBList::GetItems<RidePlayerPerkInfo>();
    for (const Engine::Ref<RidePlayerPerkInfo>& item : items) {
        Engine::Ref<RidePlayerPerk> perk = DB::DBUtils::InstantiateTemplate<RidePlayerPerk>(item.get(), &transform());
        // Waking a clone may destroy this container; after that neither perks nor transform() may
        // be touched.
        if (!self) return;
        if (!perk) continue;
        // Set only after the clone has woken, so a perk's unit() is still null in its own Awake.
        perk->parent = self;
        perks.push_back(perk);
    }
}

void RidePlayerPerks::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RidePlayerPerks>(module, "Corvel.Brolt.RidePlayerPerks")
        .Base<Engine::Behaviour>()
        .Field("perks", &RidePlayerPerks::perks);
}

}  // namespace Corvel::Brolt
