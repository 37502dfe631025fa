#include "engine/core/behaviour.h"

#include "engine/core/behaviour_schedule.h"
#include "engine/core/log.h"
#include "engine/core/player_context.h"
#include "engine/core/registered_members.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/routine_state.h"
#include "engine/core/scene_node.h"
#include "engine/core/scene_runtime.h"

namespace Engine {

Behaviour::~Behaviour() {
    if (node_ == nullptr) {
        return;  // never attached
    }
    StopAllRoutines();
    if (scheduleIndex_ >= 0) {
        node_->context().schedule().Remove(*this);
    }
}

void Behaviour::set_enabled(bool value) { SceneRuntime::SetEnabled(*this, value); }

bool Behaviour::isActiveAndEnabled() const { return enabled_ && node_->activeInHierarchy(); }

void Behaviour::FixedUpdate() { absentPasses_ |= kFixedUpdate; }
void Behaviour::Update() { absentPasses_ |= kUpdate; }
void Behaviour::LateUpdate() { absentPasses_ |= kLateUpdate; }
void Behaviour::OnGUI() { absentPasses_ |= kGUI; }

RoutineHandle Behaviour::StartRoutine(Routine routine) { return StartNamedRoutine(std::move(routine), {}); }

RoutineHandle Behaviour::StartRoutine(std::string_view methodName) {
    std::optional<Routine> routine = RegisteredMembers::CallRoutineMethod(*this, methodName);
    if (!routine) {
        Log::Error("Routine '" + std::string(methodName) + "' couldn't be started: no registered routine method of " +
                       ToString(),
                   Ref<Object>(this));
        return {};
    }
    return StartNamedRoutine(std::move(*routine), std::string(methodName));
}

std::string Behaviour::RoutineNameOf(const std::type_info& type, const void* member, size_t size) {
    return RegisteredMembers::MethodName(type, member, size);
}

RoutineHandle Behaviour::StartNamedRoutine(Routine routine, std::string name) {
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
    state->ownerIndex = static_cast<int32_t>(routines_.size());
    routines_.push_back(state);
    node_->context().routines().Start(state);
    return RoutineHandle(state);
}

void Behaviour::StopRoutine(const RoutineHandle& handle) {
    const auto& state = handle.state();
    if (state != nullptr && state->owner == this) {
        node_->context().routines().Stop(state);
    }
}

void Behaviour::StopRoutine(std::string_view methodName) {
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

}  // namespace Engine
