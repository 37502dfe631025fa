/*
 * Selects a package's modules and creates them one after another from a single engine routine, so
 * that a long list can be spread over frames. SelectModules is a plain query that runs before the
 * job starts; StartJob then settles the root and the mode, and C_Create does the work, asking the
 * derived class for each module through CreateModule. The routine takes a shared pointer to the
 * job by value, so a caller may drop its own pointer while the loop is still waiting.
 */
#include "app/app_modules_creation_loop.h"

#include <algorithm>
#include <exception>

#include "app/db/app/implementation_info.h"
#include "engine/core/application.h"
#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/yield.h"
#include "engine/lang/errors.h"
#include "engine/lang/format.h"
#include "utility/debugging/print_utils.h"

namespace Corvel::Brolt::Detail {

// Runs the creation loop's routine on the root while the package is being created.
class AppModulesCreationHost final : public Engine::Behaviour {};

namespace {

float RealTime() { return Engine::Time::realtimeSinceStartup(); }

}  // namespace

float AppModulesCreationLoop::ElapsedSeconds(float from) { return RealTime() - from; }
float AppModulesCreationLoop::ElapsedMilliseconds(float from) { return ElapsedSeconds(from) * 1000.0f; }

std::vector<Engine::Ref<DB::App::AppModuleInfo>> AppModulesCreationLoop::SelectModules(
    const DB::App::AppPackageInfo* package) {
    if (package == nullptr) throw Engine::ArgumentNullException("packageInfo");
    std::vector<Engine::Ref<DB::App::AppModuleInfo>> selected;
    for (const Engine::Ref<DB::App::AppModuleInfo>& module : DB::DBList::GetItems<DB::App::AppModuleInfo>()) {
        if (!module || !module->enabled) continue;
        if (!DB::DBItemReferenceUtils::Is(&module->packageInfo, package)) continue;
        // A module qualifies through its own platforms or through an implementation, so one that
        // does not support this platform itself is still selected when a variant does.
        if (DB::App::IAppPlatformableUtils::Supported(*module) ||
            DB::App::ImplementationUtils::HasSupportedImplementation(module.get())) {
            selected.push_back(module);
        }
    }
    // The sort is stable, so modules of equal priority keep their order from the database list:
    // priorities 5, 0, 5 become 0, then the two fives as they were listed.
    std::stable_sort(selected.begin(), selected.end(),
                     [](const auto& a, const auto& b) { return a->priority < b->priority; });
    return selected;
}

bool AppModulesCreationLoop::StartJob() {
    if (!_root) _root = Engine::Ref<Engine::Transform>(&Engine::SceneNode::Create(_rootDefaultName).transform());
    Engine::SceneNode& rootNode = _root->sceneNode();
    AppModulesCreationHost& host = rootNode.AddComponent<AppModulesCreationHost>();
    _host = Engine::Ref<AppModulesCreationHost>(&host);
    // Outside play mode the time budget is never applied, whatever asyncInit says; module jobs are
    // still waited for.
    const bool async = asyncInit && Engine::Application::isPlaying();
    // A root that is not active refuses routines: the job then stays unstarted.
    if (!host.StartRoutine(C_Create(SharedSelf<AppModulesCreationLoop>(), async))) {
        Engine::Object::Destroy(Engine::Ref<Engine::Object>(&host));
        _host = {};
        return false;
    }
    return true;
}

Engine::Routine AppModulesCreationLoop::C_Create(std::shared_ptr<AppModulesCreationLoop> self, bool async) {
    self->_progress = 0.0f;
    // Fixed for the whole run as the divisor of the progress. If the list shrinks meanwhile, the
    // loop stops at its new end; entries beyond the starting count are not created.
    const size_t count = self->modules.size();
    if (self->logs) {
        std::vector<std::string> names;
        for (const auto& module : self->modules) names.push_back(module ? module->name() : std::string());
        Engine::Log::Info(Engine::Format("Initialization ({0}) of app modules ({1}):\n{2}", async ? "async" : "sync",
                                         static_cast<int32_t>(count),
                                         Debugging::PrintUtils::PrintAll(names, "\n")->ToString()));
    }
    const float startTime = RealTime();
    float sliceStart = startTime;
    int32_t loopFrames = 0;
    const int32_t startFrame = Engine::Time::frameCount();
    // The lower bound of 1 keeps zero or negative rates from breaking the division: 30 gives about
    // 33 ms a slice, 0 gives a full second.
    const float budget = 1.0f / std::max(self->minInitFPS, 1.0f);

    for (size_t i = 0; i < count && i < self->modules.size(); ++i) {
        // Checked only between modules, so one slow module can overrun its slice. With a 33 ms
        // budget and modules of 20 ms, the check sees 0, 20 and then 40 ms, and yields before the
        // third.
        if (async && RealTime() - sliceStart > budget) {
            co_yield Engine::Yield::RealSeconds(0.001f);
            sliceStart = RealTime();
            ++loopFrames;
        }
        // Copied: module creation may run code that changes the list.
        const Engine::Ref<DB::App::AppModuleInfo> module = self->modules[i];
        const float initStart = RealTime();
        std::shared_ptr<Jobs::IAsyncJob> job;
        if (module && self->_root) {
            try {
                job = self->CreateModule(module, *self->_root);
                if (job != nullptr) job->Start();
            } catch (const std::exception& e) {
                // One module that cannot be made must not hold back the others.
                Engine::Log::Exception(e);
                // Start may throw after the job was assigned; without this reset the wait below
                // could go on forever for a job that never finishes.
                job = nullptr;
            }
        }
        while (job != nullptr && !job->done()) co_yield nullptr;
        if (self->logs && module) {
            Engine::Log::Info(
                Engine::Format("{0} init time: {1:0.00} ms", module->name(), ElapsedMilliseconds(initStart)));
        }
        self->_progress = std::clamp(static_cast<float>(i + 1) / static_cast<float>(count), 0.0f, 1.0f);
    }

    // Needed for an empty or shortened list, where the loop does not reach 1 by itself.
    self->_progress = 1.0f;
    if (self->logs) {
        // The first frame number counts only the pauses made for the budget; the one in brackets
        // also includes frames spent waiting for module jobs.
        Engine::Log::Info(Engine::Format("AppModules init time {0:0.00} sec with {1}({2}) frames",
                                         ElapsedSeconds(startTime), loopFrames,
                                         Engine::Time::frameCount() - startFrame));
    }
    // The host goes before OnCompleted, so whatever reacts to the completion finds the progress at
    // 1 and no host reference left.
    if (self->_host) Engine::Object::Destroy(Engine::Ref<Engine::Object>(self->_host.get()));
    self->_host = {};
    self->OnCompleted();
}

}  // namespace Corvel::Brolt::Detail
