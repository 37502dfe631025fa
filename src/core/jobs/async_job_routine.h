#pragma once

#include <memory>

#include "core/jobs/async_job.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace Corvel {

// A job over one routine, run on `context`. It is done once the routine has ended and
// reports only through `done` (its `completed` is never raised); wait on it by polling.
// Start answers false, and the job stays unstarted with its routine, when `context`
// refuses routines (inactive or being destroyed). If `context` is destroyed or
// deactivated after the start, the job stays started and never done.
class AsyncJobRoutine : public Jobs::AsyncJob {
public:
    AsyncJobRoutine(Engine::Ref<Engine::Behaviour> context, Engine::Routine routine)
        : context(std::move(context)), routine(std::move(routine)) {}

    bool done() const override { return _done; }

    Engine::Ref<Engine::Behaviour> context;
    // Moved into the running routine by a successful Start.
    Engine::Routine routine;

protected:
    bool StartJob() override;

private:
    static Engine::Routine C_Run(std::shared_ptr<AsyncJobRoutine> self);

    bool _done = false;
};

}  // namespace Corvel
