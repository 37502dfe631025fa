#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "core/jobs/async_job.h"
#include "core/jobs/common_utils.h"
#include "core/jobs/i_async_job.h"
#include "engine/core/wait_instruction.h"
#include "engine/lang/any.h"
#include "engine/lang/delegate.h"
#include "engine/lang/errors.h"

namespace Corvel::Jobs {

// Starting jobs with a completion callback, waiting for them inside routines, and jobs
// made from plain actions.
class AsyncJobUtils {
    template <typename T>
    class CallbackJob;

public:
    AsyncJobUtils() = delete;

    // Holds a routine while `wait()` answers true, asked afresh on every check.
    class WhileInstruction : public Engine::WaitInstruction {
    public:
        explicit WhileInstruction(std::function<bool()> wait) : wait(std::move(wait)) {}
        bool keepWaiting() override { return wait(); }

        std::function<bool()> wait;
    };

    // The wait AsYieldInstruction answers: it holds a routine until the job has started and
    // is done, and names the job, so that a waiter can ask how it ended (IFailableJob).
    class JobWait final : public Engine::WaitInstruction {
    public:
        explicit JobWait(std::shared_ptr<IAsyncJob> job) : job_(std::move(job)) {}
        bool keepWaiting() override { return !job_->started() || !job_->done(); }
        const std::shared_ptr<IAsyncJob>& job() const { return job_; }

    private:
        std::shared_ptr<IAsyncJob> job_;
    };

    // A wait that holds a routine until the job has started and is done (a JobWait). With `start`,
    // the job is started first; when it refuses and has not started (so it never will by
    // this call), the answer is none, which a routine yields as a one-frame wait. A job that
    // refuses because it is already running is still waited for.
    static std::shared_ptr<Engine::WaitInstruction> AsYieldInstruction(const std::shared_ptr<IAsyncJob>& job,
                                                                       bool start);

    // Adds `cb` to the job's `completed` (also when the job refuses to start), then starts it.
    static bool Start(const std::shared_ptr<IAsyncJob>& job, const Engine::Action<>& cb);

    // As above, calling `cb` (if set) with the job itself.
    template <typename T>
    requires std::is_base_of_v<IAsyncJob, T>
    static bool Start(const std::shared_ptr<T>& job, std::type_identity_t<std::function<void(std::shared_ptr<T>)>> cb) {
        RequireJob(job.get());
        // A weak hold: the handler lives in the job, and a strong one would keep it forever.
        std::weak_ptr<T> weak = job;
        job->completed().Add([weak, cb] {
            if (auto self = weak.lock()) Utils::CommonUtils::SafeInvoke(cb, std::move(self));
        });
        return job->Start();
    }

    // As above, calling `cb` (if set) with the job's result.
    template <typename TJob>
    requires std::is_base_of_v<IAsyncJob, TJob> && requires(const TJob& j) { j.result(); }
    static bool Start(const std::shared_ptr<TJob>& job,
                      std::type_identity_t<std::function<void(decltype(std::declval<const TJob&>().result()))>> cb) {
        RequireJob(job.get());
        std::weak_ptr<TJob> weak = job;
        job->completed().Add([weak, cb] {
            if (!cb) return;
            if (auto self = weak.lock()) Utils::CommonUtils::SafeInvoke(cb, self->result());
        });
        return job->Start();
    }

    // A job whose Start calls `action` with a callback that completes it.
    static std::shared_ptr<IAsyncJob> JobFromAction(std::function<void(std::function<void()>)> action);
    // A job whose Start runs `action` (if set) and completes at once, inside Start.
    static std::shared_ptr<IAsyncJob> JobFromAction(std::function<void()> action);

    // A job whose Start calls `action` with a callback that completes it with a value.
    template <typename T>
    static std::shared_ptr<Corvel::IAsyncJob<T>> JobFromAction(std::function<void(std::function<void(T)>)> action) {
        return std::make_shared<CallbackJob<T>>(std::move(action));
    }
    // A job whose Start calls `action` and completes at once with what it returns.
    template <typename T>
    static std::shared_ptr<Corvel::IAsyncJob<T>> JobFromAction(std::function<T()> action) {
        return std::make_shared<CallbackJob<T>>([action = std::move(action)](const std::function<void(T)>& done) {
            if (!action) throw Engine::NullReferenceException();
            done(action());
        });
    }

private:
    static void RequireJob(const IAsyncJob* job) {
        if (job == nullptr) throw Engine::NullReferenceException();
    }

    // Completes when the callback handed to its action is called; later calls are ignored.
    template <typename T>
    class CallbackJob final : public Corvel::AsyncJob<T> {
    public:
        explicit CallbackJob(std::function<void(std::function<void(T)>)> action) : _action(std::move(action)) {}

        T result() const override { return _result; }

    protected:
        bool StartJob() override {
            if (!_action) throw Engine::NullReferenceException();
            // The callback keeps the job alive: the caller may have let go of it.
            auto self = this->template SharedSelf<CallbackJob>();
            _action([self](T value) { self->Complete(std::move(value)); });
            return true;
        }

    private:
        void Complete(T value) {
            if (this->done()) return;
            _result = std::move(value);
            this->OnCompleted();
        }

        std::function<void(std::function<void(T)>)> _action;
        T _result{};
    };
};

}  // namespace Corvel::Jobs
