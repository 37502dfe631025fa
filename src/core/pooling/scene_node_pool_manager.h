#pragma once

#include <cstdint>

#include "core/pooling/scene_node_pool.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/dictionary.h"

namespace Corvel::Pooling {

// Maps templates to their pools, all kept as children of one pool root. Owned by the
// component that made it. Templates are told apart by identity (their instance id), so a
// destroyed template still names its own pool.
class SceneNodePoolManager {
public:
    using Pools = Engine::Dictionary<int32_t, Engine::Ref<Private::SceneNodePool>>;

    // Registers every pool already among the children of `poolRoot`.
    explicit SceneNodePoolManager(Engine::Transform& poolRoot);

    Engine::Transform* poolRoot() const { return poolRoot_.get(); }
    // The pools, live: later registrations show.
    auto pools() const { return pools_.Values(); }

    // Rebuilds the map from the children of the pool root, in child order: a later pool
    // for the same template replaces an earlier one. A pool without a template is skipped.
    void Reload();
    // A new pool for the template: inactive, under the pool root posed at zero with unit
    // scale, registered in place of any pool stored for the template.
    Private::SceneNodePool& CreatePool(Engine::SceneNode& prototype);
    // The template's pool; a new one when there is none (or it was destroyed) and
    // `createIfNotExists`; else null.
    Private::SceneNodePool* GetPool(Engine::SceneNode& prototype, bool createIfNotExists);
    // An instance from the template's pool under `root`; without a pool, a plain clone
    // (under `root` with the template's local pose, or at the top of the scene).
    Engine::SceneNode& PoolClone(Engine::SceneNode& prototype, Engine::Transform* root, bool createIfNotExists = true);
    // Makes sure the template's pool has made at least `minAmount` instances, counting
    // those taken as well as the free ones.
    void Cache(Engine::SceneNode& prototype, int32_t minAmount);

private:
    Engine::Ref<Engine::Transform> poolRoot_;
    Pools pools_;
};

}  // namespace Corvel::Pooling
