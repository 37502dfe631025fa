#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/ref.h"

namespace Corvel::Brolt {

class IBikeDynamic;
class IRidePlayer;
class Ride;
class RideUnitSmiles;
class SmileInfo;

// What the bot drivers share: the racing test, the emotes, the nitro budget and the two
// obstacle rays.
namespace BotDriving {

// The countdown is over.
bool IsRacing(const Ride* ride);
bool IsFinished(const IRidePlayer* player);
// The emotes of the racer's pack; none without a pack.
std::vector<Engine::Ref<SmileInfo>> PackSmiles(const IRidePlayer* player);
// One draw against `probability`; on success a random emote of `smiles` on the unit, for a
// bot whose unit has uses left.
void UseRandomSmile(float probability, RideUnitSmiles* unitSmiles, const std::vector<Engine::Ref<SmileInfo>>& smiles,
                    const IRidePlayer* player);
// 1 to 3 boosts below difficulty 0.5, else 0 to 2.
int32_t RandomNitroBudget(float difficulty);
// An obstacle within 3 ahead of the front wheel along the bike, and within 6 along world
// +z from the rear wheel, against the default ray layers. A missing wheel sees nothing.
void CastObstacleRays(const IBikeDynamic& bike, bool& forwardObstacle, bool& horizontalObstacle);

}  // namespace BotDriving

}  // namespace Corvel::Brolt
