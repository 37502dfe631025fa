#pragma once

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/event.h"
#include "race/bots/ride_bot_driver.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class BikeDynamicNitro;

// The standard bot driver. Each physics step it leans from the bike's pitch and its wheels'
// contact, corrected by two obstacle rays and by noise scaled with its difficulty; at times
// a crazy routine adds a wild lean. It boosts on a random timer within a per-race budget,
// kills its racer when a stuck check finds it standing, and shows random emotes.
//
// Every random draw comes from the engine's source in a fixed order, so a seeded race
// repeats. Steady driving allocates nothing: at most one stuck check runs at a time.
// stuckTime is the scaled game time when the stuck check last found the racer slow but
// moving: the crazy lean stays off for 10 s after it. floorUp is always world up here.
class RideBotAI : public RideBotDriver {
public:
    float crazyTilt = 0.0f;
    bool aiStarted = false;

    bool CanStartAI() const;
    void StartAI();

    // The lean for pitch `h` (degrees, negative with the nose up) and the wheels' contact,
    // with the step's noise e and k and the obstacle lean g.
    static float CalculateTilt(float h, bool frontGrounded, bool rearGrounded, bool horizontalObstacle, float e,
                               float k, float g);

    // The routines: one input per physics step; the crazy lean; one 3 s stuck check.
    Engine::Routine C_UpdateInput();
    Engine::Routine C_CrazyBot();
    Engine::Routine C_StuckTimer();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
    // The racer's "nitro" parameters' limit, else random by difficulty.
    int32_t StartNitroBudget() const override;
    void OnOwnRespawn() override;
    void OnOwnDeath() override;
    void StopDriving() override;

private:
    void OnNitroUsed(const Engine::Ref<BikeDynamicNitro>& nitro);

    Engine::RoutineHandle stuckRoutine_;
    Engine::Action<const Engine::Ref<BikeDynamicNitro>&> onNitroUsed_;
};

}  // namespace Corvel::Brolt
