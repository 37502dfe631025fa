#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "bike/dynamics/bike_dynamic_input.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/event.h"
#include "engine/math/vector3.h"
#include "race/bots/i_ride_bot_controller.h"

namespace Corvel::Brolt {

class IBikeDynamic;
class IRidePlayer;
class Ride;
class RideBots;
class RideUnit;
class RideUnitSmiles;
class SmileInfo;

// The life cycle every bot driver shares: it finds its racer on the unit's node, follows the
// race's events for that racer (a life starts, ends, the finish, the race start, the scene
// going), holds the bike's physics for a life and shows emotes on those events. A driver
// adds only how it steers (its routines) and, where it differs, its boost budget.
class RideBotDriver : public Engine::Behaviour, public IRideBotController {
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
    int32_t nitroLeft = 0;
    int32_t deadsCounter = 0;
    // Before any stuck check it reads as long ago, so a lean that waits 10 s after one does not
    // wait for the game clock to pass 10 s.
    float stuckTime = -10.0f;
    bool hasForwardObstacle = false;
    bool hasHorizontalObstacle = false;
    Engine::Vector3 floorUp = Engine::Vector3::up;

    // The bike's physics while a life's driving runs; none otherwise.
    IBikeDynamic* bikeDynamic() const;
    bool bikeExist() const { return bikeDynamic() != nullptr; }

    // A new budget of boosts and no deaths.
    void ClearState();
    // With `probability`, a random emote of the racer's pack, for bots with uses left.
    void UseRandomSmile(float probability);

    // The rules every driver applies before the countdown ends and after its finish.
    static void UpdateBeforeStartInput(BikeDynamicInput& input);
    // `dt` is the step's delta time: at 50 steps a second the lean reaches -0.1 at once.
    static void UpdateAfterFinishInput(BikeDynamicInput& input, float dt);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // The race start's budget of boosts: random by difficulty unless a driver says otherwise.
    virtual int32_t StartNitroBudget() const;
    // This racer's life began (a respawn, or the first frame with a live bike).
    virtual void OnOwnRespawn() = 0;
    // This racer died; the routines are stopped and the death's emote is drawn.
    virtual void OnOwnDeath() {}
    // Stops every routine of the driver (a death, the scene going).
    virtual void StopDriving();

    // Hands the step's input to the bike: braked hard, with `racingInput`'s lean, after the
    // finish; `racingInput` while racing; the before-start rules before. While racing it
    // may show an emote. False when the bike's handlers or the emote ended this driver, which
    // `self` (the calling routine's handle to it) then tells.
    bool DriveStep(const Engine::Ref<RideBotDriver>& self, IBikeDynamic& bike, const BikeDynamicInput& racingInput,
                   bool racing, bool finished, float dt);
    // Takes the physics of the unit's bike for this life; false (with a warning) when the
    // bike has none.
    bool TakeBikeDynamic();
    Engine::RoutineHandle inputRoutine_;
    Engine::RoutineHandle crazyRoutine_;

private:
    void OnPlayerRespawn(const std::shared_ptr<IRidePlayer>& racer);
    void OnPlayerDie(const std::shared_ptr<IRidePlayer>& racer);
    void OnPlayerFinished(const std::shared_ptr<IRidePlayer>& racer);
    void OnRideStart();
    void OnSceneHide();

    Engine::Ref<Engine::Component> bikeDynamicOwner_;
    IBikeDynamic* bikeDynamic_ = nullptr;

    Engine::Action<const std::shared_ptr<IRidePlayer>&> onRespawn_, onDie_, onFinished_;
    Engine::Action<> onRideStart_, onSceneHide_;
};

}  // namespace Corvel::Brolt
