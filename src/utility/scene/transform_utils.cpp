/*
 * Builds tree walks, name ordering, child replacement and pose copying on the engine's Transform.
 * The lazy walks hold Refs because the caller's code runs between their steps, while loops that
 * finish in one go use raw pointers. The pose helpers build on one another, from position and
 * rotation up to scale and parent, and return the transform they were given so that calls can be
 * chained. The guarded setters compare first and write only when the value really differs.
 */
#include "utility/scene/transform_utils.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/scene_node.h"
#include "engine/lang/errors.h"
#include "utility/scene/component_utils.h"
#include "utility/values/string_utils.h"
#include "utility/values/vector3_utils.h"

namespace Corvel::Utils {

using Engine::Quaternion;
using Engine::Ref;
using Engine::SceneNode;
using Engine::Transform;
using Engine::Vector3;

Engine::Enumerable<Transform*> TransformUtils::GetChildren(Transform& transform) {
    // The generator receives a Ref instead of the reference because its body runs later, when the
    // transform may already be gone.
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
        // Moves up before yielding, so the next step resumes from the parent just handed out and
        // ends the walk if that parent has been destroyed in the meantime.
        current = Ref<Transform>(parent);
        co_yield parent;
    }
}

bool TransformUtils::IsParentOf(const Transform& transform, const Transform& other) {
    // Climbs from the possible descendant, so the cost depends on the depth of `other` and not on
    // the size of the tree below `transform`.
    for (const Transform* p = other.parent(); p != nullptr; p = p->parent()) {
        if (p == &transform) {
            return true;
        }
    }
    return false;
}

std::string TransformUtils::GetPath(const Transform& transform) { return GetPath(transform, nullptr); }

std::string TransformUtils::GetPath(const Transform& transform, const Transform* root) {
    // Without this case the loop below would stop at once and the path would come out empty.
    if (&transform == root) {
        return transform.name();
    }
    auto chain = Pooling::ListPoolUtils::Get<const Transform*>();
    // Collects from the bottom up and leaves `root` out. For C under B under A with root A the
    // chain is C, B, which read backwards gives "B/C"; without a root it gives "A/B/C".
    for (const Transform* t = &transform; t != nullptr && t != root; t = t->parent()) {
        chain->push_back(t);
    }
    std::string path;
    for (auto it = chain->rbegin(); it != chain->rend(); ++it) {
        // Tests the text built so far, not the position, so a top node with an empty name adds no
        // leading slash.
        if (!path.empty()) {
            path += '/';
        }
        path += (*it)->name();
    }
    return path;
}

void TransformUtils::SortChildrenByName(Transform& transform, bool naturalCompare) {
    (void)naturalCompare;
    // Strictly less, as the standard algorithms require: equal names are not less either way
    // round, so they pass the order check and keep their relative places in the sort.
    const auto byName = [](const Transform* a, const Transform* b) {
        return Utils::StringUtils::CompareCulture(a->name(), b->name()) < 0;
    };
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
            // Indexes are written from 0 up, so a placement does not disturb the ones before it:
            // C, A, B becomes A, C, B and then A, B, C.
            child->SetSiblingIndex(static_cast<int32_t>(i));
        }
    }
}

void TransformUtils::DestroyChildren(Transform& transform, bool detach) {
    // Detaching a child moves its later siblings down one index, so destroying by live index would
    // step over some of them. The snapshot reaches A, B and C whatever happens to the parent's
    // list.
    auto children = Pooling::ListPoolUtils::Get<Ref<Transform>>();
    const int32_t count = transform.childCount();
    for (int32_t i = 0; i < count; ++i) {
        children->emplace_back(&transform.GetChild(i));
    }
    for (const Ref<Transform>& child : *children) {
        ComponentUtils::DestroySceneNode(child, detach);
    }
}

Transform& TransformUtils::RecreateChild(Transform& parent, Ref<Transform>& child, std::string name) {
    if (Transform* old = child.get()) {
        if (name.empty()) {
            // Read while the old node is still live, before it is destroyed below.
            name = old->name();
        }
        // Destruction waits for the end of the frame; without detaching, the parent would hold the
        // old and the new child side by side until then.
        ComponentUtils::DestroySceneNode(child, true);
    }
    SceneNode& fresh = SceneNode::Create(name.empty() ? std::string("child") : std::move(name));
    // The caller's Ref now follows the new node, so a repeated call replaces this one.
    child = Ref<Transform>(&fresh.transform());
    return ResetPRS(fresh.transform(), &parent);
}

Transform& TransformUtils::ResetPR(Transform& transform) {
    transform.set_localPosition(Vector3::zero);
    transform.set_localRotation(Quaternion::identity);
    return transform;
}

