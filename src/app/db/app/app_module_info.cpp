/*
 * Registers the package and module item kinds for reflection, each on top of what DBItem
 * registers.
 */
#include "app/db/app/app_module_info.h"

#include "engine/reflect/module.h"
#include "engine/resources/data_asset.h"

namespace Corvel::DB::App {

void AppPackageInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<AppPackageInfo>(module, "Corvel.DB.App.AppPackageInfo").Base<DBItem>();
}

void AppModuleInfo::DescribeType(Engine::Reflect::Module& module) {
    // The interface named here gets its own entry in ImplementationInfo::DescribeType; this class
    // only refers to it.
    Engine::AssetClass<AppModuleInfo>(module, "Corvel.DB.App.AppModuleInfo")
        .Base<DBItem>()
        .Interface<IAppPlatformable>()
        .Field("packageInfo", &AppModuleInfo::packageInfo)
        .Field("enabled", &AppModuleInfo::enabled)
        .Field("priority", &AppModuleInfo::priority)
        .Field("appPlatforms", &AppModuleInfo::appPlatforms);
}

}  // namespace Corvel::DB::App
