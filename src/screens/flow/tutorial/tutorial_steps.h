#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "screens/app_action.h"
#include "screens/flow/app_action_routine.h"
#include "screens/flow/composite_steps.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class RideInputModeInfo;
class TutorialActionEntry;
class TutorialActionInfo;

namespace Actions {

// Highlights the elements found for `keys`, in order, and with `waitWhileActive` runs until
// the highlight is cleared.
class AppActionActivateTutorialElement : public AppActionRoutine {
public:
    std::vector<std::string> keys;
    bool hardSearch = false;
    bool closeByAnyTap = false;
    bool blockInput = false;
    bool waitWhileActive = false;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_Action() override;
};

// Clears the highlight at the end of the frame.
class AppActionClearTutorialElement : public AppActionRoutine {
public:
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_Action() override;
};

// Runs the action of the current ride input mode.
class AppActionRideInputTutorial : public AppActionLinkExecuter {
public:
    struct ModeAction {
        Engine::Ref<RideInputModeInfo> inputMode;
        Engine::Ref<AppAction> action;

        static void DescribeType(Engine::Reflect::Module& module);
    };

    std::vector<ModeAction> modeActions;

    Engine::Ref<AppAction> GetActionLink() override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Runs `targetAction` while the hint may still be shown, and counts it once the target has
// ended (unless `dontSave`); the count is on disk at once.
class TutorialAction : public AppActionRoutine {
public:
    Engine::Ref<TutorialActionInfo> actionInfo;
    Engine::Ref<AppAction> targetAction;
    bool dontSave = false;
    // Taken at initialisation (or at the first question, when the module came later); none
    // without the module or for an unknown hint.
    mutable std::shared_ptr<TutorialActionEntry> _actionEntry;

    void Init() override;
    bool hasInvocationsCount() const;
    bool canStart() const override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_Action() override;
};

// Starts the race of the current tutorial level; with `waitForStart` runs until the start
// succeeded or failed for good. With `repeatOnFail` a refused start is tried again after
// 1 s of real time, each wait twice the last (at most 30 s), until 10 starts in a row were
// refused.
class TutorialActionStartNextLevel : public AppActionRoutine {
public:
    static constexpr int32_t kMaxRefusals = 10;
    static constexpr float kFirstRetryDelay = 1.0f;
    static constexpr float kMaxRetryDelay = 30.0f;

    bool waitForStart = false;
    bool repeatOnFail = false;
    bool _wait = false;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_Action() override;

private:
    void StartLevel();
    void OnStarted(bool started);
    Engine::Routine C_Retry(float delay);

    int32_t _refusals = 0;
};

}  // namespace Actions

// Counts a hint as shown, at once on disk.
class AppActionMarkTutorialAsShowed : public AppAction {
public:
    Engine::Ref<TutorialActionInfo> actionInfo;
    std::shared_ptr<TutorialActionEntry> _actionEntry;

    void Init() override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnStartAction() override;
};

// Registers the tutorial's types.
void RegisterTutorialTypes();

}  // namespace Corvel::Brolt