Transform& TransformUtils::ResetPR(Transform& transform, Transform* parent) {
    // The local position and rotation are overwritten right after, so the move has no need to
    // preserve the world pose.
    transform.SetParent(parent, false);
    return ResetPR(transform);
}

Transform& TransformUtils::ResetPRS(Transform& transform) {
    ResetPR(transform);
    transform.set_localScale(Vector3::one);
    return transform;
}

Transform& TransformUtils::ResetPRS(Transform& transform, Transform* parent) {
    transform.SetParent(parent, false);
    return ResetPRS(transform);
}

Transform& TransformUtils::AssignPRFrom(Transform& transform, const Transform& from) {
    transform.set_position(from.position());
    transform.set_rotation(from.rotation());
    return transform;
}

Transform& TransformUtils::AssignPRSFrom(Transform& transform, const Transform& from) {
    AssignPRFrom(transform, from);
    // Scale is copied as a local value, so world sizes can differ between parents: a local 1 shows
    // as 2 under a parent scaled by 2, but as 1 at the top level.
    transform.set_localScale(from.localScale());
    return transform;
}

Transform& TransformUtils::AssignLocalPRSFrom(Transform& transform, const Transform& from) {
    transform.set_localPosition(from.localPosition());
    transform.set_localRotation(from.localRotation());
    transform.set_localScale(from.localScale());
    return transform;
}

Transform& TransformUtils::AssignFrom(Transform& transform, const Transform& from) {
    // The parent comes first, because a move that keeps the world pose recomputes the local values
    // and would undo a local scale assigned earlier.
    transform.SetParent(from.parent(), true);
    return AssignPRSFrom(transform, from);
}

Vector3 TransformUtils::InverseTransformScale(const Transform& transform, const Vector3& scale) {
    const Vector3 world = transform.lossyScale();
    // An axis of scale 0 has no inverse, and dividing by it would spread infinity or NaN. A scale
    // of (2, 2, 2) against a world scale of (4, 1, 0) gives (0.5, 2, 0).
    const auto divide = [](float v, float by) { return by == 0.0f ? 0.0f : v / by; };
    return {divide(scale.x, world.x), divide(scale.y, world.y), divide(scale.z, world.z)};
}

Quaternion TransformUtils::InverseRotation(const Transform& transform, const Quaternion& rotation) {
    // The order matters: with the inverse on the left, the transform's world rotation times the
    // result gives `rotation` back.
    return Quaternion::Inverse(transform.rotation()) * rotation;
}

Vector3 TransformUtils::InverseTransformEulerAngles(const Transform& transform, const Vector3& angles) {
    // Euler angles cannot be subtracted axis by axis once several axes turn, so the difference is
    // taken on quaternions and read out at the end.
    return InverseRotation(transform, Quaternion::Euler(angles)).eulerAngles();
}

Transform& TransformUtils::CopyLossyScale(Transform& target, const Transform& source) {
    const Vector3 world = source.lossyScale();
    const Transform* parent = target.parent();
    // At the top level local and world scale are the same. Under a parent its scale is divided
    // out: a world scale of 6 below a parent of 3 needs a local 2.
    target.set_localScale(parent == nullptr ? world : InverseTransformScale(*parent, world));
    return target;
}

bool TransformUtils::ChangePosition(Transform& transform, const Vector3& position, float delta) {
    // Compares with the current position, not the last one requested, so small steps add up. With
    // a delta of 0.001, targets 0.0004 and 0.0008 away are passed over, and one 0.0012 away is
    // written in full.
    if (Vector3Utils::NearAxis(transform.position(), position, delta)) {
        return false;
    }
    transform.set_position(position);
    return true;
}

bool TransformUtils::ChangeLocalPosition(Transform& transform, const Vector3& position, float delta) {
    if (Vector3Utils::NearAxis(transform.localPosition(), position, delta)) {
        return false;
    }
    transform.set_localPosition(position);
    return true;
}

bool TransformUtils::ChangeAngles(Transform& transform, const Vector3& angles) {
    if (Vector3Utils::NearAxis(transform.eulerAngles(), angles, kDelta)) {
        return false;
    }
    transform.set_eulerAngles(angles);
    return true;
}

bool TransformUtils::ChangeLocalAngles(Transform& transform, const Vector3& angles) {
    if (Vector3Utils::NearAxis(transform.localEulerAngles(), angles, kDelta)) {
        return false;
    }
    transform.set_localEulerAngles(angles);
    return true;
}

bool TransformUtils::ChangeLocalScale(Transform& transform, const Vector3& scale, float delta) {
    if (Vector3Utils::NearAxis(transform.localScale(), scale, delta)) {
        return false;
    }
    transform.set_localScale(scale);
    return true;
}

}  // namespace Corvel::Utils
