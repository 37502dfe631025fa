/*
 * Creates a package's modules directly from their templates, with nothing to wait for afterwards.
 * FromPackage prepares the job, and the inherited loop then passes each module through
 * CreateModule to the replaceable initializer.
 */
#include "app/app_modules_initialization_job.h"

#include "app/db/app/implementation_info.h"
#include "app/db/db_resources.h"
#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "utility/scene/scene_node_utils.h"

namespace Corvel::Brolt {

Engine::Ref<Engine::SceneNode> AppModuleTemplateInitializer::InitializeTemplate(
    const Engine::Ref<DB::App::AppModuleInfo>& moduleInfo, Engine::Transform& root) {
    if (!moduleInfo) throw Engine::ArgumentNullException("moduleInfo");
    const Engine::Ref<DB::IDBItem> item =
        DB::App::ImplementationUtils::GetSupportedImplementationOrSelf(Engine::Ref<DB::IDBItem>(moduleInfo));
    const Engine::Ref<Engine::SceneNode> prefab = DB::DBUtils::LoadTemplate(item.get());
    if (!prefab) {
        Engine::Log::Error(Engine::Format("No prefab for \"{0}\"", item->name()));
        return {};
    }
    Engine::SceneNode& clone = Utils::SceneNodeUtils::CloneTo(*prefab, &root);
    // Named after the module, not the chosen variant, so the node has the same name on every
    // platform.
    clone.set_name(moduleInfo->name());
    return Engine::Ref<Engine::SceneNode>(&clone);
}

std::shared_ptr<AppModulesInitializationJob> AppModulesInitializationJob::FromPackage(
    const DB::App::AppPackageInfo* packageInfo, Engine::Transform* root) {
    auto job = std::make_shared<AppModulesInitializationJob>();
    // Must come before the name is read below: SelectModules throws on a null package, which
    // guards that dereference.
    job->modules = SelectModules(packageInfo);
    // Used only when no root is given: a package named "Core" then gets a new node "Core_Modules".
    job->_rootDefaultName = Engine::Format("{0}_Modules", packageInfo->name());
    job->_root = Engine::Ref<Engine::Transform>(root);
    return job;
}

std::shared_ptr<Jobs::IAsyncJob> AppModulesInitializationJob::CreateModule(
    const Engine::Ref<DB::App::AppModuleInfo>& module, Engine::Transform& root) {
    // The creation loop catches this for each module, so a job without an initializer logs one
    // exception per module and still completes.
    if (moduleInitializer == nullptr) throw Engine::NullReferenceException();
    moduleInitializer->Initialize(module, root);
    return nullptr;
}

}  // namespace Corvel::Brolt
