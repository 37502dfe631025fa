#include "core/jobs/routine_singleton.h"

#include <utility>

#include "core/jobs/common_utils.h"
#include "engine/core/log.h"

namespace Corvel::Utils {

RoutineSingleton::~RoutineSingleton() { StopCore(false); }

bool RoutineSingleton::Start(Engine::Behaviour& context, Engine::Routine routine, Engine::Delegate<void()> callback) {
    if (_inProcess) return false;
    _inProcess = true;
    _context = Engine::RefTo(context);
    const uint64_t run = ++run_;
    // The wrapper's first step starts the routine, whose own first step runs inside it.
    Engine::RoutineHandle wrapper =
        context.StartRoutine(C_Start(run, &context, std::move(routine), std::move(callback)));
    if (!wrapper) {
        // Refused (an inactive or dying behaviour; the engine has logged why): nothing
        // ran, so the singleton goes back to idle without a word.
        --run_;
        Clear();
        return false;
    }
    if (run != run_ || !_inProcess) {
        // Stopped, restarted or already ended during those first steps: whoever did so
        // has reported it.
        if (run != run_) context.StopRoutine(wrapper);
        return true;
    }
    _internalRoutine = std::move(wrapper);
    stateChanged.Invoke();
    return true;
}

bool RoutineSingleton::Restart(Engine::Behaviour& context, Engine::Routine routine) {
    StopCore(false);
    return Start(context, std::move(routine));
}

Engine::RoutineHandle RoutineSingleton::StartChild(Engine::Routine routine) {
    Engine::Behaviour* context = _context.get();
    if (!_inProcess || context == nullptr) {
        Engine::Log::Warning("Parent coroutine not in process");
        return {};
    }
    Engine::RoutineHandle child = context->StartRoutine(std::move(routine));
    _children.push_back(child);
    return child;
}

Engine::Routine RoutineSingleton::C_Start(uint64_t run, Engine::Behaviour* context, Engine::Routine routine,
                                          Engine::Delegate<void()> callback) {
    // The wrapper runs on `context`, so the behaviour outlives every step of it.
    Engine::RoutineHandle handle = context->StartRoutine(std::move(routine));
    if (run != run_) {
        // The routine stopped the singleton in its first step, before its handle was known.
        context->StopRoutine(handle);
        co_return;
    }
    _routine = handle;
    co_yield handle;
    if (run != run_) co_return;
    Clear();
    CommonUtils::SafeInvoke(callback);
    stateChanged.Invoke();
}

void RoutineSingleton::StopCore(bool sendChange) {
    const bool wasRunning = _inProcess;
    if (_inProcess) {
        ++run_;
        if (Engine::Behaviour* context = _context.get()) {
            // Copies: a stopped routine may touch this object while it unwinds.
            const Engine::RoutineHandle routine = _routine;
            const std::vector<Engine::RoutineHandle> children = _children;
            const Engine::RoutineHandle wrapper = _internalRoutine;
            if (routine) context->StopRoutine(routine);
            for (const auto& child : children) {
                if (child) context->StopRoutine(child);
            }
            if (wrapper) context->StopRoutine(wrapper);
        }
    }
    Clear();
    if (wasRunning && sendChange) stateChanged.Invoke();
}

void RoutineSingleton::Clear() {
    _inProcess = false;
    _internalRoutine = {};
    _routine = {};
    _context = nullptr;
    _children.clear();
}

}  // namespace Corvel::Utils
