/*
 * Describes the input record to the reflection module as a struct with its four float fields, each
 * under its own member name.
 */
#include "bike/dynamics/bike_dynamic_input.h"

#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void BikeDynamicInput::DescribeType(Engine::Reflect::Module& module) {
    module.Struct<BikeDynamicInput>("Corvel.Brolt.BikeDynamicInput")
        .Field("nitro", &BikeDynamicInput::nitro)
        .Field("tilt", &BikeDynamicInput::tilt)
        .Field("torque", &BikeDynamicInput::torque)
        .Field("brakes", &BikeDynamicInput::brakes);
}

}  // namespace Corvel::Brolt
