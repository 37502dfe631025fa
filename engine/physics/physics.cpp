/*
 * Gives game code static access to the current player's physics world and registers the physics
 * types with the engine's reflection module. Each call looks the world up afresh through
 * PhysicsWorld::Current, which makes one if the player has none yet, so no world is held here. The
 * cast queries differ only in the shape they describe: they all go through Nearest or All into
 * PhysicsWorld::Cast, which checks the input, brings the world up to date and collects the hits.
 * RegisterPhysicsTypes has to run before a player's first world is made, since that world loads
 * its settings asset only if the settings type is registered.
 */
#include "engine/physics/physics.h"

#include "engine/lang/errors.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/reflect/module.h"
#include "engine/reflect/type.h"
#include "engine/resources/asset_reader.h"

namespace Engine {

Vector3 Physics::gravity() { return PhysicsWorld::Current().settings().gravity; }

// The check comes before the write, so a rejected value leaves the old gravity in place.
// SettingsChanged is not needed: the integration reads gravity from the settings for each awake
// body at every step.
void Physics::set_gravity(const Vector3& value) {
    if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z)) {
        throw ArgumentException("Gravity must be finite");
    }
    PhysicsWorld::Current().settings().gravity = value;
}

// An out-of-range layer throws before SettingsChanged, so nothing is marked. Otherwise the next
// step or query copies the matrix into the masks Bullet's pair filter reads and rebuilds every
// body and collider, which makes this costly to call often.
void Physics::IgnoreLayerCollision(int32_t layer1, int32_t layer2, bool ignore) {
    PhysicsWorld& world = PhysicsWorld::Current();
    world.settings().SetIgnoreLayers(layer1, layer2, ignore);
    world.SettingsChanged();
}

bool Physics::GetIgnoreLayerCollision(int32_t layer1, int32_t layer2) {
    return PhysicsWorld::Current().settings().IgnoresLayers(layer1, layer2);
}

// Writes through this reference mark nothing. Gravity, contactOffset, maxLinearSpeed, worldExtent
// and queriesHitTriggers are read where they are used, but solverIterations, bounceThreshold and
// the layer matrix reach Bullet only when the world applies its settings after SettingsChanged.
PhysicsSettings& Physics::settings() { return PhysicsWorld::Current().settings(); }

// Counts records, which exist from the moment a body enters the world, so one that the next step
// has yet to build in Bullet is included.
int32_t Physics::bodyCount() { return PhysicsWorld::Current().bodyCount(); }

int32_t Physics::colliderCount() { return PhysicsWorld::Current().colliderCount(); }

