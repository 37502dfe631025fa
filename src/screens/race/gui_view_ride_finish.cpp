/*
 * Feeds the finish screen by reading the current race and its reward module again on each property
 * read, so nothing here caches a result. The reward getters go through rideReward() and fall back
 * to an empty or zero value when it yields nothing. Static race and reward events only mark the
 * view as changed, after which its readers can fetch the new values. The second class does the
 * same for one currency row, taking its data from the item bound to the row.
 */
#include "screens/race/gui_view_ride_finish.h"

#include "economy/counters/game_counter_info.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "race/finish/ride_reward.h"

namespace Corvel::Brolt {

// Without a race this is an empty list, so a bound list simply shows no rows.
Ride::PlayerList GUIViewRideFinish::playersByPosition() const {
    const Ride* race = Ride::instance();
    return race != nullptr ? race->playersByPosition() : Ride::PlayerList{};
}

bool GUIViewRideFinish::localPlayerWon() const {
    const Ride* race = Ride::instance();
    return race != nullptr && race->isLocalPlayerWin();
}

Engine::Ref<RideReward> GUIViewRideFinish::rideReward() const {
    // Asked outside a race, the module search would warn on every read.
    if (Ride::instance() == nullptr) return {};
    return Engine::Ref<RideReward>(Ride::GetModule<RideReward>());
}

// Returns a copy of the module's list, so the caller may keep it after the race and its module are
// gone.
std::vector<CurrencyRewardData> GUIViewRideFinish::rewards() const {
    const Engine::Ref<RideReward> reward = rideReward();
    return reward ? reward->rewardCurrencies : std::vector<CurrencyRewardData>{};
}

// Reads the module's own flag and does not test whether the rewards list is empty; the two are
// separate values.
bool GUIViewRideFinish::hasRewards() const {
    const Engine::Ref<RideReward> reward = rideReward();
    return reward && reward->hasReward;
}

// Zero stands both for no reward module and for a real change of zero, so a reader can't tell them
// apart from this value alone.
int32_t GUIViewRideFinish::ratingDelta() const {
    const Engine::Ref<RideReward> reward = rideReward();
    return reward ? reward->ratingDelta : 0;
}

int32_t GUIViewRideFinish::placePoints() const {
    const Engine::Ref<RideReward> reward = rideReward();
    return reward ? reward->placePoints : 0;
}

// The events are static and the handlers capture this, so the returned tokens must be kept for
// OnDisable to detach them. Left attached, they would call into a view that may already be
// destroyed.
void GUIViewRideFinish::OnEnable() {
    onPlayerFinished_ = Ride::playerFinished.Add([this](const Ride::PlayerPtr&) { MarkAsChanged(); });
    onRideFinish_ = Ride::rideFinish.Add([this] { MarkAsChanged(); });
    onRewards_ = RideReward::localPlayerGetRewards.Add([this] { MarkAsChanged(); });
}

void GUIViewRideFinish::OnDisable() {
    Ride::playerFinished.Remove(onPlayerFinished_);
    Ride::rideFinish.Remove(onRideFinish_);
    RideReward::localPlayerGetRewards.Remove(onRewards_);
}

void GUIViewRideFinish::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewRideFinish;
    // The strings are the names other code finds these members by, so renaming a C++ method leaves
    // its string, and what relies on it, as it was.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewRideFinish")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("ride", &T::ride)
        .Property("playersByPosition", &T::playersByPosition)
        .Property("localPlayerWon", &T::localPlayerWon)
        .Property("rideReward", &T::rideReward)
        .Property("rewards", &T::rewards)
        .Property("hasRewards", &T::hasRewards)
        .Property("ratingDelta", &T::ratingDelta)
        .Property("winRating", &T::winRating)
        .Property("placePoints", &T::placePoints)
        .Property("hasPlacePoints", &T::hasPlacePoints)
        .Event("continuePressed", &T::continuePressed)
        .Method("Continue", &T::Continue);
}

// GetIf points into held, so the data is copied out before that local goes away. No item, or an
// item of another type, gives a default CurrencyRewardData, on which count() and gameResource() in
// turn rely.
CurrencyRewardData GUIItemViewRideRewardCurrency::reward() const {
    const Engine::Any held = item();
    if (const CurrencyRewardData* data = held.GetIf<CurrencyRewardData>()) return *data;
    return {};
}

std::string GUIItemViewRideRewardCurrency::resourceName() const {
    const Engine::Ref<ScoreCounterInfo> resource = gameResource();
    return resource ? resource->name() : std::string();
}

void GUIItemViewRideRewardCurrency::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewRideRewardCurrency;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewRideRewardCurrency")
        .Base<GUIItemView>()
        .Property("count", &T::count)
        .Property("gameResource", &T::gameResource)
        .Property("resourceName", &T::resourceName);
}

}  // namespace Corvel::Brolt
