/*
 * Stateless helpers for the bot drivers, which pass in the ride, racer or bike they hold. Null
 * pointers are accepted and give a negative or empty answer. The random helpers draw from the
 * engine's shared source, so the order of calls matters to a seeded race.
 */
#include "race/bots/bot_driving.h"

#include "bike/dynamics/i_bike_dynamic.h"
#include "bike/dynamics/i_bike_wheel.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "race/ride_player_data.h"
#include "race/ride_player_utils.h"
#include "race/smile_pack_info.h"
#include "race/unit/ride_unit_smiles.h"

namespace Corvel::Brolt::BotDriving {

// A started ride may still be counting down: with 0.5 left on timeBeforeStart() this is false, at
// 0 it is true.
bool IsRacing(const Ride* ride) { return ride != nullptr && ride->isRideStarted() && ride->timeBeforeStart() <= 0.0f; }

bool IsFinished(const IRidePlayer* player) { return player != nullptr && player->stateData().finished; }

std::vector<Engine::Ref<SmileInfo>> PackSmiles(const IRidePlayer* player) {
    if (player == nullptr) return {};
    const std::shared_ptr<RidePlayerData> data = player->playerData();
    if (data == nullptr || !data->smilesPackInfo) return {};
    std::vector<Engine::Ref<SmileInfo>> smiles;
    for (const Engine::Ref<SmileInfo>& smile : data->smilesPackInfo->smiles) {
        if (smile) smiles.push_back(smile);
    }
    return smiles;
}

void UseRandomSmile(float probability, RideUnitSmiles* unitSmiles, const std::vector<Engine::Ref<SmileInfo>>& smiles,
                    const IRidePlayer* player) {
    // The draw happens before the other tests, so it is consumed even if no emote can be shown.
    // The negated comparison also stops a NaN probability.
    if (!(probability > Engine::Random::value())) return;
    if (unitSmiles == nullptr || unitSmiles->currenUsages() >= unitSmiles->maxUsages) return;
    if (player == nullptr || !RidePlayerUtils::IsBot(*player) || smiles.empty()) return;
    const int32_t index = Engine::Random::Range(0, static_cast<int32_t>(smiles.size()));
    unitSmiles->UseSmile(smiles[static_cast<size_t>(index)]);
}

int32_t RandomNitroBudget(float difficulty) {
    // The integer upper bound is exclusive, and a difficulty of exactly 0.5 takes the second
    // range.
    return difficulty < 0.5f ? Engine::Random::Range(1, 4) : Engine::Random::Range(0, 3);
}

void CastObstacleRays(const IBikeDynamic& bike, bool& forwardObstacle, bool& horizontalObstacle) {
    const IBikeWheel* front = bike.frontWheel();
    const IBikeWheel* rear = bike.rearWheel();
    // Both results are written on every call, so a missing wheel clears an earlier hit.
    forwardObstacle =
        front != nullptr && Engine::Physics::Raycast(front->transform().position(), bike.transform().forward(), 3.0f);
    horizontalObstacle =
        rear != nullptr && Engine::Physics::Raycast(rear->transform().position(), Engine::Vector3::forward, 6.0f);
}

}  // namespace Corvel::Brolt::BotDriving
