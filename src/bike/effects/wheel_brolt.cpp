/*
 * Converts a wheel's state and its latest collision into values for bound spray effects. SetWheel
 * supplies the wheel and body, while ChangeEnable and SetLastCollision only store input that the
 * next Update picks up. Update steps the ramp, derives the contact values, moves the node, runs
 * the UpdateBrolt hook and updates the receivers. Speed getters read the wheel or body live,
 * whereas ramp and contact values date from the last Update.
 */
#include "bike/effects/wheel_brolt.h"

#include "bike/dynamics/i_bike_wheel.h"
#include "binding/data_binding_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

namespace {

// One frame of the enable ramp. A time of 0 or below switches at once: dividing by it
// would give NaN in a paused frame, and a NaN ramp never recovers.
float StepRamp(float percent, bool rising, float frameTime, float enableTime, float disableTime) {
    // With an enableTime of 0.1, a 0.02 s frame adds 0.2, so about five frames fill the ramp. With
    // a disableTime of 0.5 the same frame removes 0.04, so emptying it takes about 25.
    if (rising) {
        percent = enableTime > 0.0f ? percent + frameTime / enableTime : 1.0f;
    } else {
        percent = disableTime > 0.0f ? percent - frameTime / disableTime : 0.0f;
    }
    // A long frame overshoots, for example 0.9 + 0.5, and the clamp holds it at 1 so the
    // normalized values never exceed the raw ones.
    return Engine::Mathf::Clamp01(percent);
}

}  // namespace

// Rebinding replaces only the two handles; the ramp and contact values carry over from the
// previous wheel.
void WheelBrolt::SetWheel(IBikeWheel* wheel, Engine::Rigidbody* wheelBody) {
    _wheel = wheel;
    _wheelBody = wheelBody;
    Init();
    Binding::DataBindingUtils::UpdateReceivers(*this);
}

float WheelBrolt::wheelSpeed() const {
    const Engine::Rigidbody* body = _wheelBody.get();
    return body != nullptr ? body->velocity().magnitude() : 0.0f;
}

float WheelBrolt::wheelAnugularVelocity() const {
    const Engine::Rigidbody* body = _wheelBody.get();
    return body != nullptr ? body->angularVelocity().magnitude() : 0.0f;
}

// Depends on the wheel handle, not the body, so it can read 0 while the speeds above do not, and
// the reverse.
float WheelBrolt::rpm() const {
    const IBikeWheel* wheel = _wheel.get();
    return wheel != nullptr ? wheel->rpm() : 0.0f;
}

bool WheelBrolt::hasContact() const {
    const IBikeWheel* wheel = _wheel.get();
    return wheel != nullptr && wheel->isGrounded();
}

void WheelBrolt::Update() {
    const IBikeWheel* wheel = _wheel.get();
    // Without a wheel everything freezes: the ramp keeps its value and the receivers get no update
    // from here.
    if (wheel == nullptr) return;
    // Needs both ground contact and selection. Losing either starts the fall from the current
    // value, and regaining both resumes from there.
    _enablePercent = StepRamp(_enablePercent, wheel->isGrounded() && _broltEnabled, Engine::Time::deltaTime(),
                              enableTime, disableTime);
    // The stored collision is not cleared here, so the same contact is evaluated each frame until
    // it is replaced or reset.
    if (_lastCollision) {
        _contactPoint = _lastCollision->GetContact(0).point;
        const Engine::Vector3 relative = _lastCollision->relativeVelocity();
        const float power = relative.magnitude();
        // The threshold avoids dividing by almost zero. A relative velocity of (3, 0, 4) gives
        // power 5 and direction (0.6, 0, 0.8).
        _contactDirection = power > 1e-5f ? relative / power : Engine::Vector3::zero;
        _contactPower = power;
    }
    // Moved before the hook and the receivers, so both see the node at the current contact point.
    if (autoPosition()) transform().set_position(_contactPoint);
    UpdateBrolt();
    Binding::DataBindingUtils::UpdateReceivers(*this);
}

void WheelBrolt::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    Engine::ComponentClass<WheelBrolt>(module, "Corvel.Brolt.WheelBrolt")
        .Base<Engine::Behaviour>()
        .Interface<Binding::IDataSource>()
        .Field("enableTime", &WheelBrolt::enableTime)
        .Field("disableTime", &WheelBrolt::disableTime)
        .Property("sourceEnabled", &WheelBrolt::sourceEnabled)
        .Property("broltEnabled", &WheelBrolt::broltEnabled)
        .Property("broltEnablePercent", &WheelBrolt::broltEnablePercent)
        .Property("wheelSpeed", &WheelBrolt::wheelSpeed)
        .Property("wheelSpeedNormalized", &WheelBrolt::wheelSpeedNormalized)
        .Property("wheelAnugularVelocity", &WheelBrolt::wheelAnugularVelocity)
        .Property("wheelAnugularVelocityNormalized", &WheelBrolt::wheelAnugularVelocityNormalized)
        .Property("rpm", &WheelBrolt::rpm)
        .Property("rpmNormalized", &WheelBrolt::rpmNormalized)
        .Property("hasContact", &WheelBrolt::hasContact)
        .Property("contactPoint", &WheelBrolt::contactPoint)
        .Property("contactDirection", &WheelBrolt::contactDirection)
        .Property("contactPower", &WheelBrolt::contactPower)
        .Property("contactPowerNormalized", &WheelBrolt::contactPowerNormalized)
        .Property("autoPosition", &WheelBrolt::autoPosition)
        .Method("ChangeEnable", &WheelBrolt::ChangeEnable);
}

void WheelBroltPuddle::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<WheelBroltPuddle>(module, "Corvel.Brolt.WheelBroltPuddle")
        .Base<WheelBrolt>()
        .Field("particleSystem", &WheelBroltPuddle::particleSystem);
}

}  // namespace Corvel::Brolt
