#pragma once

#include <vector>

#include "economy/rewards/reward_data.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"
#include "forms/binding/gui_view_data_source.h"
#include "race/finish/ride_reward.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The finish screen's reward panel: the race's reward module, taken when shown, and what it
// holds. While enabled it redraws when the module has read the finish reply.
class GUIViewRideReward : public Forms::Binding::GUIViewDataSource {
public:
    Engine::Ref<RideReward> module;

    // Shown, and the race has a reward module.
    bool sourceEnabled() const override { return GUIViewDataSource::sourceEnabled() && static_cast<bool>(module); }
    bool hasReward() const { return module && module->hasReward; }
    bool loading() const { return module && module->gettingRewards; }
    Engine::Ref<GameCaseInfo> rewardGameCaseInfo() const;
    bool hasCase() const { return static_cast<bool>(rewardGameCaseInfo()); }
    // The case slots' answer; true without the cases module, as nothing is known to be full.
    bool hasEmptyCaseSlots() const;
    std::vector<RideRewardScore> scores() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnShow() override;
    void OnHide() override;

private:
    Engine::Event<>::Handler onRewards_;
};

}  // namespace Corvel::Brolt
