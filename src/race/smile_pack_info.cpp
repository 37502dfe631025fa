#include "race/smile_pack_info.h"

#include "engine/reflect/module.h"
#include "engine/resources/data_asset.h"

namespace Corvel::Brolt {

void SmilePackInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<SmilePackInfo>(module, "Corvel.Brolt.SmilePackInfo")
        .Base<DB::DBItem>()
        .Interface<IBuyable>()
        .Field("index", &SmilePackInfo::index)
        .Field("prices", &SmilePackInfo::prices_);
}

}  // namespace Corvel::Brolt
