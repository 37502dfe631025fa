/*
 * Works out the contact model's throttle and brake from the inputs held in the base class.
 * UpdateWheel reads inputs, forces and speed as they are when called, so it has to run again after
 * any of them changes.
 */
#include "bike/dynamics/bike_wheel_cmp.h"

#include <algorithm>
#include <cmath>

#include "bike/dynamics/moto_wheel_custom.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void BikeWheelCMP::Init() {
    _wheel = Engine::Ref<MotoPhysics::MotoWheelCustom>(GetComponent<MotoPhysics::MotoWheelCustom>());
}

float BikeWheelCMP::rpm() const { return _wheel->rpm(); }

void BikeWheelCMP::UpdateWheel() {
    const Engine::Rigidbody* body = rigidbody();
    // The absolute value makes rolling backwards weaken the drive just as rolling forwards does.
    const float speed = body != nullptr ? std::abs(body->velocity().z) : 0.0f;
    // A maximum speed of 0 would divide by zero, so it reads the curves at their start instead.
    const float fraction = maxSpeed == 0 ? 0.0f : std::clamp(speed / maxSpeed, 0.0f, 1.0f);
    MotoPhysics::MotoWheelCustom& wheel = *_wheel.operator->();
    // At 10 of 20 m/s the fraction is 0.5; if the curve gives 0.25 there, 75% remains, and factor
    // 1, input 1 and force 400 make 300.
    wheel._throttle = (1.0f - powerAttenuationCurve.Evaluate(fraction)) * motorFactor *
                      std::clamp(motorInput, -1.0f, 1.0f) * motorForce;
    wheel._brake = (1.0f - brakeAttenuationCurve.Evaluate(fraction)) * brakeFactor *
                   std::clamp(brakeInput, 0.0f, 1.0f) * brakeForce;
    wheel._drag = dragForce;
    wheel._slide = slideForce;
}

void BikeWheelCMP::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    Engine::ComponentClass<BikeWheelCMP>(module, "Corvel.Brolt.BikeWheelCMP")
        .Base<BikePhysicalWheel>()
        .Field("powerAttenuationCurve", &BikeWheelCMP::powerAttenuationCurve)
        .Field("brakeAttenuationCurve", &BikeWheelCMP::brakeAttenuationCurve)
        .Field("dragForce", &BikeWheelCMP::dragForce)
        .Field("slideForce", &BikeWheelCMP::slideForce)
        .Field("_wheel", &BikeWheelCMP::_wheel, Reflect::Private)
        .Method("UpdateWheel", &BikeWheelCMP::UpdateWheel);
}

}  // namespace Corvel::Brolt
