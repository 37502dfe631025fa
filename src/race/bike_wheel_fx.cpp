#include "race/bike_wheel_fx.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void BikeWheelFX::SetActiveBrolt(const Engine::Ref<Engine::Material>& material) {
    _activeMaterial = material;
    _autoDetect = false;
}

void BikeWheelFX::ResetActiveBrolt() {
    _activeMaterial = nullptr;
    _autoDetect = true;
}

void BikeWheelFX::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<BikeWheelFX>(module, "Corvel.Brolt.BikeWheelFX")
        .Base<Engine::Behaviour>()
        .Method("SetActiveBrolt", &BikeWheelFX::SetActiveBrolt)
        .Method("ResetActiveBrolt", &BikeWheelFX::ResetActiveBrolt);
}

}  // namespace Corvel::Brolt
