#pragma once

#include <string>
#include <vector>

#include "core/pooling/list_pool_utils.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/lang/enumerable.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace Corvel::Utils {

// Operations on the node tree through transforms: children and parents, paths, ordering
// children by name and destroying them. Children are handed out as pointers valid at the
// moment they are given; keep an Engine::Ref across anything that may destroy them.
class TransformUtils {
public:
    TransformUtils() = delete;

    // The nearness of the guarded changes when none is given.
    static constexpr float kDelta = 0.001f;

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

    // Reorders the children by name, in the invariant culture's order of texts (ICU's
    // root-locale collation: "apple", "Apple", "banana", "Zebra"). The sort is stable, and sibling indexes are written
    // only when the order changes, so a caller may run it every frame at the cost of one pass. `naturalCompare` is
    // accepted but not consulted: names always compare as plain text.
    static void SortChildrenByName(Engine::Transform& transform, bool naturalCompare = false);

    // Takes a snapshot of the direct children, then destroys each (at the end of the
    // frame) after taking it out of the parent keeping its world pose when `detach`.
    static void DestroyChildren(Engine::Transform& transform, bool detach = true);

    // Replaces the child held in `child` by a fresh empty node under `parent`, posed at
    // zero with unit scale. A live old child is destroyed (detached at once) and lends its
    // name when `name` is empty; without either the new node is named "child".
    static Engine::Transform& RecreateChild(Engine::Transform& parent, Engine::Ref<Engine::Transform>& child,
                                            std::string name = {});

    // Poses. The operations that return a transform return the one they were given;
    // "under a parent" moves the node there keeping its local values first.
    static Engine::Transform& ResetPR(Engine::Transform& transform);
    static Engine::Transform& ResetPR(Engine::Transform& transform, Engine::Transform* parent);
    static Engine::Transform& ResetPRS(Engine::Transform& transform);
    static Engine::Transform& ResetPRS(Engine::Transform& transform, Engine::Transform* parent);
    // World position, then world rotation, of `from`.
    static Engine::Transform& AssignPRFrom(Engine::Transform& transform, const Engine::Transform& from);
    // World position, world rotation and the local scale of `from`.
    static Engine::Transform& AssignPRSFrom(Engine::Transform& transform, const Engine::Transform& from);
    static Engine::Transform& AssignLocalPRSFrom(Engine::Transform& transform, const Engine::Transform& from);
    // The parent of `from` (keeping the world pose), then its world position, world
    // rotation and local scale.
    static Engine::Transform& AssignFrom(Engine::Transform& transform, const Engine::Transform& from);

    // Per axis `scale` divided by the transform's world scale; an axis of world scale 0 gives 0.
    static Engine::Vector3 InverseTransformScale(const Engine::Transform& transform, const Engine::Vector3& scale);
    // The inverse of the transform's world rotation times `rotation`.
    static Engine::Quaternion InverseRotation(const Engine::Transform& transform, const Engine::Quaternion& rotation);
    // The Euler read-out (degrees) of InverseRotation of the rotation made from `angles`.
    static Engine::Vector3 InverseTransformEulerAngles(const Engine::Transform& transform,
                                                       const Engine::Vector3& angles);
    // Gives `target` the world scale of `source`.
    static Engine::Transform& CopyLossyScale(Engine::Transform& target, const Engine::Transform& source);

    // Guarded changes: when the new value is within `delta` of the current one on every
    // axis nothing is written and the answer is false; otherwise the value is written and
    // the answer is true. A change on any single axis counts, so every real move of a
    // followed object is followed.
    static bool ChangePosition(Engine::Transform& transform, const Engine::Vector3& position, float delta = kDelta);
    static bool ChangeLocalPosition(Engine::Transform& transform, const Engine::Vector3& position,
                                    float delta = kDelta);
    // World Euler angles, in degrees.
    static bool ChangeAngles(Engine::Transform& transform, const Engine::Vector3& angles);
    static bool ChangeLocalAngles(Engine::Transform& transform, const Engine::Vector3& angles);
    static bool ChangeLocalScale(Engine::Transform& transform, const Engine::Vector3& scale, float delta = kDelta);

private:
    static Engine::Generator<Engine::Transform*> WalkChildren(Engine::Ref<Engine::Transform> parent);
    static Engine::Generator<Engine::Transform*> WalkParents(Engine::Ref<Engine::Transform> start);
};

}  // namespace Corvel::Utils
