/*
 * Runs the application's start-up as one coroutine that takes the configured steps in order,
 * turning each into a job and waiting for it frame by frame. Progress, the started flag and the
 * failure are static, so other code can read them without the component and after its node is
 * gone. A failed step records its reason through Fail and ends the coroutine, leaving the node in
 * place. Success sets the progress to 1 and then destroys the node.
 */
#include "app/app_enter_point.h"

#include <cmath>
#include <exception>
#include <memory>
#include <utility>

#include "app/app_init_steps.h"
#include "app/providers/i_app_init_provider.h"
#include "core/jobs/i_async_job.h"
#include "core/jobs/i_failable_job.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "utility/scene/scene_node_utils.h"

namespace Corvel::Brolt {

// The referenced object is tried first, and its components only if it is a scene node. An empty or
// destroyed reference gives null, which C_Init treats as a failed step.
IAppInitProvider* AppEnterPoint::ProviderOf(const InitializationStep& step) {
    Engine::Object* target = step.initializer.get();
    if (target == nullptr) return nullptr;
    if (auto* provider = dynamic_cast<IAppInitProvider*>(target)) return provider;
    if (auto* node = dynamic_cast<Engine::SceneNode*>(target)) return node->GetComponent<IAppInitProvider>();
    return nullptr;
}

void AppEnterPoint::Start() {
    initStarted_ = true;
    AppInitSteps::AddTimeStep("Enter point start");
    // Must come before the routine starts: a step may load a scene, and losing this node would
    // take the running start-up with it.
    Engine::Object::DontDestroyOnLoad(Engine::Ref<Engine::Object>(this));
    StartRoutine(C_Init());
}

// Records the failure but does not stop the routine, so each caller must co_return right after it.
// currentStep_ keeps the index of the step that failed.
void AppEnterPoint::Fail(std::string step, std::string reason) {
    Engine::Log::Error(step.empty() ? Engine::Format("Start-up failed: {0}", reason)
                                    : Engine::Format("Start-up step \"{0}\" failed: {1}", step, reason),
                       Engine::Ref<Engine::Object>(this));
    // The strings are moved only here, after the log call above has read them.
    initFailure_ = Failure{std::move(step), std::move(reason)};
}

Engine::Routine AppEnterPoint::C_Init() {
    initProgress_ = 0.0f;
    AppInitSteps::AddTimeStep("Show GUI");
    if (Engine::SceneNode* screen = loadingScreen.get()) Utils::SceneNodeUtils::ChangeActive(*screen, true);
    // Gives the loading screen a frame to appear before the first step's work can hold up the main
    // thread.
    co_yield nullptr;

    float totalWeight = 0.0f;
    for (const InitializationStep& step : _steps) totalWeight += step.weight;
    float currentWeight = 0.0f;
    // Weights that do not sum to a positive value would turn the progress into NaN or
    // make it run backwards.
    if (!_steps.empty() && !(totalWeight > 0.0f && std::isfinite(totalWeight))) {
        // A NaN sum also lands here, since it fails the greater-than test. An empty list does not:
        // nothing is divided by its sum, and start-up goes straight to progress 1.
        Fail("", Engine::Format("the steps' weights sum to {0}, not to a positive value", totalWeight));
        co_return;
    }

    // By index, with the step copied: a step's work may change the list.
    for (size_t i = 0; i < _steps.size(); ++i) {
        const InitializationStep step = _steps[i];
        currentStep_ = static_cast<int32_t>(i);
        AppInitSteps::AddTimeStep(Engine::Format("Start {0}", step.name));

        IAppInitProvider* provider = ProviderOf(step);
        if (provider == nullptr) {
            Fail(step.name, "its initializer is not a start-up provider");
            co_return;
        }
        std::shared_ptr<Jobs::IAsyncJob> job;
        std::string error;
        // A false result from Start is a refusal only if the job is neither started nor done, so a
        // provider may hand over a job that is already running or finished. Exceptions are turned
        // into an error text and take the same path as the other failures.
        try {
            job = provider->CreateInitJob();
            if (job == nullptr) {
                error = "its provider made no job";
            } else if (!job->Start() && !job->started() && !job->done()) {
                error = "its job refused to start";
            }
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (!error.empty()) {
            Fail(step.name, std::move(error));
            co_return;
        }

        while (!job->done()) {
            // Finished weights plus the running job's share: with weights 1 and 3 and the second
            // job half done, (1 + 0.5 * 3) / 4 = 0.625. A job that is done as soon as it starts
            // skips this loop and costs no frame.
            initProgress_ = (currentWeight + job->progress() * step.weight) / totalWeight;
            co_yield nullptr;
        }
        // Asked only once the job is done, because a failed job ends as done too. A job without
        // the failable interface counts as a success.
        if (auto* failable = dynamic_cast<Jobs::IFailableJob*>(job.get()); failable != nullptr && failable->failed()) {
            Fail(step.name, failable->failureReason());
            co_return;
        }
        currentWeight += step.weight;
        AppInitSteps::AddTimeStep(Engine::Format("Finish {0}", step.name));
    }
    currentStep_ = static_cast<int32_t>(_steps.size());

    // Set outright because App::isAppInited tests for at least 1: a sum of fractions may round to
    // just below it, and an empty list computes no progress. The two yields leave the node alive
    // for two more frames.
    initProgress_ = 1.0f;
    co_yield nullptr;
    co_yield nullptr;
    // This destroys the whole node, including this component, so what follows uses static state
    // only.
    Engine::Object::Destroy(Engine::Ref<Engine::Object>(&sceneNode()));
    AppInitSteps::AddTimeStep("Enter point finish");
}

// currentStep_ belongs to each component and is not touched; only the state shared between runs
// goes back to its start.
void AppEnterPoint::Reset() {
    initProgress_ = 0.0f;
    initStarted_ = false;
    initFailure_.reset();
}

void AppEnterPoint::InitializationStep::DescribeType(Engine::Reflect::Module& module) {
    module.Struct<InitializationStep>("Corvel.Brolt.AppEnterPoint+InitializationStep")
        .Field("name", &InitializationStep::name)
        .Field("weight", &InitializationStep::weight)
        .Field("initializer", &InitializationStep::initializer);
}

void AppEnterPoint::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppEnterPoint>(module, "Corvel.Brolt.AppEnterPoint")
        .Base<Engine::Behaviour>()
        .Field("loadingScreen", &AppEnterPoint::loadingScreen)
        .Field("_steps", &AppEnterPoint::_steps, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Property("initProgress", &AppEnterPoint::initProgress)
        .Property("initStarted", &AppEnterPoint::initStarted);
}

}  // namespace Corvel::Brolt
