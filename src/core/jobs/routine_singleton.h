#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/core/wait_instruction.h"
#include "engine/lang/delegate.h"
#include "engine/lang/event.h"

namespace Corvel::Utils {

// One restartable routine per owner, with child routines that stop with it and an event
// on every change. As a wait instruction (held by shared_ptr) it keeps a routine waiting
// while its own routine is in process.
//
// Idle -> Start -> Running -> (the routine ends: cleared, callback, stateChanged) -> Idle.
// Stop while running raises stateChanged and skips the callback; Restart stops silently
// and starts again, so it raises one stateChanged, from the new start. A Start while
// running is ignored.
class RoutineSingleton : public Engine::WaitInstruction {
public:
    RoutineSingleton() = default;
    // Stops what is still running without raising stateChanged: its routines refer to
    // this object.
    ~RoutineSingleton() override;
    RoutineSingleton(const RoutineSingleton&) = delete;
    RoutineSingleton& operator=(const RoutineSingleton&) = delete;

    Engine::Event<> stateChanged;

    bool inProcess() const { return _inProcess; }
    bool keepWaiting() override { return _inProcess; }

    // Starts `routine` on `context` unless one is in process; `callback` runs when the
    // routine ends by itself. False when nothing started: one is in process already, or
    // the behaviour refused the routine (inactive or being destroyed; the engine logs
    // why); the singleton is then left as it was and raises nothing.
    bool Start(Engine::Behaviour& context, Engine::Routine routine, Engine::Delegate<void()> callback = {});
    void Stop() { StopCore(true); }
    // Stops silently, then Start; false as Start.
    bool Restart(Engine::Behaviour& context, Engine::Routine routine);
    // A further routine on the same behaviour, stopped with the main one (but left
    // running when the main one ends by itself). An empty handle, and the warning
    // "Parent coroutine not in process", when nothing is running.
    Engine::RoutineHandle StartChild(Engine::Routine routine);

private:
    Engine::Routine C_Start(uint64_t run, Engine::Behaviour* context, Engine::Routine routine,
                            Engine::Delegate<void()> callback);
    void StopCore(bool sendChange);
    void Clear();

    bool _inProcess = false;
    Engine::Ref<Engine::Behaviour> _context;
    Engine::RoutineHandle _internalRoutine;
    Engine::RoutineHandle _routine;
    std::vector<Engine::RoutineHandle> _children;
    // Counts starts and stops, so a wrapper that outlives its run (stopped while its
    // routine's first step ran) recognises that it no longer speaks for the singleton.
    uint64_t run_ = 0;
};

}  // namespace Corvel::Utils
