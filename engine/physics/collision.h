#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace Engine {

class Collider;
class Rigidbody;
class SceneNode;
class Transform;

// One point of a contact, seen from one side ("this" side) of the pair.
struct ContactPoint {
    // On the other collider's surface, world space.
    Vector3 point;
    // Unit, from the other side towards this side.
    Vector3 normal;
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
    // Negative while penetrating.
    float separation = 0.0f;
};

// A contact between this side (a body, or a static collider) and one collider of the other
// side, as one fixed step left it: every point between this side's colliders and that
// collider. A value: game code may copy and keep it; its handles read as none once their
// objects die.
class Collision {
public:
    // The other collider, its body (none when static) and the other body's node (the
    // collider's node when it has no body).
    const Ref<Collider>& collider() const { return collider_; }
    const Ref<Rigidbody>& rigidbody() const { return rigidbody_; }
    const Ref<SceneNode>& sceneNode() const { return sceneNode_; }
    Ref<Transform> transform() const;
    int32_t contactCount() const { return static_cast<int32_t>(contacts_.size()); }
    // ArgumentOutOfRangeException outside 0 to contactCount() − 1.
    const ContactPoint& GetContact(int32_t index) const;
    const std::vector<ContactPoint>& contacts() const { return contacts_; }
    // The other side's linear velocity minus this side's (a static side counts as still).
    const Vector3& relativeVelocity() const { return relativeVelocity_; }
    // The sum over the points of the solver's normal impulse, pointing into this side: the
    // same size on both sides of a pair. Zero in an exit.
    const Vector3& impulse() const { return impulse_; }

private:
    friend class PhysicsWorld;
    friend class PhysicsDelivery;

    Ref<Collider> collider_;
    Ref<Rigidbody> rigidbody_;
    Ref<SceneNode> sceneNode_;
    std::vector<ContactPoint> contacts_;
    Vector3 relativeVelocity_;
    Vector3 impulse_;
};

// Whether a query hits trigger colliders: as the physics settings say, never, or always.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

// Every layer but the engine's ignore-rays layer (2).
inline constexpr int32_t kDefaultRaycastLayers = ~(1 << 2);

// One hit of a ray or shape cast.
struct RaycastHit {
    Vector3 point;
    // The surface normal at the point (against the direction when the cast starts inside).
    Vector3 normal;
    float distance = 0.0f;
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;  // none for a static collider
    // The body's node when the collider has a body, else the collider's node.
    Ref<SceneNode> sceneNode;
    Ref<Transform> transform() const;
};

}  // namespace Engine
