#pragma once

#include <cstdint>
#include <memory>

#include "app/providers/i_app_init_provider.h"
#include "core/jobs/async_job.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace Corvel::Brolt::Providers {

// The platform step: one child node per type of PlatformEnterPoint::initializerTypeList,
// in order, each with its component started and waited for until done.
class PlatformInitProvider : public Engine::Behaviour, public virtual IAppInitProvider {
public:
    class PlatformIniJob : public Jobs::AsyncJob {
    public:
        explicit PlatformIniJob(Engine::Ref<PlatformInitProvider> context) : context(std::move(context)) {}

        Engine::Ref<PlatformInitProvider> context;
        int32_t _totalCount = 0;
        int32_t _currentIndex = 0;

    protected:
        bool StartJob() override;
        float GetActiveProgress() const override;

    private:
        static Engine::Routine C_Run(std::shared_ptr<PlatformIniJob> self);
    };

    std::shared_ptr<Jobs::IAsyncJob> CreateInitJob() override {
        return std::make_shared<PlatformIniJob>(Engine::Ref<PlatformInitProvider>(this));
    }

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt::Providers
