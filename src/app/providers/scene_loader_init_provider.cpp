/*
 * Turns a scene reference into a job that follows the scene loader through one load. CreateInitJob
 * resolves the reference at once, so a bad one throws before there is a job; an absent loader or
 * an unfinished load is stored as a failure reason instead, and the job still completes. C_Run
 * polls the loader once per frame and copies its progress into the job.
 */
#include "app/providers/scene_loader_init_provider.h"

#include "app/scenes/scenes.h"
#include "engine/core/component_factory.h"
#include "engine/lang/errors.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt::Providers {

std::shared_ptr<Jobs::IAsyncJob> SceneLoaderInitProvider::CreateInitJob() {
    Engine::Ref<SceneInfo> scene = DB::DBItemReferenceUtils::To<SceneInfo>(&_sceneReference);
    if (!scene) {
        throw Engine::InvalidOperationException(
            Engine::Format("no scene item \"{0}\" for the first scene", _sceneReference.itemName));
    }
    return std::make_shared<SceneInitJob>(Engine::Ref<SceneLoaderInitProvider>(this), std::move(scene));
}

bool SceneLoaderInitProvider::SceneInitJob::StartJob() {
    if (!context || !sceneInfo) throw Engine::NullReferenceException();
    return static_cast<bool>(context->StartRoutine(C_Run(SharedSelf<SceneInitJob>())));
}

Engine::Routine SceneLoaderInitProvider::SceneInitJob::C_Run(std::shared_ptr<SceneInitJob> self) {
    // A handle, since the loader may be destroyed between frames; the tests of it below cover that
    // case.
    Engine::Ref<Scenes> loader(Scenes::instance());
    if (!loader) {
        self->_failureReason = "there is no scene loader";
        self->OnCompleted();
        co_return;
    }
    loader->LoadScene(self->sceneInfo);
    // A loader back to Ready below progress 1 has refused or failed the load.
    while (loader && loader->loadingProgress() < 1.0f && loader->sceneLoading()) {
        self->_progress = loader->loadingProgress();
        co_yield nullptr;
    }
    // Progress 1 is the one successful way out of the loop. A loader that is gone, or one that
    // went idle at 0.4, for example, sets the reason.
    if (!loader || loader->loadingProgress() < 1.0f) {
        self->_failureReason = Engine::Format("the scene \"{0}\" was not loaded", self->sceneInfo->name());
    }
    self->OnCompleted();
}

void SceneLoaderInitProvider::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<SceneLoaderInitProvider>(module, "Corvel.Brolt.Providers.SceneLoaderInitProvider")
        .Base<Engine::Behaviour>()
        .Interface<IAppInitProvider>()
        .Field("_sceneReference", &SceneLoaderInitProvider::_sceneReference,
               Engine::Reflect::Private | Engine::Reflect::Stored);
}

}  // namespace Corvel::Brolt::Providers
