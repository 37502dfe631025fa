/*
 * Carries button presses to the bike. A trigger keeps a pressed flag and on every Update sends it
 * by name to the node of the controls, whose handler turns the flag into a value for the bike.
 * Both ends look up their partner once, in Awake, and do nothing to it when none was found.
 */
#include "services/devtools/rig/ui_controls.h"

#include "engine/core/component_factory.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/lang/any.h"
#include "engine/reflect/module.h"
#include "services/devtools/rig/moto_dynamics_custom.h"

namespace Corvel::MotoPhysics {

void UIControls::Awake() {
    _moto = Engine::Ref<MotoDynamicsCustom>(Engine::SceneManager::FindObjectOfType<MotoDynamicsCustom>());
}

void UIControls::TiltLeft(bool pressed) {
    // Each side keeps its own share so that the two can overlap: with both held the sum is -1 + 1
    // = 0, and letting go of the left one leaves +1.
    _tiltLeft = pressed ? -1.0f : 0.0f;
    if (MotoDynamicsCustom* moto = _moto.get()) moto->UpdateTilt(_tiltLeft + _tiltRight);
}

void UIControls::TiltRight(bool pressed) {
    _tiltRight = pressed ? 1.0f : 0.0f;
    if (MotoDynamicsCustom* moto = _moto.get()) moto->UpdateTilt(_tiltLeft + _tiltRight);
}

void UIControls::Jump(bool pressed) {
    // The release is dropped because a jump has no end to report, unlike the throttle and brake,
    // which need the false to return to 0.
    if (!pressed) return;
    if (MotoDynamicsCustom* moto = _moto.get()) moto->Jump();
}

void UIControls::Throttle(bool pressed) {
    if (MotoDynamicsCustom* moto = _moto.get()) moto->UpdateThrottle(pressed ? 1.0f : 0.0f);
}

void UIControls::Brake(bool pressed) {
    if (MotoDynamicsCustom* moto = _moto.get()) moto->UpdateBrake(pressed ? 1.0f : 0.0f);
}

void UIControlTrigger::Awake() {
    _controls = Engine::Ref<UIControls>(Engine::SceneManager::FindObjectOfType<UIControls>());
}

void UIControlTrigger::Update() {
    UIControls* controls = _controls.get();
    if (controls == nullptr || _message.empty()) return;
    // Sent on every frame, pressed or not, so the false after a release reaches the handler
    // without tracking changes. Two triggers with the same `_message` would both report each
    // frame, and the later one would decide the throttle, brake or tilt.
    controls->sceneNode().SendMessage(_message, Engine::Any(_isPressing));
}

void UIControls::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    Engine::ComponentClass<UIControls>(module, "Corvel.MotoPhysics.UIControls")
        .Base<Engine::Behaviour>()
        .Field("_moto", &UIControls::_moto, Reflect::Private)
        .Field("_tiltLeft", &UIControls::_tiltLeft, Reflect::Private)
        .Field("_tiltRight", &UIControls::_tiltRight, Reflect::Private)
        .Method("TiltLeft", &UIControls::TiltLeft)
        .Method("TiltRight", &UIControls::TiltRight)
        .Method("Jump", &UIControls::Jump)
        .Method("Throttle", &UIControls::Throttle)
        .Method("Brake", &UIControls::Brake);
}

void UIControlTrigger::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    Engine::ComponentClass<UIControlTrigger>(module, "Corvel.MotoPhysics.UIControlTrigger")
        .Base<Engine::Behaviour>()
        .Field("_message", &UIControlTrigger::_message, Reflect::Private | Reflect::Stored)
        .Field("_isPressing", &UIControlTrigger::_isPressing, Reflect::Private)
        .Field("_controls", &UIControlTrigger::_controls, Reflect::Private)
        .Method("G_ControlDown", &UIControlTrigger::G_ControlDown)
        .Method("G_ControlUp", &UIControlTrigger::G_ControlUp)
        .Method("OnPress", &UIControlTrigger::OnPress);
}

}  // namespace Corvel::MotoPhysics
