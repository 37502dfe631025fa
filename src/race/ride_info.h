#pragma once

#include <cstdint>
#include <vector>

#include "app/db/db_item.h"
#include "engine/core/ref.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A kind of race. Its template is the race controller; the controller's node stays
// attached to the item, which selects the race modules.
class RideInfo : public DB::DBItem {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// A race module: a component tree cloned under the race controller of every race kind it
// serves.
class RideModuleInfo : public DB::DBItem {
public:
    bool enabled = true;
    // The race kinds served; empty serves all.
    std::vector<Engine::Ref<RideInfo>> rides;
    // Lower priorities are created first.
    int32_t priority = 0;

    bool IsCompatible(const RideInfo* rideInfo) const;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The racer unit's item: its template is the unit.
class RideUnitInfo : public DB::DBItem {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
