/*
 * Watches for local racers that have dropped below the track and reports them to the race as dead.
 * The race's start event launches a routine that first caches the scene bounds, the racers and one
 * box per track piece, then runs CheckPlayer on each racer and waits for the delay. The caches are
 * not refreshed while the routine loops, so pieces or racers added later are not seen until the
 * next start.
 */
#include "race/mechanics/ride_check_player_bounds.h"

#include <string>

#include "bike/assembly/bike_constructor.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/core/yield.h"
#include "engine/reflect/module.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "race/ride_unit.h"
#include "race/track/i_track_item.h"
#include "race/track/track_item_bounds.h"

namespace Corvel::Brolt {

void RideCheckPlayerBounds::OnEnable() {
    onRideStart_ = Ride::rideStart.Add([this] { OnRideStart(); });
}

void RideCheckPlayerBounds::OnDisable() {
    Ride::rideStart.Remove(onRideStart_);
    onRideStart_ = {};
}

void RideCheckPlayerBounds::OnRideStart() {
    // Ends the loop of an earlier start, so that two routines never share the cached lists.
    StopAllRoutines();
    StartRoutine(C_Check());
}

Engine::Routine RideCheckPlayerBounds::C_Check() {
    // A reference that turns false when this component is destroyed, which the loop tests before
    // it touches a member again.
    const Engine::Ref<RideCheckPlayerBounds> self(this);
    Ride* ride = Ride::instance();
    if (ride == nullptr) co_return;
    sceneBounds_ = ride->GetSceneBounds();
    players_ = ride->players();
    pieceBounds_.clear();
    for (const Engine::Ref<ITrackItem>& piece : ride->items()) {
        const ITrackItem* live = piece.get();
        // A missing piece or box still gets an empty entry, because CheckPlayer uses the racer's
        // currentPointId as an index into this list.
        pieceBounds_.push_back(live != nullptr
                                   ? Engine::Ref<TrackItemBounds>(live->sceneNode().GetComponent<TrackItemBounds>())
                                   : Engine::Ref<TrackItemBounds>());
    }
    for (;;) {
        // By index, each racer held by its own pointer: the crash may do anything, this
        // component's end included.
        for (size_t i = 0; i < players_.size(); ++i) {
            const std::shared_ptr<IRidePlayer> player = players_[i];
            // The order matters: self is tested only after a reported crash, and before players_
            // is read again.
            if (player != nullptr && CheckPlayer(player) && !self) co_return;
        }
        co_yield Engine::WaitForSeconds(delay);
    }
}

bool RideCheckPlayerBounds::CheckPlayer(const std::shared_ptr<IRidePlayer>& player) {
    // A racer who is already dead is skipped, so one fall is not reported again on each pass until
    // the respawn.
    if (!player->isLocal() || player->stateData().dead) return false;
    RideUnit* unit = player->unit();
    BikeConstructor* bike = unit != nullptr ? unit->bike() : nullptr;
    if (bike == nullptr) return false;
    const float y = bike->transform().position().y;
    std::string where;
    if (y < sceneBounds_.min().y) {
        where = "scene";
    } else {
        const int32_t pointId = player->stateData().currentPointId;
        // A racer with no valid piece yet is held to the scene's bottom alone.
        if (pointId < 0 || static_cast<size_t>(pointId) >= pieceBounds_.size()) return false;
        const TrackItemBounds* box = pieceBounds_[static_cast<size_t>(pointId)].get();
        // Only height counts, and touching the bottom is allowed. With the scene's bottom at -20
        // and the box's at 3, a bike at 2 is out, while one at 3 is not.
        if (box == nullptr || y >= box->bounds.min().y) return false;
        where = box->sceneNode().name();
    }
    Engine::Log::Warning("Player out of " + where + " bounds", Engine::Ref<Engine::Object>(this));
    Ride* ride = Ride::instance();
    if (ride != nullptr) ride->PlayerDie(player);
    return true;
}

void RideCheckPlayerBounds::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideCheckPlayerBounds>(module, "Corvel.Brolt.RideCheckPlayerBounds")
        .Base<Engine::Behaviour>()
        .Field("delay", &RideCheckPlayerBounds::delay);
}

}  // namespace Corvel::Brolt
