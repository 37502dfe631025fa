#pragma once

#include <memory>
#include <string>

#include "app/db/db_item.h"
#include "app/db/load_resource_request.h"
#include "app/providers/i_app_init_provider.h"
#include "core/jobs/async_job.h"
#include "core/jobs/i_failable_job.h"
#include "engine/core/behaviour.h"

namespace Corvel::Brolt::Providers {

// The item database step: loads the loader asset "DBLoader" at once; the registry itself
// fills on its first use. Without a loader asset the step fails.
class DBInitProvider : public Engine::Behaviour, public virtual IAppInitProvider {
public:
    class DBInitJob : public Jobs::AsyncJob, public virtual Jobs::IFailableJob {
    public:
        std::shared_ptr<DB::LoadResourceRequest<DB::DBLoader>> _loadJob;

        bool failed() const override { return !_failureReason.empty(); }
        std::string failureReason() const override { return _failureReason; }

    protected:
        bool StartJob() override;
        float GetActiveProgress() const override { return _loadJob != nullptr ? _loadJob->progress() : 0.0f; }

    private:
        std::string _failureReason;
    };

    std::shared_ptr<Jobs::IAsyncJob> CreateInitJob() override { return std::make_shared<DBInitJob>(); }

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt::Providers
