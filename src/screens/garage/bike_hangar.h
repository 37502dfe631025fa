#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/event.h"
#include "engine/math/vector2.h"
#include "forms/binding/gui_view_data_source.h"
#include "screens/flow/app_action_info.h"
#include "screens/garage/turntable_rotation.h"
#include "widgets/effects/gui_effect_player.h"

namespace Engine {
class Transform;
class WidgetRoot;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Brolt {

// The garage turntable: its yaw, the return to yaw 0 and the activation effect played after
// it. Idle or in transition while both flags are false.
class BikeCustomizationHangar : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Transform> modelRoot;
    Engine::Ref<GUIEffectPlayer> activateEffect;
    // Degrees per second of the return to yaw 0.
    float rotateSpeed = 0;
    bool rotationLocked = false;
    bool activated = false;
    bool deactivated = false;
    Engine::Event<> activation;
    Engine::Event<> deactivation;

    static BikeCustomizationHangar* instance() { return _instance.get(); }
    static void ResetInstance() { _instance = {}; }

    // The world yaw of modelRoot in [0, 360); 0 without one. Writing turns it level.
    float rotation() const;
    void set_rotation(float value);

    void Activate();
    void Deactivate();
    Engine::RoutineHandle ResetRotation();
    // Only while activated or deactivated, never during a transition.
    Engine::RoutineHandle ResetRotationAsync();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Routine C_Activate(bool forward);
    Engine::Routine C_ResetRotation();

    static inline Engine::Ref<BikeCustomizationHangar> _instance;
};

// Drags on the bike screen turn the turntable; left alone, it turns by itself.
class GUIViewBikeCustomizationHangar : public Forms::Binding::GUIViewDataSource {
public:
    // Degrees per widget unit of horizontal drag.
    float speed = 0;
    // Degrees per frame while idle.
    float autoRotationSpeed = 0;
    float autoRotationAfterDragDelay = 1;

    float rotation() const;
    void set_rotation(float value);
    bool rotationLocked() const;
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
    Engine::Ref<BikeCustomizationHangar> _hangar;
    Engine::Ref<Engine::WidgetRoot> _root;
    TurntableDrag _drag;
};

// Runs the three flows around a part upgrade.
class BikeCustomizationEffects : public Engine::Behaviour {
public:
    Engine::Ref<AppActionInfo> partStartAction;
    Engine::Ref<AppActionInfo> partUpgradeAction;
    Engine::Ref<AppActionInfo> partFinishAction;
    Engine::Event<> startEffect;
    Engine::Event<> endEffect;

    Engine::RoutineHandle PrepareUpgardePurchaseEffect();
    Engine::RoutineHandle ShowUpgardeEffect();
    Engine::RoutineHandle ClearUpgradePurchaseEffect();

    static void DescribeType(Engine::Reflect::Module& module);

private:
    // Starts the item's flow and waits while it runs; ends at once without one.
    Engine::Routine C_WaitAction(Engine::Ref<AppActionInfo> info);
};

}  // namespace Corvel::Brolt
