#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "bike/dynamics/bike_dynamic_input.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/event.h"
#include "engine/math/vector3.h"
#include "race/bots/i_ride_bot_controller.h"

namespace Engine {
class Rigidbody;
}
namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class BikeDynamicNitro;
class IBikeDynamic;
class IRidePlayer;
class Ride;
class RideBots;
class RideUnit;
class RideUnitSmiles;
class SmileInfo;

// The standard bot driver. Each physics step it leans from the bike's pitch and its wheels'
// contact, corrected by two obstacle rays and by noise scaled with its difficulty; at times
// a crazy routine adds a wild lean. It boosts on a random timer within a per-race budget,
// kills its racer when a stuck check finds it standing, and shows random emotes.
//
// Every random draw comes from the engine's source in a fixed order, so a seeded race
// repeats. Steady driving allocates nothing: at most one stuck check runs at a time.
class RideBotAI : public Engine::Behaviour, public IRideBotController {
public:
    // The finish brake factor.
    static constexpr float ForceBrake = 50.0f;

    bool enabled() const override { return Engine::Behaviour::enabled(); }
    void set_enabled(bool value) override { Engine::Behaviour::set_enabled(value); }
    void SetDifficult(float d) override { difficult = d; }

    // Set when the component is made (the racer's unit on the same node, its emotes) and at
    // the first frame (the bot module).
    Engine::Ref<Ride> ride;
    Engine::Ref<RideUnit> unit;
    std::shared_ptr<IRidePlayer> player;
    Engine::Ref<RideBots> rideBots;
    Engine::Ref<RideUnitSmiles> unitSmiles;
    // The emotes of the racer's pack; empty without a pack.
    std::vector<Engine::Ref<SmileInfo>> smiles;

    float difficult = 0.0f;
    float crazyTilt = 0.0f;
    int32_t nitroLeft = 0;
    int32_t deadsCounter = 0;
    // Scaled game time when the stuck check last found the racer slow but moving; the crazy
    // lean stays off for 10 s after it. Before any such check it reads as long ago, so the
    // lean does not wait for the game clock to pass 10 s.
    float stuckTime = -10.0f;
    bool hasForwardObstacle = false;
    bool hasHorizontalObstacle = false;
    // This driver always takes world up as the floor.
    Engine::Vector3 floorUp = Engine::Vector3::up;
    bool aiStarted = false;

    // The bike's physics while a life's driving runs; none otherwise.
    IBikeDynamic* bikeDynamic() const;
    bool bikeExist() const { return bikeDynamic() != nullptr; }

    // A new budget of boosts (the racer's "nitro" parameters, else random by difficulty) and
    // no deaths.
    void ClearState();
    bool CanStartAI() const;
    void StartAI();
    // With `probability`, a random emote of the racer's pack, for bots with uses left.
    void UseRandomSmile(float probability);

    // The rules every driver applies before the countdown ends and after its finish.
    static void UpdateBeforeStartInput(BikeDynamicInput& input);
    // `dt` is the step's delta time: at 50 steps a second the lean reaches -0.1 at once.
    static void UpdateAfterFinishInput(BikeDynamicInput& input, float dt);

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
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPlayerRespawn(const std::shared_ptr<IRidePlayer>& racer);
    void OnPlayerDie(const std::shared_ptr<IRidePlayer>& racer);
    void OnPlayerFinished(const std::shared_ptr<IRidePlayer>& racer);
    void OnRideStart();
    void OnSceneHide();
    void OnNitroUsed(const Engine::Ref<BikeDynamicNitro>& nitro);
    void StopAll();

    Engine::Ref<Engine::Component> bikeDynamicOwner_;
    IBikeDynamic* bikeDynamic_ = nullptr;
    Engine::RoutineHandle inputRoutine_;
    Engine::RoutineHandle crazyRoutine_;
    Engine::RoutineHandle stuckRoutine_;

    Engine::Action<const std::shared_ptr<IRidePlayer>&> onRespawn_, onDie_, onFinished_;
    Engine::Action<> onRideStart_, onSceneHide_;
    Engine::Action<const Engine::Ref<BikeDynamicNitro>&> onNitroUsed_;
};

}  // namespace Corvel::Brolt
