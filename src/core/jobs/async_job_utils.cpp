/*
 * Starts jobs, wraps them in waits and adapts plain actions to CallbackJob, passing an empty Any
 * where an action has no value to give.
 */
#include "core/jobs/async_job_utils.h"

namespace Corvel::Jobs {

std::shared_ptr<Engine::WaitInstruction> AsyncJobUtils::AsYieldInstruction(const std::shared_ptr<IAsyncJob>& job,
                                                                           bool start) {
    RequireJob(job.get());
    if (start && !job->Start() && !job->started()) {
        return nullptr;
    }
    return std::make_shared<JobWait>(job);
}

bool AsyncJobUtils::Start(const std::shared_ptr<IAsyncJob>& job, const Engine::Action<>& cb) {
    RequireJob(job.get());
    // Added before Start, because a job may complete inside it and `cb` would then miss the event.
    job->completed().Add(cb);
    return job->Start();
}

std::shared_ptr<IAsyncJob> AsyncJobUtils::JobFromAction(std::function<void(std::function<void()>)> action) {
    return std::make_shared<CallbackJob<Engine::Any>>(
        [action = std::move(action)](const std::function<void(Engine::Any)>& done) {
            if (!action) throw Engine::NullReferenceException();
            // Copies `done`: the action may call back after the referenced parameter is gone.
            action([done] { done(Engine::Any()); });
        });
}

std::shared_ptr<IAsyncJob> AsyncJobUtils::JobFromAction(std::function<void()> action) {
    return std::make_shared<CallbackJob<Engine::Any>>(
        [action = std::move(action)](const std::function<void(Engine::Any)>& done) {
            Utils::CommonUtils::SafeInvoke(action);
            // An exception from `action` skips this, so the job stays unstarted and not done.
            done(Engine::Any());
        });
}

}  // namespace Corvel::Jobs
