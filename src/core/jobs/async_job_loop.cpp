/*
 * Works through the loop either in one blocking pass or from a wrapper routine that pauses when
 * the frame's budget is spent; both paths finish in OnCompleted.
 */
#include "core/jobs/async_job_loop.h"

#include "core/jobs/job_loop_budget.h"
#include "engine/core/log.h"

namespace Corvel::Jobs {

bool AsyncJobLoop::StartJob() {
    if (immediate) {
        // MoveNext must come first, because CheckValue reads what that step yielded.
        while (loop.MoveNext() && CheckValue()) {
        }
        OnCompleted();
        return true;
    }
    // Refused on an inactive or dying context (the engine logs why): not started.
    return static_cast<bool>(context->StartRoutine(C_Async(SharedSelf<AsyncJobLoop>())));
}

bool AsyncJobLoop::CheckValue() {
    if (loop.Current().IsNull()) {
        return true;
    }
    Engine::Log::Error("Loop should work only with NULL");
    return false;
}

// The by-value `self` lives in the coroutine's frame, keeping the job alive while the routine
// runs.
Engine::Routine AsyncJobLoop::C_Async(std::shared_ptr<AsyncJobLoop> self) {
    JobLoopBudget budget(self->targetFPS);
    for (;;) {
        if (!self->loop.MoveNext() || !self->CheckValue()) {
            self->OnCompleted();
            co_return;
        }
        if (budget.StepTaken()) {
            co_yield nullptr;
            budget.Resumed();
        }
    }
}

}  // namespace Corvel::Jobs
