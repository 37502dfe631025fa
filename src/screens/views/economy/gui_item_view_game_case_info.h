#pragma once

#include <memory>
#include <vector>

#include "economy/cases/game_cases.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/ref.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// What a case contains and how its timer can be skipped, read from the case balance at each
// read; a case without a balance record reads as empty and without an advert.
class GUIItemViewGameCaseInfo : public GUIDBItemView {
public:
    Engine::Ref<GameCaseInfo> info() const;
    std::shared_ptr<const GameCaseData> gameCaseData() const;
    // The empty description without an item or record.
    std::shared_ptr<const RewardDescription> rewardDescription() const;
    std::vector<RewardItemDescription> rewardDescriptionItems() const { return rewardDescription()->items; }
    std::vector<BikePartRarityDescription> rewardDescriptionBikePartRarities() const {
        return rewardDescription()->bikePartRarities;
    }
    // The balance record's advert target; none without one.
    Engine::Ref<Ads::AdsTargetInfo> skipTimerAds() const;
    bool hasSkipTimerAds() const { return static_cast<bool>(skipTimerAds()); }

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
