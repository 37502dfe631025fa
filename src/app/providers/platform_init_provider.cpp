/*
 * Starts the listed platform components one after another as a routine on the provider behaviour.
 * For each type C_Run makes a child node, adds the component by its stored name, calls Init and
 * yields until done() is true. The counters it moves are what GetActiveProgress reports, and an
 * empty list goes straight to completion.
 */
#include "app/providers/platform_init_provider.h"

#include <algorithm>
#include <string>

#include "app/platform_enter_point.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "engine/reflect/type.h"
#include "utility/scene/transform_utils.h"

namespace Corvel::Brolt::Providers {

bool PlatformInitProvider::PlatformIniJob::StartJob() {
    if (!context) throw Engine::NullReferenceException();
    return static_cast<bool>(context->StartRoutine(C_Run(SharedSelf<PlatformIniJob>())));
}

float PlatformInitProvider::PlatformIniJob::GetActiveProgress() const {
    // An empty list counts as finished and never reaches the division; with 4 types and the second
    // still starting the result is 1/4 = 0.25.
    if (_totalCount <= 0) return 1.0f;
    return std::clamp(static_cast<float>(_currentIndex) / static_cast<float>(_totalCount), 0.0f, 1.0f);
}

Engine::Routine PlatformInitProvider::PlatformIniJob::C_Run(std::shared_ptr<PlatformIniJob> self) {
    // Copied: a platform component may register further types while it starts.
    const std::vector<const Engine::Reflect::Type*> types = PlatformEnterPoint::initializerTypeList;
    self->_totalCount = static_cast<int32_t>(types.size());
    self->_currentIndex = 0;
    for (const Engine::Reflect::Type* type : types) {
        // A null entry, or a provider destroyed meanwhile, skips the work but not the count below.
        if (type != nullptr && self->context) {
            Engine::SceneNode& node = Engine::SceneNode::Create(std::string(type->Name()));
            Utils::TransformUtils::ResetPRS(node.transform(), &self->context->transform());
            Engine::Component* added = node.AddComponent(type->StoredName());
            Engine::Ref<PlatformEnterPoint> platform(dynamic_cast<PlatformEnterPoint*>(added));
            if (platform) {
                // The wait tests the handle on each pass, so a component destroyed during its
                // start-up ends the wait instead of stalling the step.
                platform->Init();
                while (platform && !platform->done()) co_yield nullptr;
            } else {
                Engine::Log::Error(Engine::Format("{0} is not a platform start-up component", type->Name()));
            }
        }
        ++self->_currentIndex;
    }
    self->OnCompleted();
}

void PlatformInitProvider::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<PlatformInitProvider>(module, "Corvel.Brolt.Providers.PlatformInitProvider")
        .Base<Engine::Behaviour>()
        .Interface<IAppInitProvider>();
}

}  // namespace Corvel::Brolt::Providers
