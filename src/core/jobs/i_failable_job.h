#pragma once

#include <string>

namespace Corvel::Jobs {

// A job that can end failed: it is done, and `failed` tells that its work did not happen,
// with `failureReason` saying why. Beside IAsyncJob, so that jobs which never fail keep
// only that interface; a caller asks for it with a dynamic_cast once the job is done.
class IFailableJob {
public:
    virtual ~IFailableJob() = default;

    virtual bool failed() const = 0;
    // Empty unless failed.
    virtual std::string failureReason() const = 0;
};

}  // namespace Corvel::Jobs
