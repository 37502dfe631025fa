#pragma once

#include <memory>
#include <thread>

#include "core/jobs/i_async_job.h"
#include "engine/lang/errors.h"
#include "engine/lang/event.h"

namespace Corvel::Jobs {

// The base of jobs that end by calling OnCompleted. Not started -> (Start, StartJob true)
// -> started -> (OnCompleted) -> done; there is no reset and no cancel. A StartJob that
// answers false leaves the job unstarted, so it may be started again later.
//
// When the work ends inside StartJob (an action that calls back at once), `completed` is
// raised before Start returns, while `started` still reads false and `done` reads true.
//
// Jobs are shared (std::shared_ptr): the routines and callbacks a job hands out keep it
// alive until they are done with it.
//
// A job completes once: after `completed` has been raised (even when a handler threw
// out of it, as far as Start), Start refuses and the job stays done.
//
// Jobs are main-thread objects: Start, OnCompleted and the events run on the thread that
// made the job, never on a worker. A callback from another thread (an HTTP or socket
// client's) must be handed over to the main thread first; debug builds assert it.
class AsyncJob : public virtual IAsyncJob, public std::enable_shared_from_this<AsyncJob> {
public:
    Engine::Event<>& completed() override { return completed_; }
    bool started() const override { return started_; }
    bool done() const override { return _done; }
    // 1 when done, else GetActiveProgress() while started, else 0.
    float progress() const override;
    bool Start() override;

protected:
    AsyncJob();

    // Begins the work; true when it has begun.
    virtual bool StartJob() = 0;
    virtual float GetActiveProgress() const { return 0.0f; }

    // Marks the job done, then raises `completed`, so handlers see `done` true. A job
    // completes once: a second report of the same run is ignored.
    void OnCompleted();

    // The owning pointer of a job held by a shared_ptr, for the routines and callbacks
    // that must keep it alive; InvalidOperationException for a job that is not.
    template <typename J>
    std::shared_ptr<J> SharedSelf() {
        auto self = weak_from_this().lock();
        if (self == nullptr) {
            throw Engine::InvalidOperationException("A job that runs across frames must be held by a shared_ptr");
        }
        return std::static_pointer_cast<J>(self);
    }

private:
    void AssertOwningThread() const;

    Engine::Event<> completed_;
#ifndef NDEBUG
    std::thread::id owner_;
#endif
    bool _done = false;
    bool started_ = false;
};

}  // namespace Corvel::Jobs

namespace Corvel {

// A job that produces a value.
template <typename T>
class AsyncJob : public Jobs::AsyncJob, public virtual IAsyncJob<T> {
public:
    T result() const override = 0;

protected:
    AsyncJob() = default;
};

}  // namespace Corvel
