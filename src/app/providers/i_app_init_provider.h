#pragma once

#include <memory>

#include "core/jobs/i_async_job.h"

namespace Corvel::Brolt {

// A start-up step's provider: a scene behaviour beside the entry point that makes the
// step's job. The entry point calls CreateInitJob once per step and starts the job at
// once; the job may report a failure through Jobs::IFailableJob.
class IAppInitProvider {
public:
    virtual ~IAppInitProvider() = default;

    // A new job that is not started yet.
    virtual std::shared_ptr<Jobs::IAsyncJob> CreateInitJob() = 0;
};

}  // namespace Corvel::Brolt
