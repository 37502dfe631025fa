#pragma once

#include <memory>
#include <vector>

#include "core/jobs/async_job.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace Corvel {

// A job over several routines run side by side on `context`, all started in one step in
// array order. It is done once every one has ended (with none, inside Start) and reports
// only through `done`; wait on it by polling. On a context that refuses routines
// (inactive or being destroyed) Start answers false and the job keeps its routines.
class AsyncJobParallelRoutines : public Jobs::AsyncJob {
public:
    AsyncJobParallelRoutines(Engine::Ref<Engine::Behaviour> context, std::vector<Engine::Routine> routines)
        : context(std::move(context)), routines(std::move(routines)) {}

    bool done() const override { return _done; }

    Engine::Ref<Engine::Behaviour> context;
    // Moved into the running routines by a successful Start.
    std::vector<Engine::Routine> routines;

protected:
    bool StartJob() override;

private:
    static Engine::Routine C_Run(std::shared_ptr<AsyncJobParallelRoutines> self);

    bool _done = false;
};

}  // namespace Corvel
