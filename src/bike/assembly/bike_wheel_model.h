#pragma once

#include "bike/assembly/bike_constructor_component.h"

namespace Corvel::Brolt {

// A wheel of a part template: sizes the point's sphere and wheel colliders to `radius` and
// moves the point to this node. The bike's placement reads its radius for the ground
// contact below the wheel's centre.
class BikeWheelModel : public BikeConstructorComponentSimple {
public:
    float radius = 0;

    using BikeConstructorComponentSimple::Init;
    void Init(Engine::Transform& root, Engine::Transform& target) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
