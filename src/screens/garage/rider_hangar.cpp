/*
 * Turns the rider's turntable and passes look changes on to animators. Form events of one frame
 * start or end the hangar's activation, a routine that first brings the turntable back to yaw 0
 * and then raises one of two flags. The view looks the hangar up through its static instance on
 * show, then adds drag or idle degrees to its yaw. Apart from that, the menu's suit event reaches
 * the shown model's animator as a trigger and an index, and another component switches named
 * states by trigger. A static instance is set in Awake, so earlier lookups find none.
 */
#include "screens/garage/rider_hangar.h"

#include "bike/rider/rider.h"
#include "bike/rider/rider_data.h"
#include "engine/core/animator.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/reflect/module.h"
#include "engine/widgets/widget_root.h"
#include "forms/gui_events.h"
#include "screens/garage/rider_menu.h"
#include "screens/garage/turntable_rotation.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

// --- RiderCustomizationHangar ---

void RiderCustomizationHangar::Awake() {
    _instance = Engine::Ref<RiderCustomizationHangar>(this);
    _menu = Engine::Ref<RiderMenu>(GetComponent<RiderMenu>());
}

void RiderCustomizationHangar::OnDestroy() {
    // A later hangar may have taken the slot in its own Awake; clearing it unconditionally would
    // unregister that one.
    if (_instance.get() == this) _instance = {};
}

void RiderCustomizationHangar::OnEnable() {
    GUIEvents::beforeShow.Add(this, &RiderCustomizationHangar::OnBeforeShow);
    GUIEvents::beforeBack.Add(this, &RiderCustomizationHangar::OnBeforeBack);
}

void RiderCustomizationHangar::OnDisable() {
    GUIEvents::beforeShow.Remove(this, &RiderCustomizationHangar::OnBeforeShow);
    GUIEvents::beforeBack.Remove(this, &RiderCustomizationHangar::OnBeforeBack);
}

bool RiderCustomizationHangar::IsRiderFrame(const Forms::IGUIFormInfo* info) const {
    const GUIFrameInfo* frame = riderFrameInfo.get();
    // Compares identity, not content. The cast brings both pointers to the same interface type,
    // and an unset riderFrameInfo matches nothing, not even a null info.
    return info != nullptr && frame != nullptr && static_cast<const Forms::IGUIFormInfo*>(frame) == info;
}

void RiderCustomizationHangar::OnBeforeShow(Engine::Ref<Forms::IGUIFormInfo> info) {
    if (IsRiderFrame(info.get())) Activate();
}

void RiderCustomizationHangar::OnBeforeBack(Engine::Ref<Forms::IGUIFormInfo> info) {
    if (!IsRiderFrame(info.get())) return;
    // The reset runs code outside this class that may destroy the hangar; self then reads false
    // and Deactivate is skipped.
    const Engine::Ref<RiderCustomizationHangar> self(this);
    ResetMenu();
    if (self) Deactivate();
}

void RiderCustomizationHangar::ResetMenu() {
    if (RiderMenu* menu = _menu.get()) menu->Reset();
}

float RiderCustomizationHangar::rotation() const { return TurntableYaw(rotateRoot.get()); }

void RiderCustomizationHangar::set_rotation(float value) { SetTurntableYaw(rotateRoot.get(), value); }

void RiderCustomizationHangar::Activate() {
    // Only a completed activation is skipped. During a transition both flags are false, so a call
    // stops the running routine and starts anew: Activate followed at once by Deactivate ends with
    // deactivated true, and the first routine does not get to set activated. Listeners to the
    // event run while activated is still false.
    if (activated) return;
    StopAllRoutines();
    StartRoutine(C_Activate(true));
    activation.Invoke();
}

void RiderCustomizationHangar::Deactivate() {
    if (deactivated) return;
    StopAllRoutines();
    StartRoutine(C_Activate(false));
    deactivation.Invoke();
}

Engine::RoutineHandle RiderCustomizationHangar::ResetRotation() { return StartRoutine(C_ResetRotation()); }

Engine::Routine RiderCustomizationHangar::C_ResetRotation() {
    // The speed comes from a callback, not a copy, so a change to rotateSpeed can count during the
    // turn. Once the hangar is gone it gives 0 instead of reading a dead object.
    return C_ReturnToYawZero(
        rotateRoot, [self = Engine::Ref<RiderCustomizationHangar>(this)] { return self ? self->rotateSpeed : 0.0f; });
}

