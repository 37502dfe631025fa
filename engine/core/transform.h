#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/component.h"

namespace Engine {

// The position of a node in the tree and in space. Every node has exactly one, as its
// first component; it cannot be removed. Parent and children are the node tree's: the
// children in order, a child's sibling index being its place among them (a root's, its
// place among its scene's roots).
class Transform : public Component {
public:
    Transform* parent() const;
    // Moves this node under `parent` (null: to the root of its scene; a template stays a
    // template root). With worldPositionStays the world pose is kept, else the local pose.
    // Moving a node under its own descendant, or into a node being destroyed, is refused
    // with an error logged.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    void set_parent(Transform* parent) { SetParent(parent, true); }

    int32_t childCount() const;
    // ArgumentOutOfRangeException outside 0 to childCount() - 1.
    Transform& GetChild(int32_t index) const;
    int32_t GetSiblingIndex() const;
    // Clamped to the sibling range.
    void SetSiblingIndex(int32_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Transform& root() const;
    // The descendant at the relative path "a/b/c" (names, one level each); null when none.
    Transform* Find(std::string_view path) const;
    // True when this is `parent` or one of its descendants.
    bool IsChildOf(const Transform& parent) const;

private:
    friend class SceneNode;
    friend class SceneRuntime;

    Transform() = default;
};

}  // namespace Engine
