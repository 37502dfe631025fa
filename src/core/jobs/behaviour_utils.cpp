/*
 * Each starter builds a coroutine, hands it to the script and returns the handle; the coroutines
 * do the waiting by yielding null for a frame, or a wait object or handle for longer. Their
 * parameters are taken by value because a routine can outlive the call that started it.
 */
#include "core/jobs/behaviour_utils.h"

#include "engine/core/time.h"
#include "engine/core/yield.h"

namespace Corvel::Utils {

Engine::RoutineHandle BehaviourUtils::WaitFrames(Engine::Behaviour& script, int32_t frames, Action onEnd) {
    return script.StartRoutine(C_WaitFrames(frames, std::move(onEnd)));
}

Engine::RoutineHandle BehaviourUtils::WaitTime(Engine::Behaviour& script, float time, Action onEnd) {
    return script.StartRoutine(C_WaitTime(time, std::move(onEnd)));
}

Engine::RoutineHandle BehaviourUtils::WaitRealTime(Engine::Behaviour& script, float time, Action onEnd) {
    return script.StartRoutine(C_WaitRealTime(time, std::move(onEnd)));
}

Engine::RoutineHandle BehaviourUtils::WaitForEndOfFrame(Engine::Behaviour& script, Action callback) {
    return script.StartRoutine(C_WaitForEndOfFrame(std::move(callback)));
}

Engine::RoutineHandle BehaviourUtils::WaitRoutine(Engine::Behaviour& script, Engine::RoutineHandle routine,
                                                  Action callback) {
    return script.StartRoutine(C_WaitRoutine(std::move(routine), std::move(callback)));
}

Engine::RoutineHandle BehaviourUtils::ParallelRoutines(Engine::Behaviour& script,
                                                       std::vector<Engine::RoutineHandle> routines) {
    return script.StartRoutine(C_ParallelRoutines(std::move(routines)));
}

Engine::RoutineHandle BehaviourUtils::StartGameTimeUpdate(Engine::Behaviour& script, float length,
                                                          Engine::Delegate<void(float)> update) {
    // The clock goes in as a function pointer, so one coroutine serves both scaled and real time.
    return script.StartRoutine(C_StartTimeUpdate(&Engine::Time::time, length, std::move(update)));
}

Engine::RoutineHandle BehaviourUtils::StartRealTimeUpdate(Engine::Behaviour& script, float length,
                                                          Engine::Delegate<void(float)> update) {
    return script.StartRoutine(C_StartTimeUpdate(&Engine::Time::realtimeSinceStartup, length, std::move(update)));
}

Engine::Routine BehaviourUtils::C_WaitFrames(int32_t frames, Action onEnd) {
    // With 3 frames, the start call runs up to the first yield and `onEnd` follows on the third
    // resumption; zero or a negative count skips the loop.
    for (int32_t i = 0; i < frames; ++i) co_yield nullptr;
    if (onEnd) onEnd();
}

Engine::Routine BehaviourUtils::C_WaitTime(float time, Action onEnd) {
    if (time > 0.0f) co_yield Engine::WaitForSeconds(time);
    if (onEnd) onEnd();
}

Engine::Routine BehaviourUtils::C_WaitRealTime(float time, Action onEnd) {
    // The deadline is fixed once, in the first step, so uneven frames add no drift. From 10.0 with
    // `time` 0.5, checks at 10.4 and 10.6 end the wait at 10.6.
    const float endAt = Engine::Time::realtimeSinceStartup() + time;
    while (Engine::Time::realtimeSinceStartup() < endAt) co_yield nullptr;
    if (onEnd) onEnd();
}

Engine::Routine BehaviourUtils::C_WaitForEndOfFrame(Action callback) {
    co_yield Engine::WaitForEndOfFrame();
    if (callback) callback();
}

Engine::Routine BehaviourUtils::C_WaitRoutine(Engine::RoutineHandle routine, Action callback) {
    co_yield routine;
    if (callback) callback();
}

Engine::Routine BehaviourUtils::C_ParallelRoutines(std::vector<Engine::RoutineHandle> routines) {
    // The routines are already running, so the waits overlap: with lengths of 3, 1 and 2 seconds
    // the whole takes about 3, not 6.
    for (auto& routine : routines) co_yield routine;
}

Engine::Routine BehaviourUtils::C_StartTimeUpdate(float (*timer)(), float length,
                                                  Engine::Delegate<void(float)> update) {
    const float start = timer();
    // A positive length too small to change `start` in float also leaves `end` equal to it, and
    // the loop is skipped.
    const float end = start + length;
    float current = start;
    // Tests the time read on the previous pass. With start 10, length 1 and frames at 10.4, 10.8
    // and 11.2, the updates are about 0, 0.4, 0.8 and a clamped 1, then the final 1 a frame later.
    while (current < end) {
        current = timer();
        const float t = start == end ? 0.0f : (current - start) / (end - start);
        update(t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t));
        co_yield nullptr;
    }
    update(1.0f);
}

}  // namespace Corvel::Utils
