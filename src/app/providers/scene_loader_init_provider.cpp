#include "app/providers/scene_loader_init_provider.h"

#include "engine/core/component_factory.h"
#include "engine/core/scene_manager.h"
#include "engine/lang/errors.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "engine/resources/scene_load_operation.h"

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
    const std::shared_ptr<Engine::SceneLoadOperation> load =
        Engine::SceneManager::LoadSceneAsync(self->sceneInfo->name());
    while (load->progress() < 1.0f) {
        self->_progress = load->progress();
        co_yield nullptr;
    }
    if (load->failed()) self->_failureReason = load->error();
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
