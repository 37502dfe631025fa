#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace Corvel::Brolt {

class IAppInitProvider;

// Where the application's own logic begins: the first scene holds one. When it first runs
// it shows the loading screen and runs the weighted start-up steps one after the other,
// publishing one combined progress (`initProgress`, 0 to 1), then destroys its own node
// two frames after the last step. Its node survives scene loads meanwhile, so the step that
// loads the first scene does not end it.
//
// A step whose job ends failed (Jobs::IFailableJob), whose initializer is no start-up
// provider, or whose provider throws, fails start-up: the error is logged with the step's
// name, no later step runs, `initProgress` stays below 1 and `initFailure` tells why.
class AppEnterPoint : public Engine::Behaviour {
public:
    struct InitializationStep {
        std::string name = "Step";
        // The step's share of the combined progress; a list's weights sum to a positive value.
        float weight = 1.0f;
        // The provider (IAppInitProvider): the component itself, or the first provider
        // component on the node it names.
        Engine::Ref<Engine::Object> initializer;

        static void DescribeType(Engine::Reflect::Module& module);
    };

    // Why start-up stopped: the failed step's name (empty when the list itself was at
    // fault) and the reason.
    struct Failure {
        std::string step;
        std::string reason;
    };

    Engine::Ref<Engine::SceneNode> loadingScreen;
    std::vector<InitializationStep> _steps;

    // 0 until the first step runs, 1 once all are done (and it stays 1).
    static float initProgress() { return initProgress_; }
    static bool initStarted() { return initStarted_; }
    static const std::optional<Failure>& initFailure() { return initFailure_; }
    // The index in `_steps` of the step running now; -1 before the first, the step count
    // after the last.
    int32_t currentStep() const { return currentStep_; }

    // The provider a step names, or null.
    static IAppInitProvider* ProviderOf(const InitializationStep& step);

    // Forgets the start-up state (tests; a new player context).
    static void Reset();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Start() override;

private:
    Engine::Routine C_Init();
    void Fail(std::string step, std::string reason);

    int32_t currentStep_ = -1;

    static inline float initProgress_ = 0.0f;
    static inline bool initStarted_ = false;
    static inline std::optional<Failure> initFailure_;
};

}  // namespace Corvel::Brolt
