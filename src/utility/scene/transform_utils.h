#pragma once

#include <string>
#include <vector>

#include "core/pooling/list_pool_utils.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/lang/enumerable.h"

namespace Corvel::Utils {

// Operations on the node tree through transforms: children and parents, paths, ordering
// children by name and destroying them. Children are handed out as pointers valid at the
// moment they are given; keep an Engine::Ref across anything that may destroy them.
class TransformUtils {
public:
    TransformUtils() = delete;

    // The direct children from index 0, lazily; the child count is read before each step,
    // so children added during the walk are reached. The walk ends if the parent is
    // destroyed.
    static Engine::Enumerable<Engine::Transform*> GetChildren(Engine::Transform& transform);
    // Empties `result`, then appends the direct children in order.
    static void GetChildren(Engine::Transform& transform, std::vector<Engine::Transform*>& result);
    template <typename Predicate>
    static void GetChildren(Engine::Transform& transform, std::vector<Engine::Transform*>& result,
                            Predicate&& predicate) {
        result.clear();
        const int32_t count = transform.childCount();
        for (int32_t i = 0; i < count; ++i) {
            Engine::Transform* child = &transform.GetChild(i);
            if (predicate(child)) {
                result.push_back(child);
            }
        }
    }
    static std::vector<Engine::Transform*> GetChildrenArray(Engine::Transform& transform);
    // Calls `action` with each direct child from index 0, the count read before each call.
    template <typename Action>
    static void ForEachChildren(Engine::Transform& transform, Action&& action) {
        const Engine::Ref<Engine::Transform> parent(&transform);
        for (int32_t i = 0; parent && i < parent->childCount(); ++i) {
            action(&parent->GetChild(i));
        }
    }
    // The ancestors, nearest first, lazily; the transform itself is not among them.
    static Engine::Enumerable<Engine::Transform*> GetParents(Engine::Transform& transform);
    // True when `transform` is an ancestor of `other`; a node is not its own parent.
    static bool IsParentOf(const Engine::Transform& transform, const Engine::Transform& other);

    static std::string GetPath(const Engine::Transform& transform);
    // The names from just below `root` (from the top node when `root` is none or not an
    // ancestor) down to `transform`, joined by "/"; the transform's own name when it is `root`.
    static std::string GetPath(const Engine::Transform& transform, const Engine::Transform* root);

    // Reorders the children by name, in the ordinal order of the names' characters. The
    // sort is stable, and sibling indexes are written only when the order changes, so a
    // caller may run it every frame at the cost of one pass. `naturalCompare` is accepted
    // but not consulted: names always compare as plain text.
    static void SortChildrenByName(Engine::Transform& transform, bool naturalCompare = false);

    // Takes a snapshot of the direct children, then destroys each (at the end of the
    // frame) after taking it out of the parent keeping its world pose when `detach`.
    static void DestroyChildren(Engine::Transform& transform, bool detach = true);

private:
    static Engine::Generator<Engine::Transform*> WalkChildren(Engine::Ref<Engine::Transform> parent);
    static Engine::Generator<Engine::Transform*> WalkParents(Engine::Ref<Engine::Transform> start);
};

}  // namespace Corvel::Utils
