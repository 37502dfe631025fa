#pragma once

#include <memory>

#include "app/app_modules_creation_loop.h"
#include "engine/core/scene_node.h"

namespace Corvel::Brolt {

// Creates one module at once, without a job.
class IAppModuleInitializer {
public:
    virtual ~IAppModuleInitializer() = default;
    virtual void Initialize(const Engine::Ref<DB::App::AppModuleInfo>& moduleInfo, Engine::Transform& root) = 0;
};

class AppModuleTemplateInitializer : public IAppModuleInitializer {
public:
    void Initialize(const Engine::Ref<DB::App::AppModuleInfo>& moduleInfo, Engine::Transform& root) override {
        InitializeTemplate(moduleInfo, root);
    }
    // A clone of the platform variant's template under `root`, named after the module
    // item; none (after the error "No prefab for \"<item>\"") without a template.
    static Engine::Ref<Engine::SceneNode> InitializeTemplate(const Engine::Ref<DB::App::AppModuleInfo>& moduleInfo,
                                                             Engine::Transform& root);
};

// The framework's package job: the game's selection, order, budget and logs, with every
// module created synchronously by its initializer (no module jobs, no nested packages).
class AppModulesInitializationJob : public Detail::AppModulesCreationLoop {
public:
    std::shared_ptr<IAppModuleInitializer> moduleInitializer = std::make_shared<AppModuleTemplateInitializer>();

    static std::shared_ptr<AppModulesInitializationJob> FromPackage(const DB::App::AppPackageInfo* packageInfo,
                                                                    Engine::Transform* root);

protected:
    std::shared_ptr<Jobs::IAsyncJob> CreateModule(const Engine::Ref<DB::App::AppModuleInfo>& module,
                                                  Engine::Transform& root) override;
};

}  // namespace Corvel::Brolt
