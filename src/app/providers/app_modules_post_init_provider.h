/*
 * Pairs a scene behaviour with the job it hands out: CreateInitJob gives the job a handle to the
 * behaviour, and the job runs its routine there. The counters feed the progress, and the failure
 * text doubles as the failure flag.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/providers/i_app_init_provider.h"
#include "core/jobs/async_job.h"
#include "core/jobs/i_failable_job.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace Corvel::Brolt::Providers {

// The post-initialiser step: PostInitialize on every post-initialiser module under the
// module root, in hierarchy order, one per frame. It fails without a module root.
class AppModulesPostInitProvider : public Engine::Behaviour, public virtual IAppInitProvider {
public:
    class PostInitJob : public Jobs::AsyncJob, public virtual Jobs::IFailableJob {
    public:
        explicit PostInitJob(Engine::Ref<AppModulesPostInitProvider> context) : context(std::move(context)) {}

        Engine::Ref<AppModulesPostInitProvider> context;
        // Set once C_Run has gathered the modules; _currentIndex then climbs from 0 up to it.
        int32_t _totalCount = 0;
        int32_t _currentIndex = 0;

        // Derived from the text, so the flag and the reason cannot disagree.
        bool failed() const override { return !_failureReason.empty(); }
        std::string failureReason() const override { return _failureReason; }

    protected:
        bool StartJob() override;
        float GetActiveProgress() const override;

    private:
        // Static and given a shared pointer by value, so the routine's frame keeps the job alive
        // until it ends.
        static Engine::Routine C_Run(std::shared_ptr<PostInitJob> self);

        std::string _failureReason;
    };

    std::shared_ptr<Jobs::IAsyncJob> CreateInitJob() override {
        return std::make_shared<PostInitJob>(Engine::Ref<AppModulesPostInitProvider>(this));
    }

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt::Providers
