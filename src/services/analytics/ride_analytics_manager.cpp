/*
 * Counts the local player's crashes per track piece during a race and writes the counts into the
 * finish request. While the component is enabled, two handlers on Ride's static events feed one
 * shared list: the race start empties it and each counted death adds to it. FillFinishData only
 * reads that list, so it has to run after the race and before the next start clears the counts;
 * calling it twice reports the same numbers.
 */
#include "services/analytics/ride_analytics_manager.h"

#include <algorithm>

#include "bike/assembly/bike_constructor.h"
#include "core/json/json_list.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/lang/format.h"
#include "engine/lang/text.h"
#include "engine/reflect/module.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "race/ride_player_utils.h"
#include "race/ride_unit.h"
#include "race/track/i_track_item.h"

namespace Corvel::Brolt::Analytics {

// Both lambdas capture this, so the handler tokens are kept to let OnDisable detach them; a
// handler left behind would call into a component that may be gone.
void RideAnalyticsManager::OnEnable() {
    onRideStart_ = Ride::rideStart.Add([this] { OnRideStart(); });
    onPlayerDie_ = Ride::playerDie.Add([this](const std::shared_ptr<IRidePlayer>& player) { OnPlayerDie(player); });
}

void RideAnalyticsManager::OnDisable() {
    Ride::rideStart.Remove(onRideStart_);
    Ride::playerDie.Remove(onPlayerDie_);
    onRideStart_ = {};
    onPlayerDie_ = {};
}

// The storage is kept from race to race.
void RideAnalyticsManager::OnRideStart() { _crashPoints.clear(); }

// Finds the piece under the bike and raises its count, adding an entry on the first crash there.
// Crashes on pieces 4, 7 and 4 leave two entries in that order, with counts 2 and 1. Deaths of
// other players are skipped without a log line.
void RideAnalyticsManager::OnPlayerDie(const std::shared_ptr<IRidePlayer>& player) {
    if (player == nullptr || !RidePlayerUtils::IsLocalPlayer(*player)) return;
    const Ride* ride = Ride::instance();
    RideUnit* unit = player->unit();
    BikeConstructor* bike = unit != nullptr ? unit->bike() : nullptr;
    if (ride == nullptr || bike == nullptr) {
        Engine::Log::Warning("Local player crash without a bike: not counted", Engine::Ref<Engine::Object>(this));
        return;
    }
    // The piece is chosen from the bike's z position alone; x and y play no part.
    const int32_t index = ride->GetRidePointId(bike->transform().position().z);
    // Entries are matched by index, not by name, so two pieces that share a name keep separate
    // counts.
    auto point = std::find_if(_crashPoints.begin(), _crashPoints.end(),
                              [index](const CrashTrackPoint& p) { return p.trackItemIndex == index; });
    if (point == _crashPoints.end()) {
        const auto& items = ride->items();
        std::string name;
        // The index is tested for a negative value before the cast to size_t, and the slot for
        // null. A failed test leaves the name empty, but the crash is still counted under its
        // index.
        if (index >= 0 && static_cast<size_t>(index) < items.size() && items[static_cast<size_t>(index)]) {
            name = items[static_cast<size_t>(index)]->itemName();
        } else {
            Engine::Log::Warning(Engine::Format("No track piece {0} for a crash point", index),
                                 Engine::Ref<Engine::Object>(this));
        }
        // The entry starts at 0 because the increment below serves both new and known pieces.
        _crashPoints.push_back(CrashTrackPoint{index, std::move(name), 0});
        // push_back may reallocate the vector and invalidate iterators, so the point is fetched
        // again from the end.
        point = std::prev(_crashPoints.end());
    }
    ++point->crashes;
    Engine::Log::Info(Engine::Format("Local player die on: {0}", point->trackItemId));
}

// Logs every point first, the nameless ones included, then builds the list to send. With no
// crashes, "crashPoints" is still written, as an empty list.
void RideAnalyticsManager::FillFinishData(Json::Hash& inputData) {
    std::vector<std::string> printed;
    printed.reserve(_crashPoints.size());
    for (const CrashTrackPoint& point : _crashPoints)
        printed.push_back(Engine::Format("{0}: {1}", point.trackItemId, point.crashes));
    Engine::Log::Info(Engine::Format("Crash points: {0}", Engine::Text::Join(", ", printed)));
    auto list = std::make_shared<Json::JsonList>();
    for (const CrashTrackPoint& point : _crashPoints) {
        // A crash on no piece (an empty track) names nothing the server could keep, and the
        // server refuses an empty name: it stays out of the request.
        if (point.trackItemId.empty()) continue;
        const Json::JsonObjectPtr entry = inputData.CreateEmpty();
        entry->SetValue("itemId", Engine::Any(point.trackItemId));
        entry->SetValue("crashes", Engine::Any(point.crashes));
        list->push_back(Engine::Any(entry));
    }
    inputData.SetValue("crashPoints", Engine::Any(list));
}

void RideAnalyticsManager::CrashTrackPoint::DescribeType(Engine::Reflect::Module& module) {
    module.Struct<CrashTrackPoint>("Corvel.Brolt.Analytics.RideAnalyticsManager+CrashTrackPoint")
        .Field("trackItemIndex", &CrashTrackPoint::trackItemIndex)
        .Field("trackItemId", &CrashTrackPoint::trackItemId)
        .Field("crashes", &CrashTrackPoint::crashes);
}

// The counts are described as private and without the Stored flag.
void RideAnalyticsManager::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideAnalyticsManager>(module, "Corvel.Brolt.Analytics.RideAnalyticsManager")
        .Base<Engine::Behaviour>()
        .Field("_crashPoints", &RideAnalyticsManager::_crashPoints, Engine::Reflect::Private);
}

}  // namespace Corvel::Brolt::Analytics
