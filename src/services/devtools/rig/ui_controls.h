#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace Corvel::MotoPhysics {

class MotoDynamicsCustom;

// The rig's on-screen controls: each operation takes whether its button is pressed.
class UIControls : public Engine::Behaviour {
public:
    void TiltLeft(bool pressed);
    void TiltRight(bool pressed);
    void Jump(bool pressed);
    void Throttle(bool pressed);
    void Brake(bool pressed);

    MotoDynamicsCustom* moto() const { return _moto.get(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;

private:
    Engine::Ref<MotoDynamicsCustom> _moto;
    float _tiltLeft = 0.0f;
    float _tiltRight = 0.0f;
};

// One on-screen button of the rig: its widget's press and release set `_isPressing`, and
// every frame the operation `_message` of the controls' node is called with it.
class UIControlTrigger : public Engine::Behaviour {
public:
    std::string _message;

    void G_ControlDown() { _isPressing = true; }
    void G_ControlUp() { _isPressing = false; }
    // The widget package's press message.
    void OnPress(bool pressed) { pressed ? G_ControlDown() : G_ControlUp(); }

    bool isPressing() const { return _isPressing; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void Update() override;

private:
    bool _isPressing = false;
    Engine::Ref<UIControls> _controls;
};

}  // namespace Corvel::MotoPhysics
