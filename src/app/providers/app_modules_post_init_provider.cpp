/*
 * Gives the modules their second start-up pass as a routine spread over frames. StartJob launches
 * C_Run on the provider behaviour; C_Run takes a snapshot of the post-initialisers under the
 * module root, calls them one at a time and moves the counters that GetActiveProgress reads. The
 * module root must exist by then, so the step that creates it goes first.
 */
#include "app/providers/app_modules_post_init_provider.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "app/app_modules.h"
#include "app/i_app_module_post_initializer.h"
#include "core/pooling/list_pool_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt::Providers {

bool AppModulesPostInitProvider::PostInitJob::StartJob() {
    if (!context) throw Engine::NullReferenceException();
    return static_cast<bool>(context->StartRoutine(C_Run(SharedSelf<PostInitJob>())));
}

float AppModulesPostInitProvider::PostInitJob::GetActiveProgress() const {
    // Keeps a zero count from reaching the division; with 4 modules and 1 handled the result is
    // 0.25.
    if (_totalCount <= 0) return 1.0f;
    return std::clamp(static_cast<float>(_currentIndex) / static_cast<float>(_totalCount), 0.0f, 1.0f);
}

Engine::Routine AppModulesPostInitProvider::PostInitJob::C_Run(std::shared_ptr<PostInitJob> self) {
    AppModules* registry = AppModules::instance();
    if (registry == nullptr) {
        // Set before OnCompleted, so code that reacts to completion already reads failed() as
        // true.
        self->_failureReason = "there is no module root";
        self->OnCompleted();
        co_return;
    }
    // Handles, not pointers: a post-initialiser may destroy another module.
    auto list = Pooling::ListPoolUtils::Get<Engine::Ref<Engine::Component>>();
    for (IAppModulePostInitializer* found :
         registry->sceneNode().GetComponentsInChildren<IAppModulePostInitializer>()) {
        list->push_back(Engine::Ref<Engine::Component>(dynamic_cast<Engine::Component*>(found)));
    }
    self->_totalCount = static_cast<int32_t>(list->size());
    self->_currentIndex = 0;
    for (int32_t i = 0; i < self->_totalCount; ++i) {
        // A module destroyed before its turn leaves an empty handle: the call is skipped, yet the
        // entry is counted and takes its frame, so the progress still ends at 1.
        if (auto* module = dynamic_cast<IAppModulePostInitializer*>((*list)[static_cast<size_t>(i)].get())) {
            try {
                module->PostInitialize();
            } catch (const std::exception& e) {
                // One module's failure must not keep the others from their second pass.
                Engine::Log::Exception(e, (*list)[static_cast<size_t>(i)]);
            }
        }
        ++self->_currentIndex;
        // Also reached after the last module, so completion comes one resume after it.
        co_yield nullptr;
    }
    list.Dispose();
    self->OnCompleted();
}

void AppModulesPostInitProvider::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppModulesPostInitProvider>(module, "Corvel.Brolt.Providers.AppModulesPostInitProvider")
        .Base<Engine::Behaviour>()
        .Interface<IAppInitProvider>();
}

}  // namespace Corvel::Brolt::Providers
