#pragma once

#include "engine/core/object.h"

namespace Engine {

// How two colliders' values combine; of two colliders' modes the later in this order wins.
enum class PhysicMaterialCombine { Average = 0, Minimum = 2, Multiply = 1, Maximum = 3 };

// Friction and bounce of a collider's surface; an asset (from data/ or made in code).
// Bullet keeps one friction coefficient per contact: it gets the combined dynamic
// friction; staticFriction is stored and not told apart.
class PhysicMaterial : public Object {
public:
    PhysicMaterial() = default;
    explicit PhysicMaterial(std::string name) : Object(std::move(name)) {}

    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    // The combined value of two surfaces (a, b) under the winning mode of the two.
    static float Combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB);

    static void DescribeType(Reflect::Module& module);
};

}  // namespace Engine
