#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Corvel::Pooling::Private {

class SceneNodePool;

// The marker on the root node of every pooled instance. The pool's free list runs
// through these: `next` leads to the instance freed before this one. `pool` is set when
// the instance first joins a pool and never cleared.
class SceneNodePoolComponent : public Engine::Behaviour {
public:
    Engine::Ref<SceneNodePool> pool;
    Engine::Ref<SceneNodePoolComponent> next;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Pooling::Private
