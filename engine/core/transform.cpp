#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/core/scene_registry.h"
#include "engine/core/scene_runtime.h"
#include "engine/lang/errors.h"

namespace Engine {

Transform* Transform::parent() const {
    SceneNode* p = sceneNode().parent_;
    return p != nullptr ? p->transform_ : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    SceneRuntime::SetParent(sceneNode(), parent != nullptr ? &parent->sceneNode() : nullptr, worldPositionStays);
}

int32_t Transform::childCount() const { return sceneNode().childCount(); }

Transform& Transform::GetChild(int32_t index) const { return sceneNode().GetChildNode(index).transform(); }

int32_t Transform::GetSiblingIndex() const {
    const SceneNode& node = sceneNode();
    const std::vector<std::unique_ptr<SceneNode>>* list =
        node.parent_ != nullptr ? &node.parent_->children_ : node.context_->scenes().Roots(node.sceneHandle_);
    if (list == nullptr) {
        return 0;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        if ((*list)[i].get() == &node) {
            return static_cast<int32_t>(i);
        }
    }
    return 0;
}

void Transform::SetSiblingIndex(int32_t index) { SceneRuntime::SetSiblingIndex(sceneNode(), index); }

void Transform::SetAsLastSibling() { SceneRuntime::SetSiblingIndex(sceneNode(), INT32_MAX); }

Transform& Transform::root() const {
    const SceneNode* top = &sceneNode();
    while (top->parent_ != nullptr) {
        top = top->parent_;
    }
    return *top->transform_;
}

Transform* Transform::Find(std::string_view path) const {
    const SceneNode* node = &sceneNode();
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty()) {
            continue;
        }
        const SceneNode* next = nullptr;
        for (const auto& child : node->children_) {
            if (child->name() == part) {
                next = child.get();
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        node = next;
    }
    return node->transform_;
}

bool Transform::IsChildOf(const Transform& parent) const {
    for (const SceneNode* n = &sceneNode(); n != nullptr; n = n->parent_) {
        if (n == &parent.sceneNode()) {
            return true;
        }
    }
    return false;
}

}  // namespace Engine
