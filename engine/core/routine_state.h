#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/wait_instruction.h"

namespace Engine {

class Behaviour;

// One started routine, shared by its behaviour, the scheduler's wait lists and the
// handles given out. `stack` holds the routine and the routines it yielded, innermost
// last: a yielded routine runs inline, so its waits are the whole stack's waits.
class RoutineState {
public:
    enum class Status { Running, Finished, Stopped, Failed };
    enum class Wait { None, NextFrame, Seconds, RealSeconds, Instruction, Handle, EndOfFrame, FixedStep, Resume };

    // What the frame's routine pass reads for every waiting routine comes first, together.
    Status status = Status::Running;
    Wait wait = Wait::None;
    // Changes with every wait, so an entry left in a wait list by an earlier wait is known stale.
    uint32_t waitToken = 0;
    int32_t yieldFrame = 0;  // the frame the wait began in
    double until = 0.0;      // seconds on the clock the wait uses
    std::shared_ptr<WaitInstruction> instruction;
    bool stepping = false;  // inside MoveNext: a stop must wait until it returns

    std::vector<Routine> stack;
    Behaviour* owner = nullptr;
    std::string name;
    std::shared_ptr<RoutineState> awaited;
    // Routines waiting on this one, with the token of their wait.
    std::vector<std::pair<std::weak_ptr<RoutineState>, uint32_t>> waiters;
    int32_t ownerIndex = -1;
};

}  // namespace Engine
