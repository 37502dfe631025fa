#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Corvel::Pooling::Private {

class SceneNodePool;

// The marker on the root node of every pooled instance. The pool's free list runs
// through these: `next` leads to the instance freed before this one, and a private link
// back to the one freed after it (none at the head) lets a free instance that is
// destroyed leave the list without cutting it. `pool` is set when the instance first
// joins a pool and never cleared.
class SceneNodePoolComponent : public Engine::Behaviour {
public:
    // Takes a free instance out of its pool's list, however it comes to be destroyed.
    ~SceneNodePoolComponent() override;

    Engine::Ref<SceneNodePool> pool;
    Engine::Ref<SceneNodePoolComponent> next;

    static void DescribeType(Engine::Reflect::Module& module);

private:
    friend class SceneNodePool;

    Engine::Ref<SceneNodePoolComponent> previous_;
};

}  // namespace Corvel::Pooling::Private
