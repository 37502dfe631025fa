#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "economy/economy_services.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"
#include "forms/binding/gui_view_data_source.h"
#include "forms/views/gui_item_view.h"
#include "race/finish/ride_reward.h"
#include "race/i_ride_player.h"
#include "race/ride.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The finish screen's source: the final order, the win, and what the server's finish reply
// granted. Every value is read from the race and its reward module at each read.
class GUIViewRideFinish : public Forms::Binding::GUIViewDataSource {
public:
    // The player asked to go on; the flows decide what follows.
    static inline Engine::Event<> continuePressed;

    Engine::Ref<Ride> ride() const { return Engine::Ref<Ride>(Ride::instance()); }
    Ride::PlayerList playersByPosition() const;
    bool localPlayerWon() const;
    Engine::Ref<RideReward> rideReward() const;
    std::vector<CurrencyRewardData> rewards() const;
    bool hasRewards() const;
    int32_t ratingDelta() const;
    bool winRating() const { return ratingDelta() >= 0; }
    int32_t placePoints() const;
    bool hasPlacePoints() const { return placePoints() > 0; }

    // Off for its receivers outside a race.
    bool sourceEnabled() const override { return GUIViewDataSource::sourceEnabled() && Ride::instance() != nullptr; }

    void Continue() { continuePressed.Invoke(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Event<const Ride::PlayerPtr&>::Handler onPlayerFinished_;
    Engine::Event<>::Handler onRideFinish_;
    Engine::Event<>::Handler onRewards_;
};

// One currency of the finish reply: how many, and of what.
class GUIItemViewRideRewardCurrency : public GUIItemView {
public:
    // Empty without an item.
    CurrencyRewardData reward() const;
    int32_t count() const { return reward().count; }
    Engine::Ref<ScoreCounterInfo> gameResource() const { return reward().gameResource; }
    // The counter's item name; empty without one.
    std::string resourceName() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
