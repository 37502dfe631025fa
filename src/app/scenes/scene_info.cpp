/*
 * Describes SceneInfo to reflection as a data asset based on DBItem, with its two flags under
 * their C++ names.
 */
#include "app/scenes/scene_info.h"

#include "engine/reflect/module.h"
#include "engine/resources/data_asset.h"

namespace Corvel {

void SceneInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<SceneInfo>(module, "Corvel.SceneInfo")
        .Base<DB::DBItem>()
        .Field("sceneIsTemplate", &SceneInfo::sceneIsTemplate)
        .Field("stack", &SceneInfo::stack);
}

}  // namespace Corvel
