/*
 * Resolves a collision's or hit's node handle to its transform when asked, and guards access to
 * contact points by index.
 */
#include "engine/physics/collision.h"

#include <string>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/errors.h"

namespace Engine {

namespace {

// Gives an empty handle when the node handle reads as null, so callers must check the result.
Ref<Transform> TransformOf(const Ref<SceneNode>& node) {
    if (const SceneNode* n = node.get()) return Ref<Transform>(&n->transform());
    return {};
}

}  // namespace

Ref<Transform> Collision::transform() const { return TransformOf(sceneNode_); }

const ContactPoint& Collision::GetContact(int32_t index) const {
    // With no contacts, every index throws, including 0.
    if (index < 0 || index >= contactCount()) {
        throw ArgumentOutOfRangeException("Contact index " + std::to_string(index) + " outside 0 to " +
                                          std::to_string(contactCount() - 1));
    }
    return contacts_[static_cast<size_t>(index)];
}

Ref<Transform> RaycastHit::transform() const { return TransformOf(sceneNode); }

}  // namespace Engine
