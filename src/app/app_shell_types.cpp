/*
 * Registers the shell's types with the reflection system in one library block. Each type describes
 * itself through its own DescribeType, and this code decides which types take part and in what
 * order. A new shell component needs its call here to be described along with the others.
 */
#include "app/app_shell_types.h"

#include "app/app_enter_point.h"
#include "app/app_init_steps.h"
#include "app/app_modules.h"
#include "app/app_package_root.h"
#include "app/app_state_handler.h"
#include "app/current_platform_helper.h"
#include "app/db/app/app_module_info.h"
#include "app/i_app_module_post_initializer.h"
#include "app/platform_enter_point.h"
#include "app/providers/app_modules_init_provider.h"
#include "app/providers/app_modules_post_init_provider.h"
#include "app/providers/db_init_provider.h"
#include "app/providers/i_app_init_provider.h"
#include "app/providers/platform_init_provider.h"
#include "app/providers/scene_loader_init_provider.h"
#include "app/scenes/scene_info.h"
#include "app/scenes/scenes.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

void RegisterAppShellTypes() {
    // The engine's types come first because the descriptions below name engine classes such as
    // Engine::Behaviour as their base.
    Reflect::RegisterEngineTypes();
    Reflect::Registry::RegisterLibrary("Corvel.AppShell", [] {
        // RegisterDBTypes defines a module under this same name, so type names have to stay
        // distinct across both blocks.
        Reflect::Module& brolt = Reflect::Registry::DefineModule("Corvel.Brolt");
        AppModules::DescribeType(brolt);
        DB::App::AppPackageInfo::DescribeType(brolt);
        DB::App::AppModuleInfo::DescribeType(brolt);
        SceneInfo::DescribeType(brolt);
        // The interfaces are described ahead of the classes that refer to them, as AppStateHandler
        // does with IAppModulePostInitializer.
        brolt.Interface<IAppInitProvider>("Corvel.Brolt.IAppInitProvider");
        brolt.Interface<IAppModulePostInitializer>("Corvel.Brolt.IAppModulePostInitializer");
        AppInitSteps::DescribeType(brolt);
        AppEnterPoint::DescribeType(brolt);
        AppEnterPoint::InitializationStep::DescribeType(brolt);
        PlatformEnterPoint::DescribeType(brolt);
        // Both package components store a DBItemReference, a struct that RegisterDBTypes describes
        // and this block does not.
        AppPackageRoot::DescribeType(brolt);
        AppPackageAutoInitializer::DescribeType(brolt);
        Providers::DBInitProvider::DescribeType(brolt);
        Providers::AppModulesInitProvider::DescribeType(brolt);
        Providers::PlatformInitProvider::DescribeType(brolt);
        Providers::AppModulesPostInitProvider::DescribeType(brolt);
        Providers::SceneLoaderInitProvider::DescribeType(brolt);
        // The scene loader's own components, and the platform links.
        SceneObject::DescribeType(brolt);
        MarkAsPersistentNode::DescribeType(brolt);
        CurrentPlatformHelper::DescribeType(brolt);
        // This call also describes the AppState enum and AppDataStates, which is why neither has a
        // line of its own here.
        AppStateHandler::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
