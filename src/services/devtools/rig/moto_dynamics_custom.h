#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/debug_gui/debug_gui_style.h"

namespace Engine {
class Rigidbody;
class Transform;
}  // namespace Engine

namespace Corvel::MotoPhysics {

class MotoWheelCustom;

// The test rig's bike: a body on two self-pushing wheels, driven by throttle, brake, tilt
// and jump, from the on-screen controls or the keyboard (arrows and space).
//
// Keyboard control starts with a key press (not a mouse button) and stays on while any of
// the five drive keys is held; it ends 3 s of game time after the last press with none of
// them held, so the values it leaves are those of released keys. Its values are written in
// LateUpdate, after the on-screen controls' Update, so they are the ones the next physics
// step sees.
class MotoDynamicsCustom : public Engine::Behaviour {
public:
    static constexpr float kKeyboardTimeout = 3.0f;
    static constexpr float kRiderPullTime = 0.1f;
    static constexpr float kRiderPull = 60.0f;

    void UpdateThrottle(float throttle);
    void UpdateBrake(float brake);
    void UpdateTilt(float tilt);
    // Starts a jump unless one is running.
    void Jump();

    float tilt() const { return _tilt; }
    bool isJumping() const { return _isJumping; }
    bool keyboardInput() const { return _debugKeyboardInput; }
    Engine::Rigidbody* body() const { return _rigidbody.get(); }
    MotoWheelCustom* rearWheel() const { return _rearWheel.get(); }
    MotoWheelCustom* frontWheel() const { return _frontWheel.get(); }

    // The speed labels' style.
    static Engine::DebugGuiStyle LabelStyle();

    static void DescribeType(Engine::Reflect::Module& module);

    Engine::Ref<Engine::Rigidbody> _riderBody;
    Engine::Ref<MotoWheelCustom> _rearWheel;
    Engine::Ref<MotoWheelCustom> _frontWheel;
    float _rearWheelDrive = 1.0f;
    float _frontWheelDrive = 0.0f;
    Engine::Ref<Engine::Transform> _centerOfMass;
    float _motoPower = 555.0f;
    float _motoBrake = 88.0f;
    float _rearWheelBrake = 1.0f;
    float _frontWheelBrake = 1.0f;
    float _motoTilt = 170.0f;
    float _motoJump = 7.0f;
    float _dragInitial = 5.0f;
    float _slideInitial = 0.0f;

protected:
    void Awake() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnGUI() override;

private:
    Engine::Routine JumpRoutine();
    void KeyboardControl();
    Engine::Vector3 MarkerPosition() const;

    Engine::Ref<Engine::Rigidbody> _rigidbody;
    float _tilt = 0.0f;
    bool _isJumping = false;
    bool _debugKeyboardInput = false;
    float _debugInputTime = 0.0f;
};

}  // namespace Corvel::MotoPhysics
