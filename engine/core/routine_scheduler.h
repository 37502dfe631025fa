#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/routine_state.h"

namespace Engine {

class FrameTime;
class Logger;

// Runs the routines of one player. Waiting routines sit in one of three lists: the frame
// list (next frame, seconds, real seconds, wait instructions), resumed in the frame's
// routine pass; the end-of-frame list; the fixed-step list, resumed after each fixed step.
// A wait that begins in a frame is first checked in the next frame's pass, so `nothing`
// always costs exactly one frame. Routines waiting on another routine are resumed the
// moment it finishes; when it is stopped or fails they are resumed in the next pass.
class RoutineScheduler {
public:
    RoutineScheduler(const FrameTime& time, Logger& log) : time_(time), log_(log) {}

    // Runs the first step of a new routine and queues it by what it yields.
    void Start(const std::shared_ptr<RoutineState>& state);
    // Ends a routine; safe from inside its own step (the stack is dropped once the step returns).
    void Stop(const std::shared_ptr<RoutineState>& state);

    void ResumeFrameWaits();
    void ResumeEndOfFrameWaits();
    void ResumeFixedStepWaits();

    size_t waitingCount() const { return frame_.size() + endOfFrame_.size() + fixed_.size(); }

private:
    using Entry = std::pair<std::shared_ptr<RoutineState>, uint32_t>;

    // Takes its own share, so that a caller done with the entry can hand it over and a
    // requeued routine moves it on instead of copying it.
    void Step(std::shared_ptr<RoutineState> state);
    bool Ready(RoutineState& state);
    void Queue(std::vector<Entry>& list, std::shared_ptr<RoutineState> state, RoutineState::Wait wait);
    void Finish(const std::shared_ptr<RoutineState>& state, RoutineState::Status status);
    void Resume(std::vector<Entry>& list, bool checkReady);

    const FrameTime& time_;
    Logger& log_;
    std::vector<Entry> frame_;
    std::vector<Entry> endOfFrame_;
    std::vector<Entry> fixed_;
    std::vector<Entry> spare_;  // a buffer kept between passes
};

}  // namespace Engine
