/*
 * Finds or makes the pool for a template and clones through it. The map holds handles keyed by the
 * template's instance id, while the pools themselves live as children of the pool root; Reload can
 * therefore rebuild the map from the scene, and GetPool treats a stored handle that reads as none
 * like a missing entry. PoolClone and Cache both go through GetPool.
 */
#include "core/pooling/scene_node_pool_manager.h"

#include "engine/core/object.h"
#include "utility/scene/engine_object_utils.h"
#include "utility/scene/scene_node_utils.h"
#include "utility/scene/transform_utils.h"

namespace Corvel::Pooling {

using Engine::Ref;
using Engine::SceneNode;
using Engine::Transform;
using Private::SceneNodePool;

SceneNodePoolManager::SceneNodePoolManager(Transform& poolRoot) : poolRoot_(&poolRoot) { Reload(); }

void SceneNodePoolManager::Reload() {
    // Cleared before the root is checked, so a destroyed root leaves an empty map, not stale
    // entries.
    pools_.Clear();
    Transform* root = poolRoot_.get();
    if (root == nullptr) {
        return;
    }
    for (Transform* child : Utils::TransformUtils::GetChildren(*root)) {
        SceneNodePool* pool = child->GetComponent<SceneNodePool>();
        if (pool != nullptr && pool->prototype().IsAssigned()) {
            pools_.Set(pool->prototype().instanceId(), Ref<SceneNodePool>(pool));
        }
    }
}

SceneNodePool& SceneNodePoolManager::CreatePool(SceneNode& prototype) {
    SceneNodePool& pool = SceneNodePool::CreateLocalPool(prototype);
    pool.sceneNode().SetActive(false);
    Utils::TransformUtils::ResetPRS(pool.transform(), poolRoot_.get());
    pools_.Set(prototype.GetInstanceID(), Ref<SceneNodePool>(&pool));
    return pool;
}

SceneNodePool* SceneNodePoolManager::GetPool(SceneNode& prototype, bool createIfNotExists) {
    const Ref<SceneNodePool>* found = pools_.Find(prototype.GetInstanceID());
    SceneNodePool* pool = found != nullptr ? found->get() : nullptr;
    if (pool == nullptr && createIfNotExists) {
        return &CreatePool(prototype);
    }
    return pool;
}

SceneNode& SceneNodePoolManager::PoolClone(SceneNode& prototype, Transform* root, bool createIfNotExists) {
    if (SceneNodePool* pool = GetPool(prototype, createIfNotExists)) {
        // Pop cannot return null here: with `create` true an empty pool makes a new clone.
        return *pool->Pop(root, true);
    }
    if (root != nullptr) {
        return Utils::SceneNodeUtils::CloneTo(prototype, root);
    }
    return *Utils::EngineObjectUtils::Clone(Ref<SceneNode>(&prototype));
}

void SceneNodePoolManager::Cache(SceneNode& prototype, int32_t minAmount) {
    SceneNodePool& pool = *GetPool(prototype, true);
    // With 3 instances made and a `minAmount` of 5, this adds 2; at 5 or more it adds none.
    if (pool.totalCount() < minAmount) {
        pool.FillElements(minAmount - pool.totalCount(), true);
    }
}

}  // namespace Corvel::Pooling
