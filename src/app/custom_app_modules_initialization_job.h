#pragma once

#include <memory>

#include "app/app_modules_creation_loop.h"

namespace Corvel::Brolt {

class ICustomAppModuleInitializer;

// The game's package job: creates a package's modules under one root through their module
// jobs (a nested package's included), in priority order, time-sliced when asynchronous.
class CustomAppModulesInitializationJob : public Detail::AppModulesCreationLoop {
public:
    std::shared_ptr<ICustomAppModuleInitializer> moduleInitializer;

    // A job over the package's selected modules under `root` (a new node named
    // "<package>_Modules" when none is given).
    static std::shared_ptr<CustomAppModulesInitializationJob> FromPackage(const DB::App::AppPackageInfo* packageInfo,
                                                                          Engine::Transform* root);

protected:
    std::shared_ptr<Jobs::IAsyncJob> CreateModule(const Engine::Ref<DB::App::AppModuleInfo>& module,
                                                  Engine::Transform& root) override;
};

}  // namespace Corvel::Brolt
