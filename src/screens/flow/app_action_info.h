#pragma once

#include <cstdint>

#include "app/db/db_item.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// One configured flow: its template ("Prefab") holds the nested step components. A disabled
// flow is cloned too, but its root node is switched off on its first frame.
class AppActionInfo : public DB::DBItem {
public:
    bool enabled = true;
    // Creation order of the flows, ascending; equal priorities keep registry order.
    int32_t priority = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
