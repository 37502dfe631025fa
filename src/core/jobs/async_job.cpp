#include "core/jobs/async_job.h"

#include "core/jobs/common_utils.h"

namespace Corvel::Jobs {

float AsyncJob::progress() const {
    if (done()) {
        return 1.0f;
    }
    return started() ? GetActiveProgress() : 0.0f;
}

bool AsyncJob::Start() {
    if (started_) {
        return false;
    }
    _done = false;
    started_ = StartJob();
    return started_;
}

void AsyncJob::OnCompleted() {
    if (_done) {
        return;
    }
    // A handler may drop the last outside share of the job while it is being raised.
    const auto keep = weak_from_this().lock();
    _done = true;
    Utils::CommonUtils::SafeInvoke(completed_);
}

}  // namespace Corvel::Jobs
