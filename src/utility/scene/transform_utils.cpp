#include "utility/scene/transform_utils.h"

#include <algorithm>

#include "engine/core/scene_node.h"
#include "utility/scene/component_utils.h"

namespace Corvel::Utils {

using Engine::Ref;
using Engine::Transform;

Engine::Enumerable<Transform*> TransformUtils::GetChildren(Transform& transform) {
    return Engine::Enumerable<Transform*>::FromGenerator(&WalkChildren, Ref<Transform>(&transform));
}

Engine::Generator<Transform*> TransformUtils::WalkChildren(Ref<Transform> parent) {
    for (int32_t i = 0; parent && i < parent->childCount(); ++i) {
        co_yield &parent->GetChild(i);
    }
}

void TransformUtils::GetChildren(Transform& transform, std::vector<Transform*>& result) {
    result.clear();
    const int32_t count = transform.childCount();
    for (int32_t i = 0; i < count; ++i) {
        result.push_back(&transform.GetChild(i));
    }
}

std::vector<Transform*> TransformUtils::GetChildrenArray(Transform& transform) {
    std::vector<Transform*> result;
    result.reserve(static_cast<size_t>(transform.childCount()));
    GetChildren(transform, result);
    return result;
}

Engine::Enumerable<Transform*> TransformUtils::GetParents(Transform& transform) {
    return Engine::Enumerable<Transform*>::FromGenerator(&WalkParents, Ref<Transform>(&transform));
}

Engine::Generator<Transform*> TransformUtils::WalkParents(Ref<Transform> start) {
    Ref<Transform> current = start;
    while (current) {
        Transform* parent = current->parent();
        if (parent == nullptr) {
            break;
        }
        current = Ref<Transform>(parent);
        co_yield parent;
    }
}

bool TransformUtils::IsParentOf(const Transform& transform, const Transform& other) {
    for (const Transform* p = other.parent(); p != nullptr; p = p->parent()) {
        if (p == &transform) {
            return true;
        }
    }
    return false;
}

std::string TransformUtils::GetPath(const Transform& transform) { return GetPath(transform, nullptr); }

std::string TransformUtils::GetPath(const Transform& transform, const Transform* root) {
    if (&transform == root) {
        return transform.name();
    }
    auto chain = Pooling::ListPoolUtils::Get<const Transform*>();
    for (const Transform* t = &transform; t != nullptr && t != root; t = t->parent()) {
        chain->push_back(t);
    }
    std::string path;
    for (auto it = chain->rbegin(); it != chain->rend(); ++it) {
        if (!path.empty()) {
            path += '/';
        }
        path += (*it)->name();
    }
    return path;
}

void TransformUtils::SortChildrenByName(Transform& transform, bool naturalCompare) {
    (void)naturalCompare;
    const auto byName = [](const Transform* a, const Transform* b) { return a->name() < b->name(); };
    auto children = Pooling::ListPoolUtils::Get<Transform*>();
    GetChildren(transform, *children);
    // The usual case, already in order, needs no sort (whose buffer would allocate).
    if (std::is_sorted(children->begin(), children->end(), byName)) {
        return;
    }
    std::stable_sort(children->begin(), children->end(), byName);
    auto held = Pooling::ListPoolUtils::Get<Ref<Transform>>();
    held->assign(children->begin(), children->end());
    // Sibling callbacks may destroy children; skip those that are gone.
    for (size_t i = 0; i < held->size(); ++i) {
        if (Transform* child = (*held)[i].get()) {
            child->SetSiblingIndex(static_cast<int32_t>(i));
        }
    }
}

void TransformUtils::DestroyChildren(Transform& transform, bool detach) {
    auto children = Pooling::ListPoolUtils::Get<Ref<Transform>>();
    const int32_t count = transform.childCount();
    for (int32_t i = 0; i < count; ++i) {
        children->emplace_back(&transform.GetChild(i));
    }
    for (const Ref<Transform>& child : *children) {
        ComponentUtils::DestroySceneNode(child, detach);
    }
}

}  // namespace Corvel::Utils
