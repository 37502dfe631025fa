#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/jobs/async_job.h"
#include "core/jobs/common_utils.h"
#include "core/jobs/i_failable_job.h"
#include "core/jobs/job_loop_budget.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/lang/any.h"
#include "engine/lang/enumerable.h"
#include "engine/lang/generator.h"

namespace Corvel::Brolt {

// Works through a sequence of elements on `context`, as many per frame as fit in the
// budget of Jobs::JobLoopBudget, handing each to `elementHandler` when one is set. It
// reports its end only through `done` (its `completed` is never raised); wait on it with
// the game side's AsyncJobUtils::AsYieldInstruction. With `immediate` every element is
// taken in the routine's first step, which runs inside Start.
//
// An exception from the sequence or the handler ends the routine and the job stays not
// done. A `context` that refuses routines (inactive or being destroyed) makes Start answer
// false; destroying or deactivating it later leaves the job forever running. The sequence
// is consumed.
//
// Stop ends a running loop early: the job is done and failed, so that whoever waits on it
// is released and can tell that the work did not all happen; its routine takes no further
// element and ends at its next step.
template <typename TElement>
class AsyncJobLoop : public Corvel::AsyncJob<Engine::Any>, public Jobs::IFailableJob {
public:
    AsyncJobLoop(Engine::Ref<Engine::Behaviour> context, Engine::Enumerator<TElement> loop, bool immediate)
        : context(std::move(context)), loop(std::move(loop)), immediate(immediate) {}
    // Untyped elements, converted to TElement as they are taken (see ToGeneric).
    AsyncJobLoop(Engine::Ref<Engine::Behaviour> context, Engine::Enumerator<Engine::Any> loop,
                 bool immediate) requires(!std::same_as<TElement, Engine::Any>)
        : AsyncJobLoop(std::move(context), ToGeneric(std::move(loop)), immediate) {}

    // The untyped sequence's values as TElement: a missing value gives an empty object
    // reference, and a value of another type raises InvalidCastException at its step.
    static Engine::Enumerator<TElement> ToGeneric(Engine::Enumerator<Engine::Any> loop) {
        return Engine::Enumerator<TElement>(Convert(std::move(loop)));
    }

    bool done() const override { return _done; }
    Engine::Any result() const override { return Engine::Any(); }
    bool failed() const override { return !_failureReason.empty(); }
    std::string failureReason() const override { return _failureReason; }

    // Ends a started loop that is not done yet, failed with `reason` (not empty); does
    // nothing otherwise. The elements not yet taken are never taken.
    void Stop(std::string reason) {
        if (!started() || _done) return;
        _failureReason = reason.empty() ? std::string("Stopped") : std::move(reason);
        _done = true;
    }

    Engine::Ref<Engine::Behaviour> context;
    Engine::Enumerator<TElement> loop;
    bool immediate;
    std::function<void(const TElement&)> elementHandler;
    float targetFPS = 30.0f;

protected:
    bool StartJob() override {
        // Refused on an inactive or dying context (the engine logs why): not started.
        return static_cast<bool>(context->StartRoutine(C_Async(this->template SharedSelf<AsyncJobLoop>())));
    }

private:
    static Engine::Generator<TElement> Convert(Engine::Enumerator<Engine::Any> loop) {
        while (loop.MoveNext()) {
            co_yield loop.Current().template As<TElement>();
        }
    }

    void Handle() { Utils::CommonUtils::SafeInvoke(elementHandler, loop.Current()); }

    static Engine::Routine C_Async(std::shared_ptr<AsyncJobLoop> self) {
        if (self->immediate) {
            while (self->loop.MoveNext()) {
                self->Handle();
            }
            self->_done = true;
            co_return;
        }
        Jobs::JobLoopBudget budget(self->targetFPS);
        for (;;) {
            if (!self->loop.MoveNext()) {
                self->_done = true;
                co_return;
            }
            self->Handle();
            if (budget.StepTaken()) {
                co_yield 0;
                if (self->_done) co_return;  // stopped meanwhile
                budget.Resumed();
            }
        }
    }

    bool _done = false;
    std::string _failureReason;
};

}  // namespace Corvel::Brolt
