/*
 * Shows what the current ride's reward module holds. OnShow takes the module and OnHide drops it,
 * and the getters fall back to empty values without one. While enabled, a static reward event
 * marks the view as changed.
 */
#include "screens/views/economy/gui_view_ride_reward.h"

#include "app/app_modules.h"
#include "economy/cases/game_cases.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "race/ride.h"

namespace Corvel::Brolt {

Engine::Ref<GameCaseInfo> GUIViewRideReward::rewardGameCaseInfo() const {
    return module ? module->gameCaseInfo : Engine::Ref<GameCaseInfo>();
}

bool GUIViewRideReward::hasEmptyCaseSlots() const {
    const GameCases* cases = AppModules::GetInstance<GameCases>();
    return cases == nullptr || cases->hasEmptySlot();
}

std::vector<RideRewardScore> GUIViewRideReward::scores() const {
    // Returned by value, so the caller's list does not follow later changes in the module.
    return module ? module->scores : std::vector<RideRewardScore>();
}

void GUIViewRideReward::OnShow() {
    // The ride is tested first, so GetModule is asked only while one exists.
    module = Engine::Ref<RideReward>(Ride::instance() != nullptr ? Ride::GetModule<RideReward>() : nullptr);
    GUIViewDataSource::OnShow();
}

void GUIViewRideReward::OnHide() {
    // Dropped before the base runs, so sourceEnabled is already false there.
    module = {};
    GUIViewDataSource::OnHide();
}

void GUIViewRideReward::OnEnable() {
    // The handler is stored because OnDisable needs it to remove this lambda, which captures a
    // bare this.
    onRewards_ = RideReward::localPlayerGetRewards.Add([this] {
        // The event can fire while the view is enabled but hidden; nothing is redrawn then, as
        // OnShow takes the module afresh.
        if (showed()) MarkAsChanged();
    });
}

void GUIViewRideReward::OnDisable() { RideReward::localPlayerGetRewards.Remove(onRewards_); }

void GUIViewRideReward::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewRideReward;
    // The parameter hides the member of the same name here; &T::module below still means the
    // field.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewRideReward")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Field("module", &T::module)
        .Property("hasReward", &T::hasReward)
        .Property("loading", &T::loading)
        .Property("rewardGameCaseInfo", &T::rewardGameCaseInfo)
        .Property("hasCase", &T::hasCase)
        .Property("hasEmptyCaseSlots", &T::hasEmptyCaseSlots)
        .Property("scores", &T::scores);
}

}  // namespace Corvel::Brolt
