/*
 * Builds the persistent node that holds the application's modules and returns the job that fills
 * it. The node and its AppModules component are made while the job is created, not when it starts,
 * so calling CreateInitJob again makes another root.
 */
#include "app/providers/app_modules_init_provider.h"

#include "app/app_module_initializer.h"
#include "app/app_modules.h"
#include "app/custom_app_modules_initialization_job.h"
#include "engine/core/component_factory.h"
#include "engine/core/object.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt::Providers {

std::shared_ptr<Jobs::IAsyncJob> AppModulesInitProvider::CreateInitJob() {
    Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
    // AppModulesPostInitProvider looks for the root through AppModules::instance(), so this step
    // has to come before that one.
    root.AddComponent<AppModules>();
    Engine::Object::DontDestroyOnLoad(Engine::Ref<Engine::Object>(&root));
    const auto package = DB::DBItemReferenceUtils::To<DB::App::AppPackageInfo>(&_packageReference);
    return AppModuleInitializer::CreatePackageInitializationJob(package.get(), &root.transform());
}

void AppModulesInitProvider::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppModulesInitProvider>(module, "Corvel.Brolt.Providers.AppModulesInitProvider")
        .Base<Engine::Behaviour>()
        .Interface<IAppInitProvider>()
        .Field("_packageReference", &AppModulesInitProvider::_packageReference,
               Engine::Reflect::Private | Engine::Reflect::Stored);
}

}  // namespace Corvel::Brolt::Providers
