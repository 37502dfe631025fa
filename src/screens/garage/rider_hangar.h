#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/event.h"
#include "engine/math/vector2.h"
#include "forms/binding/gui_view_data_source.h"
#include "forms/gui_form_info.h"
#include "forms/gui_frame.h"
#include "screens/garage/turntable_rotation.h"

namespace Engine {
class Animator;
class Transform;
class WidgetRoot;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Brolt {

class Rider;
class RiderMenu;

// The rider's turntable, on the rider menu's node. It follows the rider frame's form events:
// shown, it activates; gone back from, it resets the menu to the profile's look and
// deactivates. Idle or in transition while both flags are false.
class RiderCustomizationHangar : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Transform> rotateRoot;
    // Degrees per second of the return to yaw 0.
    float rotateSpeed = 0;
    Engine::Ref<GUIFrameInfo> riderFrameInfo;
    bool activated = false;
    bool deactivated = false;
    Engine::Event<> activation;
    Engine::Event<> deactivation;

    static RiderCustomizationHangar* instance() { return _instance.get(); }
    static void ResetInstance() { _instance = {}; }

    const Engine::Ref<RiderMenu>& menu() const { return _menu; }
    // The world yaw of rotateRoot in [0, 360); 0 without one. Writing turns it level.
    float rotation() const;
    void set_rotation(float value);

    void Activate();
    void Deactivate();
    Engine::RoutineHandle ResetRotation();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Engine::Routine C_Activate(bool forward);
    Engine::Routine C_ResetRotation();
    void OnBeforeShow(Engine::Ref<Forms::IGUIFormInfo> info);
    void OnBeforeBack(Engine::Ref<Forms::IGUIFormInfo> info);
    bool IsRiderFrame(const Forms::IGUIFormInfo* info) const;
    void ResetMenu();

    Engine::Ref<RiderMenu> _menu;
    static inline Engine::Ref<RiderCustomizationHangar> _instance;
};

// Drags on the rider screen turn the rider's turntable; left alone, it turns by itself.
class GUIViewRiderCustomizationHangar : public Forms::Binding::GUIViewDataSource {
public:
    // Degrees per widget unit of horizontal drag.
    float speed = 0;
    // Degrees per frame while idle.
    float autoRotationSpeed = 0;
    float autoRotationAfterDragDelay = 1;

    float rotation() const;
    void set_rotation(float value);
    float lastDragTime() const { return _drag.lastDragTime(); }
    bool dragging() const { return _drag.dragging(); }

    void OnDragStart();
    void OnDrag(Engine::Vector2 delta);
    void OnDragEnd();
    // The idle turn, once per frame.
    void UpdateIdleRotation();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnShow() override;
    void Update() override { UpdateIdleRotation(); }

private:
    Engine::Ref<RiderCustomizationHangar> _hangar;
    Engine::Ref<Engine::WidgetRoot> _root;
    TurntableDrag _drag;
};

// On the rider menu's node: the shown model's animator hears of every suit change.
class RiderCustomizationAnimations : public Engine::Behaviour {
public:
    // The model the menu shows; none without a menu or before its first reset.
    Engine::Ref<Rider> rider() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnSuitChanged();

    Engine::Ref<RiderMenu> _menu;
};

// Switches its node's customisation animator between named states by trigger.
class CustomizationAnimations : public Engine::Behaviour {
public:
    enum class CustomAnimationStates : int32_t { Idle = 0, Body = 1, Legs = 2, Hands = 3, Head = 4, IdleStand = 5 };

    CustomAnimationStates current = CustomAnimationStates::Idle;

    static CustomizationAnimations* instance() { return _instance.get(); }
    static void ResetInstance() { _instance = {}; }
    // The trigger of a state: its name.
    static const char* StateName(CustomAnimationStates state);

    // Sets the trigger also for the current state.
    void SetState(CustomAnimationStates state);
    bool IsInState(CustomAnimationStates state) const { return current == state; }
    CustomAnimationStates GetState() const { return current; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::Animator> _animator;
    static inline Engine::Ref<CustomizationAnimations> _instance;
};

}  // namespace Corvel::Brolt
