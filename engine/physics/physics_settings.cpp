/*
 * Holds the physics world's tunable values and the symmetric matrix of layer pairs that do not
 * collide. The world keeps its own instance, fills it from the loaded asset with CopyFrom, and
 * turns the matrix into Bullet's filter masks by asking IgnoresLayers for every pair.
 */
#include "engine/physics/physics_settings.h"

#include "engine/lang/errors.h"
#include "engine/physics/physic_material.h"
#include "engine/reflect/module.h"
#include "engine/resources/data_asset.h"

namespace Engine {

// All masks start at zero, so every layer collides with every other.
PhysicsSettings::PhysicsSettings() : Object("PhysicsSettings"), ignoredLayerCollisions(32, 0) {}

// A new setting must be added here by hand, or the world keeps its default whatever the asset
// says.
void PhysicsSettings::CopyFrom(const PhysicsSettings& other) {
    gravity = other.gravity;
    ignoredLayerCollisions = other.ignoredLayerCollisions;
    // Data may hold another number of rows: 3 rows gain 29 zero ones, and rows past 32 are cut.
    ignoredLayerCollisions.resize(32, 0);
    defaultMaterial = other.defaultMaterial;
    solverIterations = other.solverIterations;
    contactOffset = other.contactOffset;
    bounceThreshold = other.bounceThreshold;
    maxLinearSpeed = other.maxLinearSpeed;
    worldExtent = other.worldExtent;
    queriesHitTriggers = other.queriesHitTriggers;
}

bool PhysicsSettings::IgnoresLayers(int32_t a, int32_t b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        throw ArgumentOutOfRangeException("A layer is a number from 0 to 31");
    }
    // The row check guards a list that was left short, since the field is public. If only row 3
    // holds 32 (bit 5), the pair (5, 3) is still ignored through the second lookup.
    auto bit = [&](int32_t row, int32_t column) {
        return static_cast<size_t>(row) < ignoredLayerCollisions.size() &&
               (static_cast<uint32_t>(ignoredLayerCollisions[row]) & (1u << column)) != 0;
    };
    // Either half of the matrix ignoring the pair ignores it.
    return bit(a, b) || bit(b, a);
}

// Both halves are written because IgnoresLayers accepts either: clearing one alone would leave the
// pair ignored. Ignoring (3, 5) sets bit 5 (32) in row 3 and bit 3 (8) in row 5.
void PhysicsSettings::SetIgnoreLayers(int32_t a, int32_t b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        throw ArgumentOutOfRangeException("A layer is a number from 0 to 31");
    }
    ignoredLayerCollisions.resize(32, 0);
    auto set = [&](int32_t row, int32_t column) {
        // Unsigned, because layer 31 uses the sign bit of the stored int32_t.
        auto mask = static_cast<uint32_t>(ignoredLayerCollisions[row]);
        mask = ignore ? (mask | (1u << column)) : (mask & ~(1u << column));
        ignoredLayerCollisions[row] = static_cast<int32_t>(mask);
    };
    set(a, b);
    set(b, a);
}

void PhysicsSettings::DescribeType(Reflect::Module& module) {
    AssetClass<PhysicsSettings>(module, "Engine.PhysicsSettings")
        .Base<Object>()
        .Field("gravity", &PhysicsSettings::gravity)
        .Field("ignoredLayerCollisions", &PhysicsSettings::ignoredLayerCollisions)
        .Field("defaultMaterial", &PhysicsSettings::defaultMaterial)
        .Field("solverIterations", &PhysicsSettings::solverIterations)
        .Field("contactOffset", &PhysicsSettings::contactOffset)
        .Field("bounceThreshold", &PhysicsSettings::bounceThreshold)
        .Field("maxLinearSpeed", &PhysicsSettings::maxLinearSpeed)
        .Field("worldExtent", &PhysicsSettings::worldExtent)
        .Field("queriesHitTriggers", &PhysicsSettings::queriesHitTriggers);
}

}  // namespace Engine
