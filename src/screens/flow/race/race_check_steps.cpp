/*
 * Gates what happens around a race: it toggles the loading screen, collects the reward, and starts
 * a follow-up step on track progress or a risen counter. The reward and progress steps poll frame
 * by frame, and since the race or its module may vanish between two frames, their references are
 * tested again after a wait. Both conditional steps hand over to C_RunTarget, which keeps them
 * running until their target is done. RideActionCheckLevel must be enabled before the countdown,
 * because it compares against a count taken at Ride::ridePreStart.
 */
#include "screens/flow/race/race_check_steps.h"

#include <memory>

#include "economy/counters/game_counters.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/yield.h"
#include "engine/reflect/member_flags.h"
#include "engine/reflect/module.h"
#include "race/finish/ride_reward.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "race/ride_player_state_data.h"
#include "screens/race/ride_loading.h"

namespace Corvel::Brolt::Actions {

namespace {

// Starts the step and waits while it runs; it may be destroyed meanwhile.
Engine::Routine C_RunTarget(Engine::Ref<AppAction> target) {
    if (!target) co_return;
    target->StartAction();
    while (target && target->executing()) co_yield nullptr;
}

}  // namespace

void RideActionLoading::OnStartAction() {
    const Ride* ride = Ride::instance();
    RideLoading* loading = ride != nullptr ? ride->sceneNode().GetComponentInChildren<RideLoading>(true) : nullptr;
    // No race at all and a race without a RideLoading below its node end in the same warning.
    if (loading == nullptr) {
        LogStep(Engine::LogType::Warning, "No loading module");
        return;
    }
    // With both flags set `show` wins; with neither, nothing happens.
    if (show) {
        loading->Show();
    } else if (hide) {
        loading->Hide();
    }
}

void RideActionLoading::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideActionLoading>(module, "Corvel.Brolt.Actions.RideActionLoading")
        .Base<AppAction>()
        .Field("show", &RideActionLoading::show)
        .Field("hide", &RideActionLoading::hide);
}

Engine::Routine RideActionWaitForRewards::C_Action() {
    if (Ride::instance() == nullptr) co_return;
    const Engine::Ref<RideReward> reward(Ride::GetModule<RideReward>());
    if (!reward) co_return;
    // A finish already on its way (the other post-race flow's) is waited for, not sent again.
    while (reward && reward->gettingRewards) co_yield nullptr;
    // One request runs to its end before `hasReward` is tested again. With maxAttempts 5 and a
    // reward that arrives on the second request, `attempts` goes 5, 4, and the test at 3 ends the
    // loop with two sent. Zero or less sends none.
    for (int32_t attempts = maxAttempts; attempts > 0 && reward && !reward->hasReward; --attempts) {
        const Engine::RoutineHandle request = reward->GetRewards();
        co_yield request;
    }
    // A module destroyed during the wait counts as no reward and is logged too, unlike the silent
    // exits at the top.
    if (!reward || !reward->hasReward) Engine::Log::Error("Could not take ride reward");
}

void RideActionWaitForRewards::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideActionWaitForRewards>(module, "Corvel.Brolt.Actions.RideActionWaitForRewards")
        .Base<AppActionRoutine>()
        .Field("maxAttempts", &RideActionWaitForRewards::maxAttempts);
}

Engine::Routine RideActionWaitLocalPlayerProgress::C_Action() {
    const Engine::Ref<Ride> ride(Ride::instance());
    while (ride && !ride->isRideStarted()) co_yield nullptr;
    if (!ride) co_return;
    // Held: the race may drop its participants while this waits.
    const std::shared_ptr<IRidePlayer> local = ride->localPlayer();
    if (local == nullptr) co_return;
    // The comparison is strict: with target 0.5, progress 0.49 keeps waiting and 0.5 goes on.
    while (ride && !ride->isRideQuited() && local->stateData().rideProgress < target && !local->stateData().finished)
        co_yield nullptr;
    // The loop also ends on a quit or destroyed race, which must not start the target.
    if (!ride || ride->isRideQuited()) co_return;
    co_yield C_RunTarget(targetAction);
}

void RideActionWaitLocalPlayerProgress::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideActionWaitLocalPlayerProgress>(module,
                                                              "Corvel.Brolt.Actions.RideActionWaitLocalPlayerProgress")
        .Base<AppActionRoutine>()
        .Field("targetAction", &RideActionWaitLocalPlayerProgress::targetAction)
        .Field("target", &RideActionWaitLocalPlayerProgress::target);
}

Engine::Routine RideActionCheckLevel::C_Action() {
    if (!_levelKnown) co_return;
    // With 3 at the countdown, a count of 4 starts the target, while 3 or 2 does not. The stored
    // count stays as it is, so running again before the next countdown compares with 3 again.
    if (_currentLevel >= GameCountersUtils::GetCount(counterInfo.get())) co_return;
    co_yield C_RunTarget(targetAction);
}

void RideActionCheckLevel::OnEnable() { Ride::ridePreStart.Add(this, &RideActionCheckLevel::OnRidePreStart); }

void RideActionCheckLevel::OnDisable() {
    Ride::ridePreStart.Remove(this, &RideActionCheckLevel::OnRidePreStart);
    AppActionRoutine::OnDisable();
}

void RideActionCheckLevel::OnRidePreStart() {
    _currentLevel = GameCountersUtils::GetCount(counterInfo.get());
    // Zero is a valid count, so this flag, not the number, tells that a countdown was seen.
    _levelKnown = true;
}

void RideActionCheckLevel::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideActionCheckLevel>(module, "Corvel.Brolt.Actions.RideActionCheckLevel")
        .Base<AppActionRoutine>()
        .Field("targetAction", &RideActionCheckLevel::targetAction)
        .Field("counterInfo", &RideActionCheckLevel::counterInfo)
        .Field("_currentLevel", &RideActionCheckLevel::_currentLevel, Engine::Reflect::Private)
        .Field("_levelKnown", &RideActionCheckLevel::_levelKnown, Engine::Reflect::Private);
}

}  // namespace Corvel::Brolt::Actions
