/*
 * Registers the flow item type with reflection on top of DBItem, so that its switch and priority
 * can be reached by name.
 */
#include "screens/flow/app_action_info.h"

#include "engine/reflect/module.h"
#include "engine/resources/data_asset.h"

namespace Corvel::Brolt {

void AppActionInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<AppActionInfo>(module, "Corvel.Brolt.AppActionInfo")
        .Base<DB::DBItem>()
        .Field("enabled", &AppActionInfo::enabled)
        .Field("priority", &AppActionInfo::priority);
}

}  // namespace Corvel::Brolt
