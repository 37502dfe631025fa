/*
 * Holds the behaviour's own side of routines, delayed calls and frame passes, and hands the work
 * to the services of its node's player context. The ways to start a routine all end in
 * StartNamedRoutine, and both ways to schedule a call end in ScheduleCall, so the checks sit in
 * one place each. The base callbacks at the top do no work but mark themselves as not overridden,
 * which the schedule reads after calling them.
 */
#include "engine/core/behaviour.h"

#include "engine/core/behaviour_schedule.h"
#include "engine/core/log.h"
#include "engine/core/player_context.h"
#include "engine/core/registered_members.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/routine_state.h"
#include "engine/core/scene_node.h"
#include "engine/core/scene_runtime.h"
#include "engine/core/scheduled_calls.h"
#include "engine/reflect/module.h"

namespace Engine {

Behaviour::~Behaviour() {
    if (node_ == nullptr) {
        return;  // never attached
    }
    // The routine states and the schedule point back at this object, so it has to leave them
    // before its memory goes. The node is still needed here to reach the context.
    StopAllRoutines();
    CancelScheduled();
    if (scheduleIndex_ >= 0) {
        node_->context().schedule().Remove(*this);
    }
}

void Behaviour::set_enabled(bool value) { SceneRuntime::SetEnabled(*this, value); }

bool Behaviour::isActiveAndEnabled() const { return enabled_ && node_->activeInHierarchy(); }

// For a class that overrides Update alone, the first round of passes leaves 1 + 4 + 8 = 13 in the
// mask. The bits stay set when the behaviour is disabled, so on enabling it again JoinPasses
// leaves those passes out from the start.
void Behaviour::FixedUpdate() { absentPasses_ |= kFixedUpdate; }
void Behaviour::Update() { absentPasses_ |= kUpdate; }
void Behaviour::LateUpdate() { absentPasses_ |= kLateUpdate; }
void Behaviour::OnGUI() { absentPasses_ |= kGUI; }
void Behaviour::OnCollisionEnter(const Collision&) { absentReports_ |= kCollisionEnter; }
void Behaviour::OnCollisionStay(const Collision&) { absentReports_ |= kCollisionStay; }
void Behaviour::OnCollisionExit(const Collision&) { absentReports_ |= kCollisionExit; }
void Behaviour::OnTriggerEnter(Collider&) { absentReports_ |= kTriggerEnter; }
void Behaviour::OnTriggerStay(Collider&) { absentReports_ |= kTriggerStay; }
void Behaviour::OnTriggerExit(Collider&) { absentReports_ |= kTriggerExit; }

RoutineHandle Behaviour::StartRoutine(Routine routine) { return StartNamedRoutine(std::move(routine), {}); }

RoutineHandle Behaviour::StartRoutine(std::string_view methodName) { return StartByName(methodName, nullptr); }

RoutineHandle Behaviour::StartRoutine(std::string_view methodName, const Any& argument) {
    return StartByName(methodName, &argument);
}

RoutineHandle Behaviour::StartByName(std::string_view methodName, const Any* argument) {
    std::optional<Routine> routine;
    try {
        // Two failures are told apart: a throw means that the call itself failed, an empty
        // optional that no registered method fits the name and argument.
        routine = RegisteredMembers::CallRoutineMethod(*this, methodName, argument);
    } catch (const std::exception& error) {
        Log::Exception(error, Ref<Object>(this));
        return {};
    }
    if (!routine) {
        Log::Error("Routine '" + std::string(methodName) + "' couldn't be started: " + ToString() +
                       " has no registered routine method of that name taking " + (argument != nullptr ? "one" : "no") +
                       " argument",
                   Ref<Object>(this));
        return {};
    }
    return StartNamedRoutine(std::move(*routine), std::string(methodName));
}

RoutineHandle Behaviour::StartNamedRoutine(Routine routine, std::string name) {
    // A routine that is not open, or a behaviour being destroyed, gives an empty handle without a
    // log entry; an inactive node is reported as an error.
    if (!routine.IsOpen() || SceneRuntime::IsDestroying(*this)) {
        return {};
    }
    if (!node_->activeInHierarchy()) {
        Log::Error(
            "Routine '" + name + "' couldn't be started because the scene node '" + node_->name() + "' is inactive",
            Ref<Object>(this));
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    state->owner = this;
    state->name = std::move(name);
    state->stack.push_back(std::move(routine));
    // Read before the push, so it is the slot the state is about to take: with two routines
    // running, the third gets index 2.
    state->ownerIndex = static_cast<int32_t>(routines_.size());
    // Listed before Start, because the first step runs inside that call and may already stop this
    // behaviour's routines, which are found through this list.
    routines_.push_back(state);
    node_->context().routines().Start(state);
    return RoutineHandle(state);
}

void Behaviour::StopRoutine(const RoutineHandle& handle) {
    const auto& state = handle.state();
    // Ignores an empty handle and one whose routine belongs to another behaviour.
    if (state != nullptr && state->owner == this) {
        node_->context().routines().Stop(state);
    }
}

void Behaviour::StopRoutine(std::string_view methodName) {
    // Walks a copy, so the loop holds when stopping a routine changes routines_. The copied shared
    // pointers also keep each state alive until the loop ends.
    const auto running = routines_;
    for (const auto& state : running) {
        if (state->name == methodName) {
            node_->context().routines().Stop(state);
        }
    }
}

void Behaviour::StopAllRoutines() {
    if (routines_.empty()) {
        return;
    }
    const auto running = routines_;
    for (const auto& state : running) {
        node_->context().routines().Stop(state);
    }
}

void Behaviour::Schedule(std::string_view methodName, float delay) { ScheduleCall(methodName, delay, 0.0f); }

void Behaviour::ScheduleRepeating(std::string_view methodName, float delay, float rate) {
    ScheduleCall(methodName, delay, rate);
}

// The name is checked now, so a wrong one is reported where the call is scheduled and not when it
// falls due. A behaviour being destroyed is turned away without a warning.
void Behaviour::ScheduleCall(std::string_view methodName, float delay, float rate) {
    if (SceneRuntime::IsDestroying(*this)) {
        return;
    }
    if (!RegisteredMembers::HasMessage(*this, methodName)) {
        Log::Warning("Call '" + std::string(methodName) + "' couldn't be scheduled: " + ToString() +
                         " has no registered method of that name taking no argument",
                     Ref<Object>(this));
        return;
    }
    node_->context().scheduledCalls().Add(*this, methodName, delay, rate);
}

void Behaviour::CancelScheduled() {
    // The count of this behaviour's own entries spares a search of the player's shared list when
    // it has none, as on most destructions.
    if (scheduledCalls_ > 0) {
        node_->context().scheduledCalls().Cancel(*this);
    }
}

void Behaviour::CancelScheduled(std::string_view methodName) {
    if (scheduledCalls_ > 0) {
        node_->context().scheduledCalls().Cancel(*this, methodName);
    }
}

bool Behaviour::IsScheduled(std::string_view methodName) const {
    return scheduledCalls_ > 0 && node_->context().scheduledCalls().IsScheduled(*this, methodName);
}

}  // namespace Engine

namespace Engine {

void Behaviour::DescribeType(Reflect::Module& module) {
    // No factory: the constructor is protected, so instances come from derived classes.
    module.Class<Behaviour>("Engine.Behaviour")
        .Base<Component>()
        .NoFactory()
        .Property("enabled", &Behaviour::enabled, &Behaviour::set_enabled)
        .Property("isActiveAndEnabled", &Behaviour::isActiveAndEnabled)
        .Method("StopAllRoutines", &Behaviour::StopAllRoutines);
}

}  // namespace Engine
