#pragma once

#include <memory>

#include "core/jobs/async_job.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/lang/any.h"

namespace Corvel::Jobs {

// Works through a routine of small steps, each of which must yield nothing, running as
// many steps per frame as fit in 1/targetFPS seconds of real time (the running average
// step counted against what this frame has spent), and raises `completed` at the end.
// With `immediate` the whole loop runs inside Start.
//
// The first step of every frame always runs; a step that yields anything but nothing logs
// the error "Loop should work only with NULL" and ends the loop, which still completes.
// An exception from a step is not caught: it leaves Start (immediate) or ends the routine,
// and the job stays not done. The loop routine lives on `context`: a context that refuses
// routines (inactive or being destroyed) makes Start answer false, and destroying or
// deactivating it later leaves the job forever running. The loop is consumed.
class AsyncJobLoop : public Corvel::AsyncJob<Engine::Any> {
public:
    AsyncJobLoop(Engine::Ref<Engine::Behaviour> context, Engine::Routine loop, bool immediate)
        : context(std::move(context)), loop(std::move(loop)), immediate(immediate) {}

    Engine::Any result() const override { return Engine::Any(); }

    Engine::Ref<Engine::Behaviour> context;
    Engine::Routine loop;
    bool immediate;
    float targetFPS = 30.0f;

protected:
    bool StartJob() override;

private:
    // True when the step just taken yielded nothing; logs the error otherwise.
    bool CheckValue();
    static Engine::Routine C_Async(std::shared_ptr<AsyncJobLoop> self);
};

}  // namespace Corvel::Jobs
