/*
 * Turns the garage turntable by drag, by idle rotation and by a routine that returns it to yaw 0,
 * and runs the flows around a part upgrade. The hangar publishes itself in a static reference on
 * Awake, and the view picks it up in OnShow, so a view shown earlier has nothing to turn until it
 * is shown again. Activate and Deactivate share C_Activate, which waits for the yaw reset, starts
 * the effect and only then sets one of the two flags. Routine handles go back to the caller, who
 * can wait on them.
 */
#include "screens/garage/bike_hangar.h"

#include <cmath>

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/reflect/module.h"
#include "engine/widgets/widget_root.h"
#include "screens/flow/app_action_root.h"
#include "screens/flow/app_actions_manager.h"
#include "screens/garage/customization_camera.h"
#include "screens/garage/turntable_rotation.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

void BikeCustomizationHangar::Awake() { _instance = Engine::Ref<BikeCustomizationHangar>(this); }

// The check matters when a new hangar wakes before the old one is destroyed; clearing without it
// would drop the new one.
void BikeCustomizationHangar::OnDestroy() {
    if (_instance.get() == this) _instance = {};
}

float BikeCustomizationHangar::rotation() const {
    const Engine::Transform* root = modelRoot.get();
    return root != nullptr ? root->eulerAngles().y : 0.0f;
}

void BikeCustomizationHangar::set_rotation(float value) {
    if (Engine::Transform* root = modelRoot.get()) root->set_eulerAngles({0.0f, value, 0.0f});
}

// The guard tests the finished state only. During a transition both flags are false, so a second
// call gets through, restarts the routine and raises the event again.
void BikeCustomizationHangar::Activate() {
    if (activated) return;
    // Also ends a yaw reset or an opposite transition still under way, so that two routines don't
    // turn the root at once.
    StopAllRoutines();
    StartRoutine(C_Activate(true));
    activation.Invoke();
}

// A new hangar has both flags false, so even its first Deactivate runs a full transition.
void BikeCustomizationHangar::Deactivate() {
    if (deactivated) return;
    StopAllRoutines();
    StartRoutine(C_Activate(false));
    deactivation.Invoke();
}

Engine::RoutineHandle BikeCustomizationHangar::ResetRotation() { return StartRoutine(C_ResetRotation()); }

// Gives an empty handle during a transition, where C_Activate has its own reset running, and on a
// hangar that was never activated or deactivated.
Engine::RoutineHandle BikeCustomizationHangar::ResetRotationAsync() {
    if (!activated && !deactivated) return {};
    return ResetRotation();
}

Engine::Routine BikeCustomizationHangar::C_Activate(bool forward) {
    activated = false;
    deactivated = false;
    const Engine::RoutineHandle reset = ResetRotation();
    // At least one frame, also for a turntable already at 0, so that `activation` and
    // `deactivation` always see a transition (both flags false).
    if (reset.isRunning()) {
        co_yield reset;
    } else {
        co_yield nullptr;
    }
    // Played once the reset has ended. Nothing here waits for the effect to finish: the flag is
    // set in the same step.
    if (GUIEffectPlayer* effect = activateEffect.get()) effect->PlayWithDirection(forward);
    activated = forward;
    deactivated = !forward;
}

// The lambda holds a Ref and not a bare this, so that after the hangar is destroyed it gives speed
// 0 instead of reading freed memory.
Engine::Routine BikeCustomizationHangar::C_ResetRotation() {
    return C_ReturnToYawZero(
        modelRoot, [self = Engine::Ref<BikeCustomizationHangar>(this)] { return self ? self->rotateSpeed : 0.0f; });
}

float GUIViewBikeCustomizationHangar::rotation() const {
    const BikeCustomizationHangar* hangar = _hangar.get();
    return hangar != nullptr ? hangar->rotation() : 0.0f;
}

void GUIViewBikeCustomizationHangar::set_rotation(float value) {
    if (BikeCustomizationHangar* hangar = _hangar.get()) hangar->set_rotation(value);
}

bool GUIViewBikeCustomizationHangar::rotationLocked() const {
    const BikeCustomizationHangar* hangar = _hangar.get();
    return hangar != nullptr && hangar->rotationLocked;
}

void GUIViewBikeCustomizationHangar::OnShow() {
    _hangar = Engine::Ref<BikeCustomizationHangar>(BikeCustomizationHangar::instance());
    if (!_hangar) Engine::Log::Warning("No bike hangar in the scene", Engine::Ref<Engine::Object>(this));
    _root = Engine::Ref<Engine::WidgetRoot>(sceneNode().GetComponentInParent<Engine::WidgetRoot>(true));
    GUIViewDataSource::OnShow();
}

void GUIViewBikeCustomizationHangar::OnDragStart() { _drag.Start(); }

void GUIViewBikeCustomizationHangar::OnDragEnd() { _drag.End(); }

