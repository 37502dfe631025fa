/*
 * Registers the emote and emote pack assets with the reflection module, which makes their fields
 * known by name.
 */
#include "race/smile_pack_info.h"

#include "engine/reflect/module.h"
#include "engine/resources/data_asset.h"

namespace Corvel::Brolt {

void SmileInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<SmileInfo>(module, "Corvel.Brolt.SmileInfo")
        .Base<DB::DBItem>()
        .Field("keyCode", &SmileInfo::keyCode)
        .Field("keyboardKey", &SmileInfo::keyboardKey);
}

// The price list is registered as "prices", without the member's underscore; the IBuyable
// interface is declared beside the base class.
void SmilePackInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<SmilePackInfo>(module, "Corvel.Brolt.SmilePackInfo")
        .Base<DB::DBItem>()
        .Interface<IBuyable>()
        .Field("index", &SmilePackInfo::index)
        .Field("smiles", &SmilePackInfo::smiles)
        .Field("prices", &SmilePackInfo::prices_);
}

}  // namespace Corvel::Brolt
