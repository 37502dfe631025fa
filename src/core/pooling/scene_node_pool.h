#pragma once

#include <cstdint>

#include "core/pooling/scene_node_pool_component.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Corvel::Pooling::Private {

// Ready-made clones of one template node, kept on the pool's own node. Free instances
// are inactive children of the pool node, linked last-in-first-out through their
// markers (`frees` is the most recently freed, each marker also links back to the one
// before it in the list); a taken instance lives under the caller's parent, active,
// linked to nothing. The free list costs no storage of its own.
//
// Whether an instance is free is read from the links alone, in one step: it is the head,
// or the marker it links back to leads on to it. So an instance already free is never
// put on the list a second time, whatever was done to it meanwhile (reactivated, moved):
// recycling it again is refused with a warning and only puts it back in place, so it can
// never be handed out to two users. A free instance that is destroyed leaves the list.
class SceneNodePool : public Engine::Behaviour {
public:
    // A new active root node "@LocalPool#" + the template's name, carrying a pool for it.
    static SceneNodePool& CreateLocalPool(Engine::SceneNode& prototype);

    const Engine::Ref<Engine::SceneNode>& prototype() const { return prototype_; }
    // Instances this pool object has made since it was loaded or made, free or taken.
    int32_t totalCount() const { return totalCount_; }

    // Takes the most recently freed instance, moves it under `root` keeping its local
    // pose and activates it. Without `root` the error "No parent for {0}" is logged and
    // the instance, still taken and activated, stays under the pool node. On an empty
    // pool: a new instance under `root` (counted, not activated: it keeps the template's
    // own flag) when `create`, else null.
    Engine::SceneNode* Pop(Engine::Transform* root, bool create);

    // Gives an instance back to the pool it came from (true), or destroys it at the end
    // of the frame when it never joined a pool or its pool is gone (false).
    static bool Push(Engine::SceneNode& instance);
    // Puts the instance carrying `item` at the head of the free list, deactivated, under
    // the pool node keeping its local pose.
    void Push(SceneNodePoolComponent& item);

    // Clones the template (under `root` posed at zero keeping the template's scale, or
    // at the top of the scene as it is) and registers the clone, as free when `put`.
    // With `put` and no `root`, the root is the pool node.
    Engine::SceneNode& Create(bool put, Engine::Transform* root);
    // Registers a node as an instance of this pool, free (and deactivated) when `put`.
    void AddToPool(Engine::SceneNode& go, bool put);
    // `count` free instances: all within this call, or one per frame from now on (a
    // routine on this behaviour, which needs the pool node active).
    void FillElements(int32_t count, bool immediate);
    Engine::Routine C_Fill(int32_t count);
    // Rebuilds the free list with `startCount` fresh instances; the old free ones are
    // detached at once and destroyed at the end of the frame.
    void Preload();
    // Destroys every free instance (detached at once). Taken instances keep their pool.
    void ClearCache();

    static void DescribeType(Engine::Reflect::Module& module);

    // Instances Preload makes.
    int32_t startCount = 0;
    // The head of the free list: the marker of the most recently freed instance.
    Engine::Ref<SceneNodePoolComponent> frees;

private:
    friend class SceneNodePoolComponent;

    bool IsFree(const SceneNodePoolComponent& item) const;
    void Link(SceneNodePoolComponent& item);
    // Takes `item` out of the free list when it is in it (also while it is being destroyed).
    void Unlink(SceneNodePoolComponent& item);
    // Empties the free list, leaving every former member linked to nothing.
    void DropFreeList();

    Engine::Ref<Engine::SceneNode> prototype_;
    int32_t totalCount_ = 0;
};

}  // namespace Corvel::Pooling::Private
