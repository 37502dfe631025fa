/*
 * Hands the node to SceneNodePool::Push and returns its answer unchanged, keeping the pool's
 * header out of pool_utils.h.
 */
#include "core/pooling/pool_utils.h"

#include "core/pooling/scene_node_pool.h"

namespace Corvel::Pooling {

bool PoolUtils::Recycle(Engine::SceneNode& instance) { return Private::SceneNodePool::Push(instance); }

}  // namespace Corvel::Pooling
