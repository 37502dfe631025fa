#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "core/jobs/async_job_utils.h"
#include "core/jobs/i_async_job.h"
#include "engine/core/routine.h"
#include "engine/core/wait_instruction.h"

namespace Corvel {

// The game side's job helpers: the standard wait for a job inside a routine, and the
// flattening of nested routines into one.
class AsyncJobUtils {
public:
    AsyncJobUtils() = delete;

    class WhileInstruction : public Jobs::AsyncJobUtils::WhileInstruction {
    public:
        using Jobs::AsyncJobUtils::WhileInstruction::WhileInstruction;
    };

    // As Jobs::AsyncJobUtils::AsYieldInstruction, and a job that refuses to start (and has
    // not started) is reported with the warning "Null" before the answer none.
    static std::shared_ptr<Engine::WaitInstruction> AsYieldInstruction(const std::shared_ptr<Jobs::IAsyncJob>& job,
                                                                       bool start);

    // `routine` with every routine it yields, to any depth, run inline: their waits become
    // this routine's and a nested routine that yields nothing costs no frame.
    static Engine::Routine C_SmartRoutine(Engine::Routine routine);
    // The flattened form of `obj` when it is a routine; otherwise `obj` yielded once.
    static Engine::Routine C_CheckRoutineObject(Engine::Yield obj);
};

}  // namespace Corvel