void GUIViewBikeCustomizationHangar::OnDrag(Engine::Vector2 delta) {
    // Runs before the checks, so the tracker hears of each move even when the turn is then
    // dropped.
    const float turn = _drag.Drag(delta, speed, _root.get());
    if (!showed() || !_hangar) return;
    // The sum may leave the range: yaw 350 and a turn of 20 write 370, which reads back as 10.
    set_rotation(rotation() + turn);
}

void GUIViewBikeCustomizationHangar::UpdateIdleRotation() {
    // The lock holds back this turn only; OnDrag does not look at it.
    if (!showed() || !_hangar || rotationLocked()) return;
    if (_drag.IdleDue(autoRotationAfterDragDelay)) set_rotation(rotation() + autoRotationSpeed);
}

Engine::RoutineHandle BikeCustomizationEffects::PrepareUpgardePurchaseEffect() {
    const Engine::Ref<BikeCustomizationEffects> self(this);
    startEffect.Invoke();
    // A listener of startEffect may destroy this component, and StartRoutine would then run on a
    // dead object.
    if (!self) return {};
    return StartRoutine(C_WaitAction(partStartAction));
}

Engine::RoutineHandle BikeCustomizationEffects::ShowUpgardeEffect() {
    return StartRoutine(C_WaitAction(partUpgradeAction));
}

Engine::RoutineHandle BikeCustomizationEffects::ClearUpgradePurchaseEffect() {
    const Engine::Ref<BikeCustomizationEffects> self(this);
    endEffect.Invoke();
    if (!self) return {};
    return StartRoutine(C_WaitAction(partFinishAction));
}

// info is taken by value because the routine outlives the call that started it. The loop tests
// root on every frame, since the action may be destroyed while it runs.
Engine::Routine BikeCustomizationEffects::C_WaitAction(Engine::Ref<AppActionInfo> info) {
    const Engine::Ref<AppActionRoot> root = AppActionsManager::FindAction(info.get());
    if (!root) co_return;
    root->StartAction(false);
    while (root && root->executing()) co_yield nullptr;
}

void BikeCustomizationHangar::DescribeType(Reflect::Module& module) {
    using T = BikeCustomizationHangar;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.BikeCustomizationHangar")
        .Base<Engine::Behaviour>()
        .Field("modelRoot", &T::modelRoot)
        .Field("activateEffect", &T::activateEffect)
        .Field("rotateSpeed", &T::rotateSpeed)
        .Field("rotationLocked", &T::rotationLocked)
        .Field("activated", &T::activated, Reflect::DoNotStore)
        .Field("deactivated", &T::deactivated, Reflect::DoNotStore)
        .Event("activation", &T::activation)
        .Event("deactivation", &T::deactivation)
        .Property(
            "instance", +[]() -> Engine::Ref<T> { return Engine::Ref<T>(T::instance()); })
        .Property("rotation", &T::rotation, &T::set_rotation)
        .Method("Activate", &T::Activate)
        .Method("Deactivate", &T::Deactivate)
        .Method("ResetRotation", &T::ResetRotation)
        .Method("ResetRotationAsync", &T::ResetRotationAsync)
        .Method("C_Activate", &T::C_Activate, Reflect::Private)
        .Method("C_ResetRotation", &T::C_ResetRotation, Reflect::Private);
}

void GUIViewBikeCustomizationHangar::DescribeType(Reflect::Module& module) {
    using T = GUIViewBikeCustomizationHangar;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewBikeCustomizationHangar")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Field("speed", &T::speed)
        .Field("autoRotationSpeed", &T::autoRotationSpeed)
        .Field("autoRotationAfterDragDelay", &T::autoRotationAfterDragDelay)
        .Property("rotation", &T::rotation, &T::set_rotation)
        .Property("rotationLocked", &T::rotationLocked)
        .Property("lastDragTime", &T::lastDragTime)
        .Property("dragging", &T::dragging)
        .Method("OnDragStart", &T::OnDragStart)
        .Method("OnDrag", &T::OnDrag)
        .Method("OnDragEnd", &T::OnDragEnd);
}

// The names are plain strings, so renaming a C++ method leaves the registered name as it was.
void BikeCustomizationEffects::DescribeType(Reflect::Module& module) {
    using T = BikeCustomizationEffects;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.BikeCustomizationEffects")
        .Base<Engine::Behaviour>()
        .Field("partStartAction", &T::partStartAction)
        .Field("partUpgradeAction", &T::partUpgradeAction)
        .Field("partFinishAction", &T::partFinishAction)
        .Event("startEffect", &T::startEffect)
        .Event("endEffect", &T::endEffect)
        .Method("PrepareUpgardePurchaseEffect", &T::PrepareUpgardePurchaseEffect)
        .Method("ShowUpgardeEffect", &T::ShowUpgardeEffect)
        .Method("ClearUpgradePurchaseEffect", &T::ClearUpgradePurchaseEffect)
        .Method("C_WaitAction", &T::C_WaitAction, Reflect::Private);
}

}  // namespace Corvel::Brolt
