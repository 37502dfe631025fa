#pragma once

#include <memory>
#include <string>

#include "app/db/db_item.h"
#include "app/providers/i_app_init_provider.h"
#include "app/scenes/scene_info.h"
#include "core/jobs/async_job.h"
#include "core/jobs/i_failable_job.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace Corvel::Brolt::Providers {

// The first-scene step: loads the scene its item names through the scene loader and
// completes on the first frame whose loader progress reads 1. A load the loader ends
// below 1 (failed, or refused with no other load running) ends the step failed.
class SceneLoaderInitProvider : public Engine::Behaviour, public virtual IAppInitProvider {
public:
    class SceneInitJob : public Jobs::AsyncJob, public virtual Jobs::IFailableJob {
    public:
        SceneInitJob(Engine::Ref<SceneLoaderInitProvider> context, Engine::Ref<SceneInfo> sceneInfo)
            : context(std::move(context)), sceneInfo(std::move(sceneInfo)) {}

        Engine::Ref<SceneLoaderInitProvider> context;
        Engine::Ref<SceneInfo> sceneInfo;
        float _progress = 0.0f;

        bool failed() const override { return !_failureReason.empty(); }
        std::string failureReason() const override { return _failureReason; }

    protected:
        bool StartJob() override;
        float GetActiveProgress() const override { return _progress; }

    private:
        static Engine::Routine C_Run(std::shared_ptr<SceneInitJob> self);

        std::string _failureReason;
    };

    DB::DBItemReference _sceneReference;

    // InvalidOperationException when the reference names no scene item.
    std::shared_ptr<Jobs::IAsyncJob> CreateInitJob() override;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt::Providers
