#pragma once

#include <memory>
#include <vector>

#include "core/json/json_object.h"
#include "engine/core/behaviour.h"
#include "race/i_player_respawn_provider.h"
#include "race/i_ride_custom_params_handler.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// "BehindLeader": next to the leading rival whose progress lies strictly between the bounds.
class BehindLeaderPlayerRespawnProvider : public IPlayerRespawnProvider {
public:
    float minPlayerProgressForSpawn = 0.0f;
    float maxPlayerProgressForSpawn = 1.0f;

    void Decode(Json::JsonView json);
    // The rival: the live, unfinished other racer of the highest progress within the bounds
    // (above 0), the first of equals; none.
    std::shared_ptr<IRidePlayer> FindRival(Ride& ride, const std::shared_ptr<IRidePlayer>& player) const;
    bool FindPlayerSpawnPoint(Ride& ride, const std::shared_ptr<IRidePlayer>& player,
                              Engine::Vector3& position) override;
};

// "ClosestOpponent": next to the rival nearest in progress, unless one is already close.
class ClosestOpponentPlayerRespawnProvider : public IPlayerRespawnProvider {
public:
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    float maxPlayerProgressForSpawn = 0.0f;

    void Decode(Json::JsonView json);
    // The live, unfinished other racer (at most maxPlayerProgressForSpawn) nearest in
    // progress and nearer than maxDistance; none, also as soon as one is within minDistance.
    std::shared_ptr<IRidePlayer> FindRival(Ride& ride, const std::shared_ptr<IRidePlayer>& player) const;
    bool FindPlayerSpawnPoint(Ride& ride, const std::shared_ptr<IRidePlayer>& player,
                              Engine::Vector3& position) override;
};

// The race module that places respawns by the race's "respawn" policies, tried in order.
class MainPlayerRespawnProvider : public Engine::Behaviour,
                                  public IPlayerRespawnProvider,
                                  public IRideCustomParamsHandler {
public:
    std::vector<std::shared_ptr<IPlayerRespawnProvider>> providers;

    // Replaces the policies by those of "respawn"."policies"; an unknown type warns
    // "Unknown respawn provider type \"<type>\"" and is skipped.
    void HandleCustomParams(const std::shared_ptr<RideCustomParams>& customParams) override;
    // Only for a racer in the running race (countdown over, not finished): the first
    // policy's point that is found.
    bool FindPlayerSpawnPoint(Ride& ride, const std::shared_ptr<IRidePlayer>& player,
                              Engine::Vector3& position) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
