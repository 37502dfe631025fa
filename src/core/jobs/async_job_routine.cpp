#include "core/jobs/async_job_routine.h"

#include <utility>

#include "engine/core/routine_handle.h"

namespace Corvel {

bool AsyncJobRoutine::StartJob() {
    context->StartRoutine(C_Run(SharedSelf<AsyncJobRoutine>(), std::move(routine)));
    return true;
}

Engine::Routine AsyncJobRoutine::C_Run(std::shared_ptr<AsyncJobRoutine> self, Engine::Routine routine) {
    Engine::RoutineHandle handle = self->context->StartRoutine(std::move(routine));
    co_yield handle;
    self->_done = true;
}

}  // namespace Corvel
