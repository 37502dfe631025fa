/*
 * Describes the two pooling components to the engine's reflection, with the library named
 * Corvel.Pooling but the types placed in module Corvel.Utils. RegisterPoolingTypes passes a
 * callback that runs both DescribeType functions on that one module.
 */
#include "core/pooling/pooling_types.h"

#include "core/pooling/scene_node_pool.h"
#include "core/pooling/scene_node_pool_component.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/registry.h"

namespace Corvel::Pooling {

namespace Reflect = Engine::Reflect;

// As a member function it can name previous_ even where outside code may not, so the link needs no
// public accessor.
void Private::SceneNodePoolComponent::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<SceneNodePoolComponent>(module, "Corvel.Pooling.Private.SceneNodePoolComponent")
        .Base<Engine::Behaviour>()
        .Field("pool", &SceneNodePoolComponent::pool)
        .Field("next", &SceneNodePoolComponent::next)
        // Stored, so a cloned pool's free list is linked both ways among the copies.
        .Field("previous", &SceneNodePoolComponent::previous_, Reflect::Private | Reflect::Stored);
}

// The prototype is described as private but stored, while totalCount is a property, read through
// its member and not listed as a stored field.
void Private::SceneNodePool::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<SceneNodePool>(module, "Corvel.Pooling.Private.SceneNodePool")
        .Base<Engine::Behaviour>()
        .Field("prototype", &SceneNodePool::prototype_, Reflect::Private | Reflect::Stored)
        .Field("startCount", &SceneNodePool::startCount)
        .Field("frees", &SceneNodePool::frees)
        .Property("totalCount", &SceneNodePool::totalCount)
        .Method("Preload", &SceneNodePool::Preload)
        .Method("ClearCache", &SceneNodePool::ClearCache);
}

void RegisterPoolingTypes() {
    // Both descriptions name Engine::Behaviour as their base, so the engine types are registered
    // ahead of them.
    Reflect::RegisterEngineTypes();
    Reflect::Registry::RegisterLibrary("Corvel.Pooling", [] {
        Reflect::Module& utils = Reflect::Registry::DefineModule("Corvel.Utils");
        Private::SceneNodePoolComponent::DescribeType(utils);
        Private::SceneNodePool::DescribeType(utils);
    });
}

}  // namespace Corvel::Pooling
