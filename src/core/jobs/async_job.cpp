#include "core/jobs/async_job.h"

#include <cassert>

#include "core/jobs/common_utils.h"

namespace Corvel::Jobs {

#ifndef NDEBUG
AsyncJob::AsyncJob() : owner_(std::this_thread::get_id()) {}
#else
AsyncJob::AsyncJob() = default;
#endif

void AsyncJob::AssertOwningThread() const {
    assert(owner_ == std::this_thread::get_id() && "jobs are main-thread objects");
}

float AsyncJob::progress() const {
    if (done()) {
        return 1.0f;
    }
    return started() ? GetActiveProgress() : 0.0f;
}

bool AsyncJob::Start() {
    AssertOwningThread();
    // A job that completed inside an earlier StartJob whose `completed` handler threw
    // left `started_` unset; it is still done and must not run (and complete) again.
    if (started_ || _done) {
        return false;
    }
    started_ = StartJob();
    return started_;
}

void AsyncJob::OnCompleted() {
    AssertOwningThread();
    if (_done) {
        return;
    }
    // A handler may drop the last outside share of the job while it is being raised.
    const auto keep = weak_from_this().lock();
    _done = true;
    Utils::CommonUtils::SafeInvoke(completed_);
}

}  // namespace Corvel::Jobs
