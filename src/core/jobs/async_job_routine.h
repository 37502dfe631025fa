#pragma once

#include <memory>

#include "core/jobs/async_job.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace Corvel {

// A job over one routine, run on `context`. It is done once the routine has ended and
// reports only through `done` (its `completed` is never raised); wait on it by polling.
// If `context` is destroyed or deactivated first, the job stays started and never done.
class AsyncJobRoutine : public Jobs::AsyncJob {
public:
    AsyncJobRoutine(Engine::Ref<Engine::Behaviour> context, Engine::Routine routine)
        : context(std::move(context)), routine(std::move(routine)) {}

    bool done() const override { return _done; }

    Engine::Ref<Engine::Behaviour> context;
    // Moved into the running routine by Start.
    Engine::Routine routine;

protected:
    bool StartJob() override;

private:
    static Engine::Routine C_Run(std::shared_ptr<AsyncJobRoutine> self, Engine::Routine routine);

    bool _done = false;
};

}  // namespace Corvel
