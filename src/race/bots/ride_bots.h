#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/lang/event.h"
#include "engine/math/animation_curve.h"
#include "race/ride_player_type.h"

namespace Engine::Reflect {
class Module;
class Type;
}  // namespace Engine::Reflect

namespace Corvel::Brolt {

class IRideBotController;

// The race's bot module: every racer of the configured kinds gets a driver of the
// configured class on its unit's node, with a difficulty mapped from the race's, switched
// on only where this client drives the racer. A driver is added once and kept; a change of
// owner only switches it on or off.
class RideBots : public Engine::Behaviour {
public:
    // The racer kinds that get a driver.
    std::vector<RidePlayerType> playerTypes;
    // The driver class's stored name ("Corvel.Brolt.RideBotAI,Corvel.Brolt").
    std::string controllerTypeName;
    // The track's physics layers, for the floor rays of the drivers that cast them.
    int32_t trackLayerMask = -1;
    // Whether the drivers that ask it may boost.
    bool nitroEnabled = false;
    // The race's difficulty, mapped through [minDifficult, maxDifficult] onto the curve.
    Engine::AnimationCurve difficult;
    float minDifficult = 0.0f;
    float maxDifficult = 1.0f;

    // The driver class, resolved once when the module wakes; none for a name that names no
    // component implementing IRideBotController.
    const Engine::Reflect::Type* controllerType() const { return controllerType_; }

    // Gives every racer of the configured kinds its driver, switched on by isLocal, with its
    // difficulty.
    void UpdateBots();
    // The curve at 0 when the range is empty, else at the race difficulty's place in the
    // range (clamped to [0, 1]).
    float GetDifficultValue(float difficulty) const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    IRideBotController* FindOrAddController(Engine::SceneNode& node) const;

    const Engine::Reflect::Type* controllerType_ = nullptr;
    Engine::Action<> onUnitsInited_;
    Engine::Action<> onPlayersChanged_;
};

}  // namespace Corvel::Brolt
