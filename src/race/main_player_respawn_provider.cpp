/*
 * Chooses where a racer comes back during a running race by putting the question to an ordered
 * list of policies. HandleCustomParams builds the list from the race's parameters, and
 * FindPlayerSpawnPoint then asks the policies in turn until one gives a point. Both policies work
 * alike: FindRival picks another racer by ride progress, and PlaceBeside turns that racer into a
 * position through PlayerSpawnUtils. A false result comes with a zero position, so callers must
 * test the result and not the vector.
 */
#include "race/main_player_respawn_provider.h"

#include <cmath>
#include <string>

#include "core/json/json_values_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/lang/any.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "race/i_ride_player.h"
#include "race/player_spawn_utils.h"
#include "race/ride.h"
#include "race/ride_custom_params.h"

namespace Corvel::Brolt {

namespace {

// The filter both policies share: it passes over empty slots, the respawning racer itself, and
// rivals that are dead or finished. The null test must stay first, because the later ones
// dereference other.
bool Candidate(const Ride::PlayerPtr& other, const Ride::PlayerPtr& player) {
    return other != nullptr && other != player && !other->stateData().dead && !other->stateData().finished;
}

template <typename Provider>
bool PlaceBeside(const Provider& provider, Ride& ride, const std::shared_ptr<IRidePlayer>& player,
                 Engine::Vector3& position) {
    position = Engine::Vector3();
    const std::shared_ptr<IRidePlayer> rival = provider.FindRival(ride, player);
    // No rival means no point; position is already zeroed and the caller can go on to the next
    // policy.
    if (rival == nullptr) return false;
    position = PlayerSpawnUtils::FindPositionBehindOtherPlayer(player, ride, *rival);
    return true;
}

}  // namespace

void BehindLeaderPlayerRespawnProvider::Decode(Json::JsonView json) {
    minPlayerProgressForSpawn = Json::JsonValuesUtils::GetSingle(json, "minPlayerProgressForSpawn", 0.0f);
    maxPlayerProgressForSpawn = Json::JsonValuesUtils::GetSingle(json, "maxPlayerProgressForSpawn", 1.0f);
}

std::shared_ptr<IRidePlayer> BehindLeaderPlayerRespawnProvider::FindRival(
    Ride& ride, const std::shared_ptr<IRidePlayer>& player) const {
    std::shared_ptr<IRidePlayer> best;
    float bestProgress = 0.0f;
    for (const Ride::PlayerPtr& other : ride.players()) {
        if (!Candidate(other, player)) continue;
        const float p = ride.GetRideProgress(*other);
        // Both bounds are exclusive. With 0.2 and 0.9, rivals at 0.5, 0.95 and 0.7 give the one at
        // 0.7: 0.95 is skipped, not clamped.
        if (p <= minPlayerProgressForSpawn || p >= maxPlayerProgressForSpawn) continue;
        if (p > bestProgress) {
            best = other;
            bestProgress = p;
        }
    }
    return best;
}

bool BehindLeaderPlayerRespawnProvider::FindPlayerSpawnPoint(Ride& ride, const std::shared_ptr<IRidePlayer>& player,
                                                             Engine::Vector3& position) {
    return PlaceBeside(*this, ride, player, position);
}

void ClosestOpponentPlayerRespawnProvider::Decode(Json::JsonView json) {
    minDistance = Json::JsonValuesUtils::GetSingle(json, "minDistance", 0.0f);
    // With a maxDistance of 0 no distance passes the d < maxDistance test in FindRival, so the
    // policy finds a rival only when this is positive.
    maxDistance = Json::JsonValuesUtils::GetSingle(json, "maxDistance", 0.0f);
    maxPlayerProgressForSpawn = Json::JsonValuesUtils::GetSingle(json, "maxPlayerProgressForSpawn", 0.0f);
}

std::shared_ptr<IRidePlayer> ClosestOpponentPlayerRespawnProvider::FindRival(
    Ride& ride, const std::shared_ptr<IRidePlayer>& player) const {
    const float own = ride.GetRideProgress(*player);
    std::shared_ptr<IRidePlayer> best;
    float bestDistance = 0.0f;
    for (const Ride::PlayerPtr& other : ride.players()) {
        if (!Candidate(other, player)) continue;
        const float q = ride.GetRideProgress(*other);
        // Rivals beyond the progress limit are dropped before the distance test, so one of them
        // close by does not end the search.
        if (q > maxPlayerProgressForSpawn) continue;
        const float d = std::abs(q - own);
        // This ends the whole search, even when best is already set. With own at 0.4, minDistance
        // 0.05 and maxDistance 0.3, rivals at 0.6 and 0.5 give the one at 0.5, but a third at 0.42
        // is only 0.02 away and the result is none.
        if (d <= minDistance) return nullptr;
        if (d < maxDistance && (best == nullptr || d < bestDistance)) {
            best = other;
            bestDistance = d;
        }
    }
    return best;
}

bool ClosestOpponentPlayerRespawnProvider::FindPlayerSpawnPoint(Ride& ride, const std::shared_ptr<IRidePlayer>& player,
                                                                Engine::Vector3& position) {
    return PlaceBeside(*this, ride, player, position);
}

void MainPlayerRespawnProvider::HandleCustomParams(const std::shared_ptr<RideCustomParams>& customParams) {
    // Cleared before the parameters are looked at, so a race without a respawn section ends with
    // no policies instead of those from an earlier call.
    providers.clear();
    const Json::JsonObjectPtr respawn = customParams ? customParams->GetParams("respawn") : nullptr;
    if (respawn == nullptr) return;
    for (const Engine::Any& entry : Json::JsonValuesUtils::GetArray<Engine::Any>(respawn, "policies")) {
        const Json::JsonObject* policy = Json::AsJsonObject(entry);
        if (policy == nullptr) continue;
        const std::string type = Json::JsonValuesUtils::GetString(policy, "type");
        if (type == "BehindLeader") {
            auto provider = std::make_shared<BehindLeaderPlayerRespawnProvider>();
            provider->Decode(policy);
            providers.push_back(std::move(provider));
        } else if (type == "ClosestOpponent") {
            auto provider = std::make_shared<ClosestOpponentPlayerRespawnProvider>();
            provider->Decode(policy);
            providers.push_back(std::move(provider));
        } else {
            Engine::Log::Warning(Engine::Format("Unknown respawn provider type \"{0}\"", type),
                                 Engine::Ref<Engine::Object>(this));
        }
    }
}

bool MainPlayerRespawnProvider::FindPlayerSpawnPoint(Ride& ride, const std::shared_ptr<IRidePlayer>& player,
                                                     Engine::Vector3& position) {
    position = Engine::Vector3();
    const bool active =
        ride.isRideStarted() && ride.timeBeforeStart() <= 0.0f && player != nullptr && !player->stateData().finished;
    if (!active) return false;
    for (const std::shared_ptr<IPlayerRespawnProvider>& provider : providers) {
        if (provider != nullptr && provider->FindPlayerSpawnPoint(ride, player, position)) return true;
    }
    // A policy that failed may have written to position, so it is zeroed again.
    position = Engine::Vector3();
    return false;
}

void MainPlayerRespawnProvider::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<MainPlayerRespawnProvider>(module, "Corvel.Brolt.MainPlayerRespawnProvider")
        .Base<Engine::Behaviour>();
}

}  // namespace Corvel::Brolt
