#pragma once

#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/math/vector3.h"
#include "race/bots/ride_bot_driver.h"

namespace Engine {
struct RaycastHit;
}
namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The alternative bot driver. It estimates the floor under the bike from two downward rays,
// compares the bike's angle to the floor and to the world against limits that difficulty
// noise shifts every few seconds, decides to lean or to ride back at brain ticks spaced by
// the difficulty, backs off hills it is stuck on (or asks for a boost), and has short crazy
// periods that suppress its corrections. No nitro budget and no stuck kill: the budget it
// draws at the race start goes unused. floorUp is the estimated floor normal.
class RideBotControllerTest : public RideBotDriver {
public:
    // The crazy periods' overrides; only crazyRight is ever set.
    bool crazyLeft = false;
    bool crazyRight = false;
    // The hill check asks to back down, or for a boost.
    bool forceRideBack = false;
    bool needNitro = false;
    // The floor's angle to the world and the forward speed the hill check measured.
    float hillAngle = 0.0f;
    float hillAvgSpeed = 0.0f;
    // The brain's last decision: left drives the brake (and the forward lean in the air),
    // right the throttle.
    bool left = false;
    bool right = false;
    // The bike's angle to the floor, degrees.
    float bikeFloorAngle = 0.0f;

    // The floor normal from the wheels' downward rays; world up when both miss.
    Engine::Vector3 GetFloorNormal() const;
    // A ray 5 straight down against the module's track layers.
    bool RaycastWheel(const Engine::Vector3& position, Engine::RaycastHit& hit) const;

    Engine::Routine C_UpdateInput();
    Engine::Routine C_DetectHillStuck();
    Engine::Routine C_CrazyBot();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnOwnRespawn() override;

private:
    Engine::RoutineHandle hillRoutine_;
};

}  // namespace Corvel::Brolt
