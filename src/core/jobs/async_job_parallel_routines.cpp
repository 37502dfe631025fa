#include "core/jobs/async_job_parallel_routines.h"

#include <utility>

#include "engine/core/routine_handle.h"

namespace Corvel {

bool AsyncJobParallelRoutines::StartJob() {
    context->StartRoutine(C_Run(SharedSelf<AsyncJobParallelRoutines>(), std::move(routines)));
    return true;
}

Engine::Routine AsyncJobParallelRoutines::C_Run(std::shared_ptr<AsyncJobParallelRoutines> self,
                                                std::vector<Engine::Routine> routines) {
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
