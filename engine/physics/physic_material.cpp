/*
 * Reduces the friction or bounciness of two touching surfaces to one number and registers the
 * material's fields with reflection. The physics world's contact callback runs Combine twice per
 * added contact point, for friction and for bounciness; nothing is kept between calls.
 */
#include "engine/physics/physic_material.h"

#include <algorithm>

#include "engine/reflect/module.h"
#include "engine/resources/data_asset.h"

namespace Engine {

namespace {

// The priority of the modes: Average < Minimum < Multiply < Maximum.
int Priority(PhysicMaterialCombine mode) {
    // The enum's own numbers cannot serve as the rank: there Multiply is 1 and Minimum is 2.
    switch (mode) {
        case PhysicMaterialCombine::Average:
            return 0;
        case PhysicMaterialCombine::Minimum:
            return 1;
        case PhysicMaterialCombine::Multiply:
            return 2;
        case PhysicMaterialCombine::Maximum:
            return 3;
    }
    return 0;
}

}  // namespace

// Equal ranks mean equal modes, so swapping the surfaces gives the same result. With 0.6 under
// Average and 0.2 under Minimum, ranks 0 and 1 pick Minimum: 0.2, not the mean 0.4.
float PhysicMaterial::Combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB) {
    const PhysicMaterialCombine mode = Priority(modeA) >= Priority(modeB) ? modeA : modeB;
    switch (mode) {
        case PhysicMaterialCombine::Average:
            return (a + b) * 0.5f;
        case PhysicMaterialCombine::Minimum:
            return std::min(a, b);
        case PhysicMaterialCombine::Multiply:
            return a * b;
        case PhysicMaterialCombine::Maximum:
            return std::max(a, b);
    }
    // A value outside the enumerators ranks 0 and ends up here, averaged.
    return (a + b) * 0.5f;
}

void PhysicMaterial::DescribeType(Reflect::Module& module) {
    module.Enum<PhysicMaterialCombine>("Engine.PhysicMaterialCombine")
        .Value("Average", PhysicMaterialCombine::Average)
        .Value("Multiply", PhysicMaterialCombine::Multiply)
        .Value("Minimum", PhysicMaterialCombine::Minimum)
        .Value("Maximum", PhysicMaterialCombine::Maximum);
    AssetClass<PhysicMaterial>(module, "Engine.PhysicMaterial")
        .Base<Object>()
        .Field("dynamicFriction", &PhysicMaterial::dynamicFriction)
        .Field("staticFriction", &PhysicMaterial::staticFriction)
        .Field("bounciness", &PhysicMaterial::bounciness)
        .Field("frictionCombine", &PhysicMaterial::frictionCombine)
        .Field("bounceCombine", &PhysicMaterial::bounceCombine);
}

}  // namespace Engine
