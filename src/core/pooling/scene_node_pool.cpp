/*
 * Lends out clones of one template and takes them back through a free list threaded through the
 * clones' markers. Create clones the template and AddToPool ties the clone to this pool; Pop
 * unlinks the head and activates it, and the static Push follows the marker to the owning pool,
 * which links, deactivates and reparents the instance. IsFree reads membership from the links, so
 * `frees`, `next` and `previous_` have to change together.
 */
#include "core/pooling/scene_node_pool.h"

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/lang/format.h"
#include "utility/scene/component_utils.h"
#include "utility/scene/engine_object_utils.h"
#include "utility/scene/scene_node_utils.h"
#include "utility/scene/transform_utils.h"

namespace Corvel::Pooling::Private {

using Engine::Ref;
using Engine::SceneNode;
using Engine::Transform;
using Utils::SceneNodeUtils;

SceneNodePool& SceneNodePool::CreateLocalPool(SceneNode& prototype) {
    SceneNode& node = SceneNode::Create("@LocalPool#" + prototype.name());
    SceneNodePool& pool = node.AddComponent<SceneNodePool>();
    pool.prototype_ = Ref<SceneNode>(&prototype);
    return pool;
}

SceneNodePoolComponent::~SceneNodePoolComponent() {
    if (SceneNodePool* owner = pool.get()) {
        owner->Unlink(*this);
    }
}

SceneNode* SceneNodePool::Pop(Transform* root, bool create) {
    if (!frees) {
        return create ? &Create(false, root) : nullptr;
    }
    SceneNodePoolComponent& item = *frees;
    // Unlinked before it is moved and activated, so a callback that pops from this pool during
    // those steps gets another instance.
    Unlink(item);
    SceneNode& node = item.sceneNode();
    if (root != nullptr) {
        node.transform().SetParent(root, false);
    } else {
        Engine::Log::Error(Engine::Format("No parent for {0}", item.ToString()), Ref<Engine::Object>(&item));
    }
    SceneNodeUtils::ChangeActive(node, true);
    return &node;
}

bool SceneNodePool::Push(SceneNode& instance) {
    SceneNodePoolComponent* item = instance.GetComponent<SceneNodePoolComponent>();
    if (item != nullptr && item->pool) {
        item->pool->Push(*item);
        return true;
    }
    Utils::EngineObjectUtils::DestroySelf(Ref<SceneNode>(&instance));
    return false;
}

void SceneNodePool::Push(SceneNodePoolComponent& item) {
    const Ref<SceneNodePoolComponent> self(&item);
    if (IsFree(item)) {
        Engine::Log::Warning(Engine::Format("{0} is already free in its pool", item.ToString()),
                             Ref<Engine::Object>(&item));
    } else {
        // Linked before it is deactivated, so a callback that pushes the same instance again meets
        // the warning branch, not a second Link.
        Link(item);
    }
    // The callbacks of either step may destroy it (leaving the list on the way).
    if (self) {
        item.sceneNode().SetActive(false);
    }
    if (self) {
        item.transform().SetParent(&transform(), false);
    }
}

// With A, B, C listed, B is free because its `previous_` is A and A's `next` holds B's id. A clone
// of B with copied links is not free: A's `next` still names B.
bool SceneNodePool::IsFree(const SceneNodePoolComponent& item) const {
    const int32_t id = item.GetInstanceID();
    if (frees.IsAssigned() && frees.instanceId() == id) {
        return true;
    }
    const SceneNodePoolComponent* before = item.previous_.get();
    return before != nullptr && before->next.IsAssigned() && before->next.instanceId() == id;
}

// The item must not be in the list yet: linking the head again would make it its own `next`. With
// B at the head, linking A sets A's `next` to B, B's `previous_` to A and `frees` to A.
void SceneNodePool::Link(SceneNodePoolComponent& item) {
    item.next = frees;
    item.previous_.reset();
    if (SceneNodePoolComponent* head = frees.get()) {
        head->previous_ = Ref<SceneNodePoolComponent>(&item);
    }
    frees = Ref<SceneNodePoolComponent>(&item);
}

// Compares instance ids, not liveness: a marker being destroyed already reads as none
// through handles, yet must still find itself in the list.
void SceneNodePool::Unlink(SceneNodePoolComponent& item) {
    // A taken marker has no links; going on with one would put its empty `next` into `frees` and
    // lose the list.
    if (!IsFree(item)) {
        return;
    }
    // From A, B, C, removing B joins A and C; removing A takes the other branch and makes B the
    // head.
    if (SceneNodePoolComponent* before = item.previous_.get()) {
        before->next = item.next;
    } else {
        frees = item.next;
    }
    if (SceneNodePoolComponent* after = item.next.get()) {
        after->previous_ = item.previous_;
    }
    item.next.reset();
    item.previous_.reset();
}

void SceneNodePool::DropFreeList() {
    Ref<SceneNodePoolComponent> current = frees;
    frees.reset();
    while (SceneNodePoolComponent* item = current.get()) {
        // Step on before clearing `next`, or the walk would end after the first marker.
        current = item->next;
        item->next.reset();
        item->previous_.reset();
    }
}

SceneNode& SceneNodePool::Create(bool put, Transform* root) {
    if (root == nullptr && put) {
        root = &transform();
    }
    SceneNode* clone;
    if (root != nullptr) {
        clone = &SceneNodeUtils::CloneTo(*prototype_, root);
        Utils::TransformUtils::ResetPR(clone->transform(), root);
    } else {
        clone = &*Utils::EngineObjectUtils::Clone(prototype_);
    }
    AddToPool(*clone, put);
    return *clone;
}

void SceneNodePool::AddToPool(SceneNode& go, bool put) {
    SceneNodePoolComponent& item = *SceneNodeUtils::GetComponent<SceneNodePoolComponent>(go, true);
    item.pool = Engine::RefTo(*this);
    // Counts what was made, not what is alive: Preload and ClearCache do not lower it.
    ++totalCount_;
    // A clone of a pooled instance brings its template's links along: drop them first.
    item.next.reset();
    item.previous_.reset();
    if (put) {
        Link(item);
        go.SetActive(false);
    }
}

void SceneNodePool::FillElements(int32_t count, bool immediate) {
    if (immediate) {
        for (int32_t i = 0; i < count; ++i) {
            Create(true, &transform());
        }
    } else {
        StartRoutine(C_Fill(count));
    }
}

Engine::Routine SceneNodePool::C_Fill(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        Create(true, &transform());
        co_yield 0;
    }
}

void SceneNodePool::Preload() {
    // The old instances live until the end of the frame, so they must leave the list now or Pop
    // could hand one out. Filling comes last, so the fresh clones are not among the children being
    // destroyed.
    DropFreeList();
    Utils::TransformUtils::DestroyChildren(transform(), true);
    FillElements(startCount, true);
}

void SceneNodePool::ClearCache() {
    // The list is taken apart first, so the callbacks of each destruction walk no links.
    std::vector<Ref<SceneNodePoolComponent>> free;
    for (SceneNodePoolComponent* item = frees.get(); item != nullptr; item = item->next.get()) {
        free.emplace_back(item);
    }
    DropFreeList();
    for (const auto& item : free) {
        Utils::ComponentUtils::DestroySceneNode(item, true);
    }
}

}  // namespace Corvel::Pooling::Private
