/*
 * Works out the world position at which a racer respawns. The racer's state data gives the lane
 * and checkpoint, and Ride turns them into a point. A checkpoint point is returned as Ride gives
 * it, while one level with a rival is first put through the ground probe.
 */
#include "race/player_spawn_utils.h"

#include <algorithm>
#include <array>
#include <vector>

#include "bike/assembly/bike_constructor.h"
#include "engine/core/transform.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "race/ride_unit.h"

namespace Corvel::Brolt {

namespace {

std::array<Engine::RaycastHit, PlayerSpawnUtils::MaxHits>& Hits() {
    static std::array<Engine::RaycastHit, PlayerSpawnUtils::MaxHits> hits;
    return hits;
}

}  // namespace

Engine::Vector3 PlayerSpawnUtils::FindDefaultPosition(const std::shared_ptr<IRidePlayer>& player, Ride& ride) {
    return ride.GetSpawnPoint(player->stateData().wayIndex, player->stateData().pointId);
}

Engine::Vector3 PlayerSpawnUtils::FindPositionBehindOtherPlayer(const std::shared_ptr<IRidePlayer>& player, Ride& ride,
                                                                const IRidePlayer& other) {
    const RideUnit* unit = other.unit();
    const BikeConstructor* bike = unit != nullptr ? unit->bike() : nullptr;
    // A rival without a unit or bike counts as being at the world origin, so y and z are 0.
    const Engine::Vector3 at = bike != nullptr ? bike->transform().position() : Engine::Vector3();
    return FindGroundPosition(ride.CalculatePoint(player->stateData().wayIndex, at.y, at.z));
}

Engine::Vector3 PlayerSpawnUtils::FindGroundPosition(const Engine::Vector3& point) {
    const std::vector<Engine::RaycastHit> all =
        Engine::Physics::BoxCastAll(point + Engine::Vector3(0, 0.5f, 0), Engine::Vector3(0.1f, 0.1f, 1.5f),
                                    Engine::Vector3(0, -1, 0), Engine::Quaternion::identity, 100.0f);
    auto& hits = Hits();
    // The buffer is shared between calls: entries from count on may be old hits and must not be
    // read.
    const size_t count = std::min(all.size(), hits.size());
    std::copy_n(all.begin(), count, hits.begin());
    if (count == 0) return point;
    float highest = hits[0].point.y;
    for (size_t i = 1; i < count; ++i) highest = std::max(highest, hits[i].point.y);
    // With point.y at 2, a highest hit at 3 gives 3.5 and one at 1 gives 2.5, so a lower hit never
    // pulls the result below the point.
    return {point.x, std::max(point.y, highest) + 0.5f, point.z};
}

}  // namespace Corvel::Brolt
