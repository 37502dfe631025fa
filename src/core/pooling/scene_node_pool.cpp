#include "core/pooling/scene_node_pool.h"

#include <string>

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

SceneNode* SceneNodePool::Pop(Transform* root, bool create) {
    if (!frees) {
        return create ? &Create(false, root) : nullptr;
    }
    SceneNodePoolComponent& item = *frees;
    frees = item.next;
    item.next.reset();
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
    if (IsFree(item)) {
        Engine::Log::Warning(Engine::Format("{0} is already free in its pool", item.ToString()),
                             Ref<Engine::Object>(&item));
        return;
    }
    item.next = frees;
    frees = Ref<SceneNodePoolComponent>(&item);
    item.sceneNode().SetActive(false);
    item.transform().SetParent(&transform(), false);
}

// Only an inactive instance under the pool node can be free; for such a suspect the list
// is walked to be sure, so the usual recycle of a taken instance stays a constant step.
bool SceneNodePool::IsFree(const SceneNodePoolComponent& item) const {
    const SceneNode& node = item.sceneNode();
    if (node.activeSelf() || node.parentNode() != &sceneNode()) {
        return false;
    }
    for (const SceneNodePoolComponent* free = frees.get(); free != nullptr; free = free->next.get()) {
        if (free == &item) {
            return true;
        }
    }
    return false;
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
    ++totalCount_;
    if (put) {
        item.next = frees;
        frees = Ref<SceneNodePoolComponent>(&item);
        go.SetActive(false);
    } else {
        // A clone of a pooled instance brings its template's link along; a taken
        // instance links to nothing.
        item.next.reset();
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
    Utils::TransformUtils::DestroyChildren(transform(), true);
    frees.reset();
    FillElements(startCount, true);
}

void SceneNodePool::ClearCache() {
    Ref<SceneNodePoolComponent> current = frees;
    while (current) {
        const Ref<SceneNodePoolComponent> next = current->next;
        Utils::ComponentUtils::DestroySceneNode(current, true);
        current = next;
    }
    frees.reset();
}

}  // namespace Corvel::Pooling::Private
