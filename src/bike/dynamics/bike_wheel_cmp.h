#pragma once

#include "bike/dynamics/bike_physical_wheel.h"
#include "engine/math/animation_curve.h"

namespace Corvel::MotoPhysics {
class MotoWheelCustom;
}

namespace Corvel::Brolt {

// A physical wheel whose motor and brake drive the contact model on the same node, each
// taken down by a curve over the wheel's speed fraction (z speed over maxSpeed).
class BikeWheelCMP : public BikePhysicalWheel {
public:
    // How much of the drive the speed fraction takes away.
    Engine::AnimationCurve powerAttenuationCurve;
    Engine::AnimationCurve brakeAttenuationCurve;
    // Passed on as the contact model's drag and slide.
    float dragForce = 0.0f;
    float slideForce = 0.0f;

    // The contact model's turns during the last frame.
    float rpm() const override;
    // Writes throttle, brake, drag and slide into the contact model.
    void UpdateWheel();
    MotoPhysics::MotoWheelCustom* wheel() const { return _wheel.get(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Init() override;

private:
    Engine::Ref<MotoPhysics::MotoWheelCustom> _wheel;
};

}  // namespace Corvel::Brolt
