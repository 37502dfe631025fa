/*
 * Loads a country's flag when it is asked for and describes the item's two text fields for
 * reflection.
 */
#include "server/country_info.h"

#include "app/db/db_resources.h"
#include "engine/reflect/module.h"
#include "engine/render/texture2d.h"
#include "engine/resources/data_asset.h"

namespace Corvel::Brolt {

Engine::Ref<Engine::Texture2D> CountryInfo::GetFlag() const {
    return DB::DBUtils::Load<Engine::Texture2D>(this, "Flag");
}

// The flag is not listed as a field because GetFlag finds it by name.
void CountryInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<CountryInfo>(module, "Corvel.Brolt.CountryInfo")
        .Base<DB::DBItem>()
        .Field("title", &CountryInfo::title)
        .Field("continent", &CountryInfo::continent);
}

}  // namespace Corvel::Brolt
