#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/collision.h"

namespace Engine {

class PhysicsSettings;
namespace Reflect {
class Module;
}

// The current player's physics world, for game code (see PhysicsWorld for the step).
class Physics {
public:
    Physics() = delete;

    static Vector3 gravity();
    static void set_gravity(const Vector3& value);
    // Layers 0 to 31 (ArgumentOutOfRangeException otherwise). Takes effect at the next
    // step, dropping pairs that may no longer touch.
    static void IgnoreLayerCollision(int32_t layer1, int32_t layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int32_t layer1, int32_t layer2);
    // The world's live settings (a copy of the asset read from data/, or the defaults).
    static PhysicsSettings& settings();
    // Counts of what the world holds, for tests and tools.
    static int32_t bodyCount();
    static int32_t colliderCount();

    // Queries, against the world as code left it (pending moves applied first). The
    // direction is normalised; a zero or non-finite direction, origin or size finds nothing
    // (with a warning); an infinite maxDistance is capped at the settings' world extent.
    // The single forms give the nearest hit and skip a collider the cast starts inside;
    // the "All" forms give every collider hit, one hit each, sorted by distance (ties by
    // instance id), those the cast starts inside at distance 0 with the normal against the
    // direction. Triggers are hit as the settings say unless `triggers` says otherwise.
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                        int32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = kInfinity, int32_t layerMask = kDefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, int32_t layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                                 float maxDistance = kInfinity,
                                                 int32_t layerMask = kDefaultRaycastLayers,
                                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction, RaycastHit& hit,
                        const Quaternion& orientation = Quaternion::identity, float maxDistance = kInfinity,
                        int32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> BoxCastAll(const Vector3& center, const Vector3& halfExtents,
                                              const Vector3& direction,
                                              const Quaternion& orientation = Quaternion::identity,
                                              float maxDistance = kInfinity, int32_t layerMask = kDefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    static void DescribeType(Reflect::Module& module);
};

// The physics block of the engine's registration (components, materials, settings, enums).
void RegisterPhysicsTypes(Reflect::Module& engine);

}  // namespace Engine
