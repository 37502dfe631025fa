#include "core/jobs/async_job_routine.h"

#include <utility>

#include "engine/core/routine_handle.h"

namespace Corvel {

bool AsyncJobRoutine::StartJob() {
    // Refused on an inactive or dying context (the engine logs why): the job stays
    // unstarted and keeps its routine, which the wrapper only takes in its first step.
    return static_cast<bool>(context->StartRoutine(C_Run(SharedSelf<AsyncJobRoutine>())));
}

Engine::Routine AsyncJobRoutine::C_Run(std::shared_ptr<AsyncJobRoutine> self) {
    Engine::RoutineHandle handle = self->context->StartRoutine(std::move(self->routine));
    co_yield handle;
    self->_done = true;
}

}  // namespace Corvel
