#pragma once

#include "app/db/db_item.h"

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Corvel::Brolt {

// The data item of a race scene, named like the engine scene. The race subsystem gives
// it its track pieces; so far only track models ask whether they have one.
class RideSceneInfo : public DB::DBItem {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