namespace {

using Kind = PhysicsWorld::CastKind;

// Passing false for nearestOnly makes Cast also report the colliders the shape starts inside; Cast
// does the sorting.
std::vector<RaycastHit> All(Kind kind, const Vector3& origin, const Vector3& size, const Quaternion& orientation,
                            const Vector3& direction, float maxDistance, int32_t layerMask,
                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    PhysicsWorld::Current().Cast(kind, origin, size, orientation, direction, maxDistance, layerMask, triggers, false,
                                 hits);
    return hits;
}

// Cast empties the list first and, with nearestOnly true, adds at most one hit. On a miss the
// caller's hit is left untouched; a null hit asks only for yes or no.
bool Nearest(Kind kind, const Vector3& origin, const Vector3& size, const Quaternion& orientation,
             const Vector3& direction, RaycastHit* hit, float maxDistance, int32_t layerMask,
             QueryTriggerInteraction triggers) {
    // Kept per thread so that a query per frame allocates nothing once warmed up.
    thread_local std::vector<RaycastHit> hits;
    PhysicsWorld::Current().Cast(kind, origin, size, orientation, direction, maxDistance, layerMask, triggers, true,
                                 hits);
    if (hits.empty()) return false;
    if (hit != nullptr) *hit = hits[0];
    // Drops the handles the hit holds but keeps the list's capacity for the next query.
    hits.clear();
    return true;
}

}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int32_t layerMask, QueryTriggerInteraction triggers) {
    // Cast skips its size check for a ray, so the zero size is accepted here, while a sphere or
    // box of zero size finds nothing.
    return Nearest(Kind::Ray, origin, Vector3::zero, Quaternion::identity, direction, &hit, maxDistance, layerMask,
                   triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int32_t layerMask,
                      QueryTriggerInteraction triggers) {
    return Nearest(Kind::Ray, origin, Vector3::zero, Quaternion::identity, direction, nullptr, maxDistance, layerMask,
                   triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int32_t layerMask, QueryTriggerInteraction triggers) {
    return All(Kind::Ray, origin, Vector3::zero, Quaternion::identity, direction, maxDistance, layerMask, triggers);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int32_t layerMask, QueryTriggerInteraction triggers) {
    // Cast takes the radius from x alone but requires all three components to be finite, so the
    // radius fills each.
    return Nearest(Kind::Sphere, origin, Vector3(radius, radius, radius), Quaternion::identity, direction, &hit,
                   maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance, int32_t layerMask, QueryTriggerInteraction triggers) {
    return All(Kind::Sphere, origin, Vector3(radius, radius, radius), Quaternion::identity, direction, maxDistance,
               layerMask, triggers);
}

bool Physics::BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction, RaycastHit& hit,
                      const Quaternion& orientation, float maxDistance, int32_t layerMask,
                      QueryTriggerInteraction triggers) {
    // The orientation need not be of unit length, as Cast normalises it; a non-finite one finds
    // nothing.
    return Nearest(Kind::Box, center, halfExtents, orientation, direction, &hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::BoxCastAll(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                                            const Quaternion& orientation, float maxDistance, int32_t layerMask,
                                            QueryTriggerInteraction triggers) {
    return All(Kind::Box, center, halfExtents, orientation, direction, maxDistance, layerMask, triggers);
}

// Gravity is bound through its setter, so a write by reflection gets the same finite check. The
// method pointers carry no default arguments: the default for ignore holds only in direct C++
// calls.
void Physics::DescribeType(Reflect::Module& module) {
    module.Class<Physics>("Engine.Physics")
        .Property("gravity", &Physics::gravity, &Physics::set_gravity)
        .Method("IgnoreLayerCollision", &Physics::IgnoreLayerCollision)
        .Method("GetIgnoreLayerCollision", &Physics::GetIgnoreLayerCollision);
    module.Enum<QueryTriggerInteraction>("Engine.QueryTriggerInteraction")
        .Value("UseGlobal", QueryTriggerInteraction::UseGlobal)
        .Value("Ignore", QueryTriggerInteraction::Ignore)
        .Value("Collide", QueryTriggerInteraction::Collide);
}

namespace {

// Physic materials and the settings are their stored fields, read by the default steps.
class PhysicsAssetReader final : public AssetReader {
public:
    // One reader class serves both asset types: the instance's type pointer is all that tells them
    // apart, and it is not owned.
    explicit PhysicsAssetReader(const Reflect::Type* type) : type_(type) {}
    const Reflect::Type* BaseType() const override { return type_; }

private:
    const Reflect::Type* type_;
};

}  // namespace

// A new physics component or asset type needs its line here, and an asset type also needs a reader
// below.
void RegisterPhysicsTypes(Reflect::Module& engine) {
    PhysicMaterial::DescribeType(engine);
    PhysicsSettings::DescribeType(engine);
    Rigidbody::DescribeType(engine);
    Collider::DescribeType(engine);
    SphereCollider::DescribeType(engine);
    BoxCollider::DescribeType(engine);
    CapsuleCollider::DescribeType(engine);
    MeshCollider::DescribeType(engine);
    WheelCollider::DescribeType(engine);
    Joint::DescribeType(engine);
    FixedJoint::DescribeType(engine);
    HingeJoint::DescribeType(engine);
    ConfigurableJoint::DescribeType(engine);
    CharacterJoint::DescribeType(engine);
    Physics::DescribeType(engine);
    AssetReaders::Register(std::make_shared<PhysicsAssetReader>(Reflect::Type::Of<PhysicMaterial>()));
    AssetReaders::Register(std::make_shared<PhysicsAssetReader>(Reflect::Type::Of<PhysicsSettings>()));
}

}  // namespace Engine
