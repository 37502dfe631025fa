/*
 * Brings application modules to life by cloning their prefabs under a root transform. A module job
 * picks the supported implementation, clones it and, if the clone carries a package, starts a
 * nested job that puts the package's modules under that clone. The module job completes only when
 * the nested one does, so completion travels from the innermost package outwards.
 */
#include "app/app_module_initializer.h"

#include <utility>

#include "app/app_package_root.h"
#include "app/custom_app_modules_initialization_job.h"
#include "app/db/app/implementation_info.h"
#include "app/db/db_resources.h"
#include "core/jobs/async_job_utils.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/lang/format.h"
#include "utility/scene/scene_node_utils.h"

namespace Corvel::Brolt {

// The reason is stored first so that whoever is woken by the completion can already read it. A
// failed job still completes; otherwise those waiting for it would never go on.
void AppModuleInitializerJob::Fail(std::string reason) {
    _failureReason = std::move(reason);
    OnCompleted();
}

// Missing prefabs and roots are reported through Fail, and the method still returns true because
// the job did start and has ended. Only a missing moduleInfo throws.
bool AppModuleInitializerJob::StartJob() {
    if (!moduleInfo) throw Engine::ArgumentNullException("moduleInfo");
    const Engine::Ref<DB::IDBItem> item =
        DB::App::ImplementationUtils::GetSupportedImplementationOrSelf(Engine::Ref<DB::IDBItem>(moduleInfo));
    const Engine::Ref<Engine::SceneNode> prefab = DB::DBUtils::LoadTemplate(item.get());
    if (!prefab) {
        const std::string error = Engine::Format("No prefab for \"{0}\"", item->name());
        Engine::Log::Error(error);
        Fail(error);
        return true;
    }
    // The root is held by handle and may have been destroyed between the job's creation and its
    // start.
    if (!root) {
        Fail("The module root is gone");
        return true;
    }
    Engine::SceneNode& clone = Utils::SceneNodeUtils::CloneTo(*prefab, root.get());
    if (auto* package = clone.GetComponent<AppPackageRoot>()) {
        // The clone's own transform becomes the root of the nested modules, so a package inside a
        // package builds a matching tree of nodes.
        auto nested =
            AppModuleInitializer::CreatePackageInitializationJob(package->packageInfo().get(), &clone.transform());
        // Weak: the nested job keeps its handlers, and this job is held by the package job.
        std::weak_ptr<AppModuleInitializerJob> weak = SharedSelf<AppModuleInitializerJob>();
        Jobs::AsyncJobUtils::Start(std::static_pointer_cast<Jobs::IAsyncJob>(nested), Engine::Action<>([weak] {
                                       if (auto self = weak.lock()) self->OnCompleted();
                                   }));
        // The job is started but may not be complete here: the nested job's callback completes it,
        // perhaps many frames later.
        return true;
    }
    // A module without a package has nothing more to wait for once it is cloned.
    OnCompleted();
    return true;
}

std::shared_ptr<AppModuleInitializerJob> AppModuleInitializer::CreateAppModuleInitializationJob(
    const Engine::Ref<DB::App::AppModuleInfo>& moduleInfo, Engine::Transform& root) {
    return std::make_shared<AppModuleInitializerJob>(moduleInfo, Engine::Ref<Engine::Transform>(&root));
}

// The initializer must be set before the job creates its first module, since CreateModule throws
// without one; FromPackage alone does not set it.
std::shared_ptr<CustomAppModulesInitializationJob> AppModuleInitializer::CreatePackageInitializationJob(
    const DB::App::AppPackageInfo* packageInfo, Engine::Transform* root) {
    auto job = CustomAppModulesInitializationJob::FromPackage(packageInfo, root);
    job->moduleInitializer = std::make_shared<AppModuleInitializer>();
    job->asyncInit = true;
    job->logs = true;
    return job;
}

std::shared_ptr<CustomAppModulesInitializationJob> CustomAppModulesInitializationJob::FromPackage(
    const DB::App::AppPackageInfo* packageInfo, Engine::Transform* root) {
    auto job = std::make_shared<CustomAppModulesInitializationJob>();
    job->modules = SelectModules(packageInfo);
    // A package named "Core" gives "Core_Modules". packageInfo is read without a test here, so
    // callers must pass a real item.
    job->_rootDefaultName = Engine::Format("{0}_Modules", packageInfo->name());
    job->_root = Engine::Ref<Engine::Transform>(root);
    return job;
}

std::shared_ptr<Jobs::IAsyncJob> CustomAppModulesInitializationJob::CreateModule(
    const Engine::Ref<DB::App::AppModuleInfo>& module, Engine::Transform& root) {
    // Turns a forgotten initializer into an exception that can be caught, where the call below
    // would be undefined behaviour on a null pointer.
    if (moduleInitializer == nullptr) throw Engine::NullReferenceException();
    return moduleInitializer->CreateInitJob(module, root);
}

}  // namespace Corvel::Brolt
