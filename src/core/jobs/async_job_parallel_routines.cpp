#include "core/jobs/async_job_parallel_routines.h"

#include <utility>

#include "engine/core/routine_handle.h"

namespace Corvel {

bool AsyncJobParallelRoutines::StartJob() {
    // Refused on an inactive or dying context: unstarted, the routines kept (see C_Run).
    return static_cast<bool>(context->StartRoutine(C_Run(SharedSelf<AsyncJobParallelRoutines>())));
}

Engine::Routine AsyncJobParallelRoutines::C_Run(std::shared_ptr<AsyncJobParallelRoutines> self) {
    // Taken in the first step, which runs only once the context has accepted the wrapper.
    std::vector<Engine::Routine> routines = std::move(self->routines);
    self->routines.clear();
    std::vector<Engine::RoutineHandle> handles;
    handles.reserve(routines.size());
    for (auto& routine : routines) {
        handles.push_back(self->context->StartRoutine(std::move(routine)));
    }
    // Waiting on each in turn ends once the longest has ended.
    for (const auto& handle : handles) {
        co_yield handle;
    }
    self->_done = true;
}

}  // namespace Corvel
