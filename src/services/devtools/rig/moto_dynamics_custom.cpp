/*
 * Drives a test motorcycle by turning throttle, brake, tilt and jump inputs into wheel settings
 * and forces on rigid bodies. Throttle and brake go straight to the wheels, while tilt is only
 * stored and becomes torque in each physics step. A jump runs as a routine spread over several
 * steps. Keyboard input calls the same public methods as any other caller, and while it is active
 * it overwrites throttle, brake and tilt every frame. Wheels, bodies and the marker are optional,
 * and a missing one is skipped.
 */
#include "services/devtools/rig/moto_dynamics_custom.h"

#include "bike/dynamics/moto_wheel_custom.h"
#include "engine/core/component_factory.h"
#include "engine/core/input.h"
#include "engine/core/key_code.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/yield.h"
#include "engine/debug_gui/debug_gui.h"
#include "engine/lang/number_text.h"
#include "engine/math/mathf.h"
#include "engine/math/rect.h"
#include "engine/math/vector3.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/module.h"

namespace Corvel::MotoPhysics {

namespace {

// These keys keep keyboard control alive while held; any other key can start it or renew its time
// only by a fresh press.
constexpr Engine::KeyCode kDriveKeys[] = {Engine::KeyCode::UpArrow, Engine::KeyCode::DownArrow,
                                          Engine::KeyCode::LeftArrow, Engine::KeyCode::RightArrow,
                                          Engine::KeyCode::Space};
constexpr int32_t kMouseButtons = 7;

// Lets KeyboardControl tell mouse presses from key presses. Buttons 0 to 6 are tested.
bool MouseButtonWentDown() {
    for (int32_t button = 0; button < kMouseButtons; ++button) {
        if (Engine::Input::GetMouseButtonDown(button)) return true;
    }
    return false;
}

}  // namespace

Engine::DebugGuiStyle MotoDynamicsCustom::LabelStyle() {
    Engine::DebugGuiStyle style;
    style.fontSize = 44;
    style.bold = true;
    style.textColor = Engine::Color(1.0f, 0.0f, 0.0f, 1.0f);
    return style;
}

void MotoDynamicsCustom::Awake() {
    _rigidbody = Engine::Ref<Engine::Rigidbody>(GetComponent<Engine::Rigidbody>());
    if (_rigidbody && _centerOfMass) {
        // The marker's position is in world space, while the body takes its centre of mass in its
        // own local space, hence the conversion. It is done once, so moving the marker later
        // doesn't shift the centre of mass.
        _rigidbody->set_centerOfMass(_rigidbody->transform().InverseTransformPoint(_centerOfMass->position()));
    }
    for (MotoWheelCustom* wheel : {_rearWheel.get(), _frontWheel.get()}) {
        if (wheel == nullptr) continue;
        wheel->UpdateDrag(_dragInitial);
        wheel->UpdateSlide(_slideInitial);
    }
}

// The input is held to 0..1, scaled by the power and then by each wheel's share. With the
// defaults, 0.5 gives 0.5 * 555 = 277.5 to the rear wheel and 0 to the front. The shares are
// independent factors and needn't add up to 1.
void MotoDynamicsCustom::UpdateThrottle(float throttle) {
    const float power = Engine::Mathf::Clamp01(throttle) * _motoPower;
    if (MotoWheelCustom* rear = _rearWheel.get()) rear->UpdatePower(power * _rearWheelDrive);
    if (MotoWheelCustom* front = _frontWheel.get()) front->UpdatePower(power * _frontWheelDrive);
}

// Works like the throttle, with its own shares: by default a full brake gives 88 to both wheels.
void MotoDynamicsCustom::UpdateBrake(float brake) {
    const float force = Engine::Mathf::Clamp01(brake) * _motoBrake;
    if (MotoWheelCustom* rear = _rearWheel.get()) rear->UpdateBrake(force * _rearWheelBrake);
    if (MotoWheelCustom* front = _frontWheel.get()) front->UpdateBrake(force * _frontWheelBrake);
}

// Kept until the next call, so the torque goes on in every physics step until a caller sets 0.
void MotoDynamicsCustom::UpdateTilt(float tilt) { _tilt = Engine::Mathf::Clamp(tilt, -1.0f, 1.0f); }

void MotoDynamicsCustom::Jump() {
    if (_isJumping) return;
    StartRoutine(&MotoDynamicsCustom::JumpRoutine);
}

// Where the jump impulses act: the marker if set, else the body's centre of mass, else this
// object's own position.
Engine::Vector3 MotoDynamicsCustom::MarkerPosition() const {
    if (const Engine::Transform* marker = _centerOfMass.get()) return marker->position();
    return _rigidbody ? _rigidbody->worldCenterOfMass() : transform().position();
}

// Pulls the rider down, then kicks the rider and the bike upwards in turn. The references are
// tested again after each wait, as a body may be gone by then.
Engine::Routine MotoDynamicsCustom::JumpRoutine() {
    _isJumping = true;
    float elapsed = 0.0f;
    // The pull is repeated once per physics step until the step times reach 0.1 s; with steps of
    // 0.04 s that is three pulls, at 0, 0.04 and 0.08. Without a rider the loop ends at once and
    // the bike still jumps.
    while (elapsed < kRiderPullTime && _riderBody) {
        _riderBody->AddForce(Engine::Vector3::up * -kRiderPull, Engine::ForceMode::Acceleration);
        elapsed += Engine::Time::fixedDeltaTime();
        co_yield Engine::Yield::FixedStep();
    }
    co_yield Engine::Yield::Seconds(0.01f);
    if (_riderBody) {
        // The rider gets half the bike's impulse, 3.5 against 7 by default, and gets it first.
        _riderBody->AddForceAtPosition(Engine::Vector3::up * (_motoJump * 0.5f), MarkerPosition(),
                                       Engine::ForceMode::Impulse);
    }
    co_yield Engine::Yield::Seconds(0.01f);
    if (_rigidbody) {
        _rigidbody->AddForceAtPosition(Engine::Vector3::up * _motoJump, MarkerPosition(), Engine::ForceMode::Impulse);
    }
    // The jump counts as running for one more second, which spaces out jumps while space is held.
    co_yield Engine::Yield::Seconds(1.0f);
    _isJumping = false;
}

void MotoDynamicsCustom::FixedUpdate() {
    // Tilt scales the torque about x: 0.5 gives 85 with the default strength.
    if (Engine::Rigidbody* body = _rigidbody.get()) body->AddTorque(Engine::Vector3(_tilt * _motoTilt, 0.0f, 0.0f));
}

void MotoDynamicsCustom::LateUpdate() { KeyboardControl(); }

void MotoDynamicsCustom::KeyboardControl() {
    // A frame in which a mouse button also goes down doesn't count as a key press.
    const bool pressed = Engine::Input::anyKeyDown() && !MouseButtonWentDown();
    bool held = false;
    for (Engine::KeyCode key : kDriveKeys) held = held || Engine::Input::GetKey(key);
    const float now = Engine::Time::time();
    // A held drive key counts as activity: control must not end with a key's value stuck.
    if (pressed || (_debugKeyboardInput && held)) {
        _debugKeyboardInput = true;
        // Renewed on every frame with activity, so the timeout runs from the release. A key held
        // until 12 s keeps control on through 15 s, and the first frame after that ends it.
        _debugInputTime = now;
    } else if (_debugKeyboardInput && now - _debugInputTime > kKeyboardTimeout) {
        _debugKeyboardInput = false;
    }
    if (!_debugKeyboardInput) return;
    UpdateThrottle(Engine::Input::GetKey(Engine::KeyCode::UpArrow) ? 1.0f : 0.0f);
    UpdateBrake(Engine::Input::GetKey(Engine::KeyCode::DownArrow) ? 1.0f : 0.0f);
    // Left and right held together cancel out to 0.
    UpdateTilt((Engine::Input::GetKey(Engine::KeyCode::RightArrow) ? 1.0f : 0.0f) -
               (Engine::Input::GetKey(Engine::KeyCode::LeftArrow) ? 1.0f : 0.0f));
    if (Engine::Input::GetKey(Engine::KeyCode::Space)) Jump();
}

void MotoDynamicsCustom::OnGUI() {
    // The label shows the length of the velocity vector, whatever its direction, and 0 without a
    // body.
    const float speed = _rigidbody ? _rigidbody->velocity().magnitude() : 0.0f;
    Engine::DebugGui::Label(Engine::Rect(10.0f, 10.0f, 150.0f, 100.0f), Engine::Number::ToString(speed), LabelStyle());
}

void MotoDynamicsCustom::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    // Marks the settings and references of the rig. The fields registered with Private alone are
    // the working state, set in Awake or while running.
    constexpr auto stored = Reflect::Private | Reflect::Stored;
    Engine::ComponentClass<MotoDynamicsCustom>(module, "Corvel.MotoPhysics.MotoDynamicsCustom")
        .Base<Engine::Behaviour>()
        .Field("_riderBody", &MotoDynamicsCustom::_riderBody, stored)
        .Field("_rearWheel", &MotoDynamicsCustom::_rearWheel, stored)
        .Field("_frontWheel", &MotoDynamicsCustom::_frontWheel, stored)
        .Field("_rearWheelDrive", &MotoDynamicsCustom::_rearWheelDrive, stored)
        .Field("_frontWheelDrive", &MotoDynamicsCustom::_frontWheelDrive, stored)
        .Field("_centerOfMass", &MotoDynamicsCustom::_centerOfMass, stored)
        .Field("_motoPower", &MotoDynamicsCustom::_motoPower, stored)
        .Field("_motoBrake", &MotoDynamicsCustom::_motoBrake, stored)
        .Field("_rearWheelBrake", &MotoDynamicsCustom::_rearWheelBrake, stored)
        .Field("_frontWheelBrake", &MotoDynamicsCustom::_frontWheelBrake, stored)
        .Field("_motoTilt", &MotoDynamicsCustom::_motoTilt, stored)
        .Field("_motoJump", &MotoDynamicsCustom::_motoJump, stored)
        .Field("_dragInitial", &MotoDynamicsCustom::_dragInitial, stored)
        .Field("_slideInitial", &MotoDynamicsCustom::_slideInitial, stored)
        .Field("_rigidbody", &MotoDynamicsCustom::_rigidbody, Reflect::Private)
        .Field("_tilt", &MotoDynamicsCustom::_tilt, Reflect::Private)
        .Field("_isJumping", &MotoDynamicsCustom::_isJumping, Reflect::Private)
        .Field("_debugKeyboardInput", &MotoDynamicsCustom::_debugKeyboardInput, Reflect::Private)
        .Field("_debugInputTime", &MotoDynamicsCustom::_debugInputTime, Reflect::Private)
        .Method("UpdateThrottle", &MotoDynamicsCustom::UpdateThrottle)
        .Method("UpdateBrake", &MotoDynamicsCustom::UpdateBrake)
        .Method("UpdateTilt", &MotoDynamicsCustom::UpdateTilt)
        .Method("Jump", &MotoDynamicsCustom::Jump);
}

}  // namespace Corvel::MotoPhysics
