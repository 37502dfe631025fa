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

    size_t waitingCount() const { return frame_.waiting() + endOfFrame_.waiting() + fixed_.waiting(); }

private:
    // A waiting routine with what its list's pass reads to tell whether it is ready, copied
    // from the state when it is queued, so that a pass that resumes nothing reads only its list
    // (the states lie apart on the heap). Valid while the entry is live: the copied fields
    // change only when the routine steps again, which takes it out of the list first.
    struct Entry {
        std::shared_ptr<RoutineState> state;
        union {
            double until;                  // Seconds, RealSeconds
            WaitInstruction* instruction;  // Instruction: the state's, which the state keeps alive
        };
        uint32_t token;  // the state's waitToken at queueing: a later wait makes the entry stale
        int32_t yieldFrame;
        RoutineState::Wait wait;
    };

    // One wait list, resumed in place. During its pass, entries [0, kept) are the routines that
    // go on waiting, in order; [kept, taken) are free (resumed or stale) and take what a call
    // out of the pass queues, so that a routine that waits again takes the place it left;
    // [taken, end) are still to be read. Each list keeps its own storage: its capacity settles
    // at its own largest length and a pass allocates only when the list grows past it.
    struct List {
        std::vector<Entry> entries;
        size_t kept = 0;
        size_t taken = 0;
        bool passing = false;
        // Set when a routine with a live entry here ends: entries may be stale, so a pass must
        // ask each routine's state whether it still waits. Cleared at the start of a pass.
        bool stale = false;
        // Inside the question of the entry at `taken`; and whether its routine ended in it,
        // leaving its wait and frames for the pass to drop once the question is over.
        bool asking = false;
        bool heldBack = false;

        size_t waiting() const { return entries.size() - (passing ? taken - kept : 0); }
    };

    // Takes its own share, so that a caller done with the entry can hand it over and a
    // requeued routine moves it on instead of copying it.
    void Step(std::shared_ptr<RoutineState> state);
    // `frame`: the frame count, read once per pass (a frame cannot begin inside another).
    bool Ready(const Entry& entry, int32_t frame);
    void Queue(List& list, std::shared_ptr<RoutineState> state, RoutineState::Wait wait);
    void Finish(const std::shared_ptr<RoutineState>& state, RoutineState::Status status);
    // A wait's question asked as its routine yields it, innermost first: a stop of the routine
    // from inside the question leaves the wait, and the routine's frames that hold it, until
    // the question returns (the pass keeps its own mark, List::asking).
    struct Question;
    // What such a stop left: let go once the question has returned.
    static void DropAfterQuestion(RoutineState& state);
    // The frame list's pass asks each routine whether it is ready; the others resume all.
    template <bool kCheckReady>
    void Resume(List& list);
    // The list a routine with this wait has its live entry in; null for waits kept in no list.
    List* ListOf(RoutineState::Wait wait);

    const FrameTime& time_;
    Logger& log_;
    List frame_;
    List endOfFrame_;
    List fixed_;
    Question* asking_ = nullptr;
};

}  // namespace Engine
