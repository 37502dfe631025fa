#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/delegate.h"

namespace Corvel::Utils {

// Starting and stopping a behaviour's routine methods by name, and ready-made waits and
// timed updates that run on a behaviour. Everything runs on `script`: destroying or
// deactivating it ends the waits without their callbacks. Each first step runs inside
// the start call, so a wait with nothing to wait for calls back before returning.
class BehaviourUtils {
public:
    BehaviourUtils() = delete;

    using Action = Engine::Delegate<void()>;

    // --- By name: only the method's registered name is used ---

    template <typename T>
    static Engine::RoutineHandle StartRoutine(Engine::Behaviour& script, Engine::Routine (T::*routine)()) {
        return script.StartRoutine(routine);
    }
    // With one argument (an array is one argument too).
    template <typename T, typename A>
    static Engine::RoutineHandle StartRoutine(Engine::Behaviour& script, Engine::Routine (T::*routine)(A),
                                              std::type_identity_t<A> arg) {
        return script.StartRoutine(routine, std::forward<A>(arg));
    }
    // Stops every routine started under the method's name. A method the registry does
    // not name stops nothing (its empty name would otherwise match every routine that
    // was started as an object).
    template <typename T, typename M>
    static void StopRoutine(Engine::Behaviour& script, M T::*routine) {
        script.StopRoutine(routine);
    }
    template <typename T>
    static Engine::RoutineHandle RestartRoutine(Engine::Behaviour& script, Engine::Routine (T::*routine)()) {
        StopRoutine(script, routine);
        return StartRoutine(script, routine);
    }
    template <typename T, typename A>
    static Engine::RoutineHandle RestartRoutine(Engine::Behaviour& script, Engine::Routine (T::*routine)(A),
                                                std::type_identity_t<A> arg) {
        StopRoutine(script, routine);
        return StartRoutine(script, routine, std::forward<A>(arg));
    }

    // --- Waits ---

    // One frame `frames` times, then `onEnd`.
    static Engine::RoutineHandle WaitFrames(Engine::Behaviour& script, int32_t frames, Action onEnd);
    // Asks `condition(script)` in each step from the first and waits a frame while it
    // holds; then `onEnd`.
    template <typename T>
    static Engine::RoutineHandle WaitWhile(T& script, Engine::Delegate<bool(T&)> condition, Action onEnd) {
        static_assert(std::is_base_of_v<Engine::Behaviour, T>, "waits run on a behaviour");
        return static_cast<Engine::Behaviour&>(script).StartRoutine(
            C_WaitWhile<T>(&script, std::move(condition), std::move(onEnd)));
    }
    // `time` seconds of scaled game time (none when not positive), then `onEnd`.
    static Engine::RoutineHandle WaitTime(Engine::Behaviour& script, float time, Action onEnd);
    // Frame by frame until the real-time clock reaches now + `time`, then `onEnd`.
    static Engine::RoutineHandle WaitRealTime(Engine::Behaviour& script, float time, Action onEnd);
    static Engine::RoutineHandle WaitForEndOfFrame(Engine::Behaviour& script, Action callback);
    // Until the given routine has ended, then `callback`.
    static Engine::RoutineHandle WaitRoutine(Engine::Behaviour& script, Engine::RoutineHandle routine, Action callback);
    // Ends when every one of the routines has ended.
    static Engine::RoutineHandle ParallelRoutines(Engine::Behaviour& script,
                                                  std::vector<Engine::RoutineHandle> routines);

    // --- Timed updates ---

    // Calls `update` once per frame with the normalised time of `length` seconds on the
    // scaled game clock (or the real-time clock), rising from 0; the frame that passes the
    // end reports 1, and the next reports 1 once more and ends. A length of 0 or less
    // reports 1 at once. `update` must be set.
    static Engine::RoutineHandle StartGameTimeUpdate(Engine::Behaviour& script, float length,
                                                     Engine::Delegate<void(float)> update);
    static Engine::RoutineHandle StartRealTimeUpdate(Engine::Behaviour& script, float length,
                                                     Engine::Delegate<void(float)> update);

    // The routines behind the waits, for code that runs them itself.
    static Engine::Routine C_WaitFrames(int32_t frames, Action onEnd);
    template <typename T>
    static Engine::Routine C_WaitWhile(T* script, Engine::Delegate<bool(T&)> condition, Action onEnd) {
        while (condition(*script)) co_yield nullptr;
        if (onEnd) onEnd();
    }
    static Engine::Routine C_WaitTime(float time, Action onEnd);
    static Engine::Routine C_WaitRealTime(float time, Action onEnd);
    static Engine::Routine C_WaitForEndOfFrame(Action callback);
    static Engine::Routine C_WaitRoutine(Engine::RoutineHandle routine, Action callback);
    static Engine::Routine C_ParallelRoutines(std::vector<Engine::RoutineHandle> routines);
    static Engine::Routine C_StartTimeUpdate(float (*timer)(), float length, Engine::Delegate<void(float)> update);
};

}  // namespace Corvel::Utils
