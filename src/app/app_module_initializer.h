#pragma once

#include <memory>
#include <string>

#include "app/db/app/app_module_info.h"
#include "core/jobs/async_job.h"
#include "core/jobs/i_failable_job.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace Corvel::Brolt {

class CustomAppModulesInitializationJob;

// Makes the job that creates one module under a root.
class ICustomAppModuleInitializer {
public:
    virtual ~ICustomAppModuleInitializer() = default;
    virtual std::shared_ptr<Jobs::IAsyncJob> CreateInitJob(const Engine::Ref<DB::App::AppModuleInfo>& moduleInfo,
                                                           Engine::Transform& root) = 0;
};

// Creates one module: clones the template of the platform's variant of the module item
// under the root; a clone that is itself a package completes once its own package job does.
// A module without a template is not created: the job ends failed after the error
// "No prefab for \"<item>\"".
class AppModuleInitializerJob : public Jobs::AsyncJob, public virtual Jobs::IFailableJob {
public:
    AppModuleInitializerJob(Engine::Ref<DB::App::AppModuleInfo> moduleInfo, Engine::Ref<Engine::Transform> root)
        : moduleInfo(std::move(moduleInfo)), root(std::move(root)) {}

    Engine::Ref<DB::App::AppModuleInfo> moduleInfo;
    Engine::Ref<Engine::Transform> root;

    bool failed() const override { return !_failureReason.empty(); }
    std::string failureReason() const override { return _failureReason; }

protected:
    bool StartJob() override;

private:
    void Fail(std::string reason);

    std::string _failureReason;
};

class AppModuleInitializer : public ICustomAppModuleInitializer {
public:
    std::shared_ptr<Jobs::IAsyncJob> CreateInitJob(const Engine::Ref<DB::App::AppModuleInfo>& moduleInfo,
                                                   Engine::Transform& root) override {
        return CreateAppModuleInitializationJob(moduleInfo, root);
    }

    static std::shared_ptr<AppModuleInitializerJob> CreateAppModuleInitializationJob(
        const Engine::Ref<DB::App::AppModuleInfo>& moduleInfo, Engine::Transform& root);
    // The package job of the module step and of nested packages: asynchronous, with logs.
    static std::shared_ptr<CustomAppModulesInitializationJob> CreatePackageInitializationJob(
        const DB::App::AppPackageInfo* packageInfo, Engine::Transform* root);
};

}  // namespace Corvel::Brolt
