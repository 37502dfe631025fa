#pragma once

#include <cstdint>

#include "engine/math/vector3.h"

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

    static void DescribeType(Reflect::Module& module);
};

// The physics block of the engine's registration (components, materials, settings, enums).
void RegisterPhysicsTypes(Reflect::Module& engine);

}  // namespace Engine
