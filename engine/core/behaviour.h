#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/reflect/registry.h"

namespace Engine {

class Collider;
class Collision;
class RoutineState;

// A component with the frame callbacks and routines. Lifecycle, per behaviour:
//   Awake       once, when its node is first active in the hierarchy (inside the call
//               that made it so: creation, AddComponent, cloning, SetActive, SetParent),
//               whether or not the behaviour is enabled;
//   OnEnable    each time it becomes active and enabled (right after Awake the first time);
//   Start       once, before its first FixedUpdate or Update, if it is enabled then;
//   FixedUpdate, Update, LateUpdate, OnGUI   while active and enabled, after Start;
//   OnDisable   each time it stops being active and enabled (also before OnDestroy);
//   OnDestroy   once, when destroyed, if Awake ran.
// Pause and quit reach active and enabled behaviours. An exception thrown by a callback
// is logged and the frame goes on.
//
// The frame loop learns which of FixedUpdate, Update, LateUpdate and OnGUI a class
// overrides by calling it: the base versions take the behaviour off that pass. So an
// override must not call Behaviour's own version.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    // Disabling stops the frame callbacks (OnDisable runs) but not the routines.
    void set_enabled(bool value);
    bool isActiveAndEnabled() const;

    // Routines. The first step runs inside the start call. A routine ends on its own,
    // when stopped, when its behaviour is destroyed or its node deactivated, or when a
    // step throws (the error is logged). Starting on a node that is not active in the
    // hierarchy logs an error and returns an empty handle.
    RoutineHandle StartRoutine(Routine routine);
    // A registered routine method by name, taking no parameter, or one parameter that
    // takes the argument (as SceneNode::SendMessage matches). An unknown name, or a failing call, is logged and gives
    // an empty handle.
    RoutineHandle StartRoutine(std::string_view methodName);
    RoutineHandle StartRoutine(std::string_view methodName, const Any& argument);
    // A routine method of this behaviour's class, called directly; the routine takes the
    // name the registry knows the method by (none when it is not registered).
    template <typename T>
    RoutineHandle StartRoutine(Routine (T::*method)());
    // The same with the method's one argument.
    template <typename T, typename A>
    RoutineHandle StartRoutine(Routine (T::*method)(A), std::type_identity_t<A> arg);
    void StopRoutine(const RoutineHandle& handle);
    // Stops every running routine started under `methodName`.
    void StopRoutine(std::string_view methodName);
    // Stops every running routine started under the registered name of `method`.
    template <typename M>
    requires std::is_member_function_pointer_v<M>
    void StopRoutine(M method) {
        const std::string_view name = Reflect::Registry::NameOf(method);
        if (!name.empty()) {
            StopRoutine(name);
        }
    }
    void StopAllRoutines();
    int32_t runningRoutineCount() const { return static_cast<int32_t>(routines_.size()); }

    // Delayed and repeating calls of a registered method of this behaviour that takes no
    // parameter, by name, on scaled game time (ScheduledCalls says when they are made).
    // A name that names no such method logs a warning and schedules nothing. A rate of 0
    // or below makes one call. Destruction cancels them all.
    void Schedule(std::string_view methodName, float delay);
    void ScheduleRepeating(std::string_view methodName, float delay, float rate);
    void CancelScheduled();
    void CancelScheduled(std::string_view methodName);
    bool IsScheduled(std::string_view methodName) const;

    // The registration block (see RegisterCoreTypes).
    static void DescribeType(Reflect::Module& module);

protected:
    Behaviour() { isBehaviour_ = true; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnGUI();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}
    // The inverse-kinematics pass of an animator on this node, once per layer that has one,
    // after the animator's own onAnimatorIK event; enabled behaviours only.
    virtual void OnAnimatorIK(int32_t layerIndex) { (void)layerIndex; }
    // This node's parent changed (sent down the moved subtree).
    virtual void OnTransformParentChanged() {}
    // A direct child was added to or removed from this node.
    virtual void OnTransformChildrenChanged() {}
    // On a node with a RectTransform: its rectangle's size changed (see RectTransform).
    virtual void OnRectTransformDimensionsChange() {}
    // Physics reports, after each fixed step's poses are written back (docs/frame_loop.md),
    // to the behaviours of the colliders' nodes and of their bodies' nodes, disabled ones
    // too. As with the frame passes, the world learns which of these a class overrides by
    // calling them: an override must not call Behaviour's own version.
    virtual void OnCollisionEnter(const Collision& collision);
    virtual void OnCollisionStay(const Collision& collision);
    virtual void OnCollisionExit(const Collision& collision);
    virtual void OnTriggerEnter(Collider& other);
    virtual void OnTriggerStay(Collider& other);
    virtual void OnTriggerExit(Collider& other);
    // A joint on this node broke under `breakForce` (its threshold); the joint is destroyed
    // at the end of the frame.
    virtual void OnJointBreak(float breakForce) { (void)breakForce; }

private:
    friend class Animator;
    friend class SceneRuntime;
    friend class BehaviourSchedule;
    friend class RoutineScheduler;
    friend class ScheduledCalls;
    friend class SceneCloner;
    friend class PhysicsDelivery;
    friend class PhysicsDeliveryAccess;
    friend class PhysicsWorld;   // OnJointBreak
    friend class RectTransform;  // OnRectTransformDimensionsChange

    // Physics reports whose base version ran: not overridden.
    enum Report : uint8_t {
        kCollisionEnter = 1,
        kCollisionStay = 2,
        kCollisionExit = 4,
        kTriggerEnter = 8,
        kTriggerStay = 16,
        kTriggerExit = 32,
    };

    enum Pass : uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kGUI = 8 };

    RoutineHandle StartNamedRoutine(Routine routine, std::string name);
    RoutineHandle StartByName(std::string_view methodName, const Any* argument);
    void ScheduleCall(std::string_view methodName, float delay, float rate);
    template <typename T>
    T& Self();

    std::vector<std::shared_ptr<RoutineState>> routines_;
    int32_t scheduleIndex_ = -1;  // slot in the schedule while active and enabled
    uint64_t scheduleOrder_ = 0;  // when it last became active and enabled
    int32_t scheduledCalls_ = 0;  // entries in the player's ScheduledCalls
    uint8_t absentPasses_ = 0;    // passes whose base version ran: not overridden
    uint8_t absentReports_ = 0;   // physics reports whose base version ran
    bool enabled_ = true;
    bool awake_ = false;
    bool started_ = false;
    bool startPending_ = false;
    bool destroyCalled_ = false;
};

template <typename T>
T& Behaviour::Self() {
    static_assert(std::is_base_of_v<Behaviour, T>, "a routine method of a behaviour class");
    T* self = dynamic_cast<T*>(this);
    if (self == nullptr) {
        throw InvalidCastException("The routine method belongs to another class");
    }
    return *self;
}

template <typename T>
RoutineHandle Behaviour::StartRoutine(Routine (T::*method)()) {
    T& self = Self<T>();
    return StartNamedRoutine((self.*method)(), std::string(Reflect::Registry::NameOf(method)));
}

template <typename T, typename A>
RoutineHandle Behaviour::StartRoutine(Routine (T::*method)(A), std::type_identity_t<A> arg) {
    T& self = Self<T>();
    return StartNamedRoutine((self.*method)(std::forward<A>(arg)), std::string(Reflect::Registry::NameOf(method)));
}

}  // namespace Engine
