/*
 * Starts the creation of a package's modules from a component placed in a scene, and describes
 * both package components to the reflection system. The initializer turns its reference and
 * settings into a package job that uses its own transform as the root.
 */
#include "app/app_package_root.h"

#include "app/app_modules_initialization_job.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void AppPackageAutoInitializer::CheckInit(bool isStart) {
    // Awake and Start both call this and the flag lets one of them through: with initOnStart
    // false, the Awake call goes on and the Start call returns here.
    if (isStart != initOnStart) return;
    if (initLog) Engine::Log::Info(isStart ? "Package initialization on start" : "Package initialization on creation");
    Engine::Object::DontDestroyOnLoad(Engine::Ref<Engine::Object>(this));
    // A reference that yields no package makes FromPackage throw, so no job is started.
    auto job = AppModulesInitializationJob::FromPackage(
        DB::DBItemReferenceUtils::To<DB::App::AppPackageInfo>(&_packageReference).get(), &transform());
    // The settings must be in place before Start, which reads the mode at once and may run the
    // whole loop before it returns.
    job->asyncInit = asyncInit;
    job->minInitFPS = minInitFPS;
    job->logs = initLog;
    job->Start();
}

void AppPackageRoot::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppPackageRoot>(module, "Corvel.Brolt.AppPackageRoot")
        .Base<Engine::Behaviour>()
        .Field("_packageReference", &AppPackageRoot::_packageReference,
               Engine::Reflect::Private | Engine::Reflect::Stored);
}

void AppPackageAutoInitializer::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppPackageAutoInitializer>(module, "Corvel.Brolt.AppPackageAutoInitializer")
        .Base<Engine::Behaviour>()
        .Field("initOnStart", &AppPackageAutoInitializer::initOnStart)
        .Field("asyncInit", &AppPackageAutoInitializer::asyncInit)
        .Field("minInitFPS", &AppPackageAutoInitializer::minInitFPS)
        .Field("initLog", &AppPackageAutoInitializer::initLog)
        .Field("_packageReference", &AppPackageAutoInitializer::_packageReference,
               Engine::Reflect::Private | Engine::Reflect::Stored);
}

}  // namespace Corvel::Brolt