Engine::Routine RiderCustomizationHangar::C_Activate(bool forward) {
    // Deactivate can be called without the back event, so the menu is reset here too. The reset in
    // OnBeforeBack still matters, because Deactivate returns early when already deactivated.
    if (!forward) ResetMenu();
    activated = false;
    deactivated = false;
    // The turn is a routine of its own. Its handle shows whether it is still going; if not, there
    // is nothing to wait for and the branch below gives up a frame instead.
    const Engine::RoutineHandle reset = ResetRotation();
    // At least one frame, as the bike's turntable, so the events always see a transition.
    if (reset.isRunning()) {
        co_yield reset;
    } else {
        co_yield nullptr;
    }
    activated = forward;
    deactivated = !forward;
}

// --- GUIViewRiderCustomizationHangar ---

float GUIViewRiderCustomizationHangar::rotation() const {
    const RiderCustomizationHangar* hangar = _hangar.get();
    return hangar != nullptr ? hangar->rotation() : 0.0f;
}

void GUIViewRiderCustomizationHangar::set_rotation(float value) {
    if (RiderCustomizationHangar* hangar = _hangar.get()) hangar->set_rotation(value);
}

void GUIViewRiderCustomizationHangar::OnShow() {
    // Looked up again on each show, as the hangar belongs to the scene and may have changed.
    // Without one the view still opens, its rotation reads 0 and drags turn nothing.
    _hangar = Engine::Ref<RiderCustomizationHangar>(RiderCustomizationHangar::instance());
    if (!_hangar) Engine::Log::Warning("No rider hangar in the scene", Engine::Ref<Engine::Object>(this));
    _root = Engine::Ref<Engine::WidgetRoot>(sceneNode().GetComponentInParent<Engine::WidgetRoot>(true));
    GUIViewDataSource::OnShow();
}

void GUIViewRiderCustomizationHangar::OnDragStart() { _drag.Start(); }

void GUIViewRiderCustomizationHangar::OnDragEnd() { _drag.End(); }

void GUIViewRiderCustomizationHangar::OnDrag(Engine::Vector2 delta) {
    // The drag is fed before the checks, so it keeps following the pointer while nothing can turn;
    // only the resulting degrees are dropped.
    const float turn = _drag.Drag(delta, speed, _root.get());
    if (!showed() || !_hangar) return;
    // The sum needs no wrapping here: a yaw of 350 and a turn of 20 write 370, which reads back as
    // 10.
    set_rotation(rotation() + turn);
}

void GUIViewRiderCustomizationHangar::UpdateIdleRotation() {
    if (!showed() || !_hangar) return;
    // A fixed step per call, not scaled by frame time: 0.2 makes 12 degrees a second at 60 frames
    // and 6 at 30.
    if (_drag.IdleDue(autoRotationAfterDragDelay)) set_rotation(rotation() + autoRotationSpeed);
}

// --- RiderCustomizationAnimations ---

void RiderCustomizationAnimations::Awake() { _menu = Engine::Ref<RiderMenu>(GetComponent<RiderMenu>()); }

void RiderCustomizationAnimations::OnEnable() {
    RiderMenu::suitChanged.Add(this, &RiderCustomizationAnimations::OnSuitChanged);
}

void RiderCustomizationAnimations::OnDisable() {
    RiderMenu::suitChanged.Remove(this, &RiderCustomizationAnimations::OnSuitChanged);
}

Engine::Ref<Rider> RiderCustomizationAnimations::rider() const {
    const RiderMenu* menu = _menu.get();
    return menu != nullptr ? menu->rider() : Engine::Ref<Rider>();
}

void RiderCustomizationAnimations::OnSuitChanged() {
    // The menu raises suitChanged after swapping models, so this is the new suit's model, or none
    // if it could not be made.
    const Engine::Ref<Rider> shown = rider();
    if (!shown) return;
    Engine::Animator* animator = shown->sceneNode().GetComponentInChildren<Engine::Animator>(true);
    if (animator == nullptr) return;
    const RiderMenu* menu = _menu.get();
    const std::shared_ptr<RiderData> data = menu != nullptr ? menu->riderData() : nullptr;
    const RiderSuitInfo* suit = data ? data->suitInfo().get() : nullptr;
    animator->SetTrigger("SuitChanged");
    animator->SetInteger("SuitIndex", suit != nullptr ? suit->index : 0);
}

