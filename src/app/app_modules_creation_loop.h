#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/db/app/app_module_info.h"
#include "core/jobs/async_job.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"

namespace Corvel::Brolt::Detail {

class AppModulesCreationHost;

// The creation loop both package jobs share: a package's modules in order, one module job
// at a time, time-sliced in the asynchronous mode. How it works: StartJob adds a small
// host behaviour to the root (routines need one) and starts the loop there; before each
// module the loop yields a frame (a 1 ms real-time wait) once the current slice ran longer
// than 1 / max(minInitFPS, 1) s; a module's job is awaited frame by frame in both modes.
// When the loop ends the host goes and the job completes. Modules that are cheap and
// complete at once make the whole job complete inside Start in the synchronous mode.
class AppModulesCreationLoop : public Jobs::AsyncJob {
public:
    std::vector<Engine::Ref<DB::App::AppModuleInfo>> modules;  // in creation order
    bool logs = false;
    float minInitFPS = 30.0f;
    bool asyncInit = false;
    std::string _rootDefaultName = "AppModules";
    Engine::Ref<Engine::Transform> _root;

    // The share of modules created so far (1 once all are).
    float progress() const override { return _progress; }

    // Real seconds since application start, minus `from`; the same in milliseconds.
    static float ElapsedSeconds(float from);
    static float ElapsedMilliseconds(float from);

    // Every enabled module item of `package` that runs here or has an implementation that
    // does, by ascending priority; ArgumentNullException without a package.
    static std::vector<Engine::Ref<DB::App::AppModuleInfo>> SelectModules(const DB::App::AppPackageInfo* package);

protected:
    bool StartJob() override;
    // Creates one module under `root`: a job to wait for, or none when it exists already.
    virtual std::shared_ptr<Jobs::IAsyncJob> CreateModule(const Engine::Ref<DB::App::AppModuleInfo>& module,
                                                          Engine::Transform& root) = 0;

private:
    static Engine::Routine C_Create(std::shared_ptr<AppModulesCreationLoop> self, bool async);

    Engine::Ref<AppModulesCreationHost> _host;
    float _progress = 0.0f;
};

}  // namespace Corvel::Brolt::Detail
