/*
 * Registers RideSceneInfo with the reflection module as an asset type based on DB::DBItem.
 */
#include "race/ride_scene_info.h"

#include "engine/reflect/module.h"
#include "engine/resources/data_asset.h"

namespace Corvel::Brolt {

void RideSceneInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<RideSceneInfo>(module, "Corvel.Brolt.RideSceneInfo").Base<DB::DBItem>();
}

}  // namespace Corvel::Brolt
