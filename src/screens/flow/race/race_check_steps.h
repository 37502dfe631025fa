#pragma once

#include "economy/counters/game_counter_info.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "screens/app_action.h"
#include "screens/flow/app_action_routine.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt::Actions {

// Shows (`show`) or else hides (`hide`) the loading screen model under the race controller;
// warns "No loading module" without one.
class RideActionLoading : public AppAction {
public:
    bool show = false;
    bool hide = false;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnStartAction() override;
};

// Sends the race finish again, one request after another, until the race's reward has
// arrived or `maxAttempts` requests were sent; logs "Could not take ride reward" to the
// engine log when none came.
class RideActionWaitForRewards : public AppActionRoutine {
public:
    int32_t maxAttempts = 5;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_Action() override;
};

// Starts `targetAction` once the local racer has covered `target` of the track or has
// finished, and runs while it does; a race left before that starts nothing.
class RideActionWaitLocalPlayerProgress : public AppActionRoutine {
public:
    Engine::Ref<AppAction> targetAction;
    float target = 0.0f;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_Action() override;
};

// Starts `targetAction` when the counter rose since the last countdown this step saw; a
// step that has seen no countdown knows no earlier count and starts nothing.
class RideActionCheckLevel : public AppActionRoutine {
public:
    Engine::Ref<AppAction> targetAction;
    Engine::Ref<GameCounterInfo> counterInfo;
    int32_t _currentLevel = 0;
    bool _levelKnown = false;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_Action() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnRidePreStart();
};

}  // namespace Corvel::Brolt::Actions