// --- CustomizationAnimations ---

void CustomizationAnimations::Awake() {
    _instance = Engine::Ref<CustomizationAnimations>(this);
    _animator = Engine::Ref<Engine::Animator>(GetComponent<Engine::Animator>());
}

void CustomizationAnimations::OnDestroy() {
    if (_instance.get() == this) _instance = {};
}

const char* CustomizationAnimations::StateName(CustomAnimationStates state) {
    switch (state) {
        case CustomAnimationStates::Idle:
            return "Idle";
        case CustomAnimationStates::Body:
            return "Body";
        case CustomAnimationStates::Legs:
            return "Legs";
        case CustomAnimationStates::Hands:
            return "Hands";
        case CustomAnimationStates::Head:
            return "Head";
        case CustomAnimationStates::IdleStand:
            return "IdleStand";
    }
    // The switch has no default, which lets compilers warn about an enumerator without a case. A
    // value outside the enum, such as 6 cast from an integer, ends here.
    throw Engine::ArgumentOutOfRangeException("state");
}

void CustomizationAnimations::SetState(CustomAnimationStates state) {
    // Resolved first, so that an invalid state throws before current changes.
    const char* name = StateName(state);
    current = state;
    if (Engine::Animator* animator = _animator.get()) animator->SetTrigger(name);
}

// --- Registration ---

void RiderCustomizationHangar::DescribeType(Reflect::Module& module) {
    using T = RiderCustomizationHangar;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.RiderCustomizationHangar")
        .Base<Engine::Behaviour>()
        .Field("rotateRoot", &T::rotateRoot)
        .Field("rotateSpeed", &T::rotateSpeed)
        .Field("riderFrameInfo", &T::riderFrameInfo)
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
        .Method("C_Activate", &T::C_Activate, Reflect::Private)
        .Method("C_ResetRotation", &T::C_ResetRotation, Reflect::Private);
}

void GUIViewRiderCustomizationHangar::DescribeType(Reflect::Module& module) {
    using T = GUIViewRiderCustomizationHangar;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewRiderCustomizationHangar")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Field("speed", &T::speed)
        .Field("autoRotationSpeed", &T::autoRotationSpeed)
        .Field("autoRotationAfterDragDelay", &T::autoRotationAfterDragDelay)
        .Property("rotation", &T::rotation, &T::set_rotation)
        .Property("lastDragTime", &T::lastDragTime)
        .Property("dragging", &T::dragging)
        .Method("OnDragStart", &T::OnDragStart)
        .Method("OnDrag", &T::OnDrag)
        .Method("OnDragEnd", &T::OnDragEnd);
}

void RiderCustomizationAnimations::DescribeType(Reflect::Module& module) {
    using T = RiderCustomizationAnimations;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.RiderCustomizationAnimations")
        .Base<Engine::Behaviour>()
        .Property("rider", &T::rider);
}

void CustomizationAnimations::DescribeType(Reflect::Module& module) {
    using T = CustomizationAnimations;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.CustomizationAnimations")
        .Base<Engine::Behaviour>()
        .Field("current", &T::current)
        .Property(
            "instance", +[]() -> Engine::Ref<T> { return Engine::Ref<T>(T::instance()); })
        .Method("SetState", &T::SetState)
        .Method("IsInState", &T::IsInState)
        .Method("GetState", &T::GetState);
    // A new state needs a row here as well as a case in StateName, whose text must equal the
    // animator's trigger.
    module.Enum<CustomAnimationStates>("Corvel.Brolt.CustomizationAnimations+CustomAnimationStates")
        .Value("Idle", CustomAnimationStates::Idle)
        .Value("Body", CustomAnimationStates::Body)
        .Value("Legs", CustomAnimationStates::Legs)
        .Value("Hands", CustomAnimationStates::Hands)
        .Value("Head", CustomAnimationStates::Head)
        .Value("IdleStand", CustomAnimationStates::IdleStand);
}

}  // namespace Corvel::Brolt
