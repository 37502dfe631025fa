#pragma once

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// What a driver hands its bike once per physics step. Nothing clamps the values: drivers
// give tilt around [-1, 1], torque 0 or 1 (negative asks for reverse), brakes in [0, 1], and
// nitro above 0 to ask for a boost.
struct BikeDynamicInput {
    float nitro = 0.0f;
    float tilt = 0.0f;
    float torque = 0.0f;
    float brakes = 0.0f;

    friend bool operator==(const BikeDynamicInput&, const BikeDynamicInput&) = default;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
