/*
 * Ties one bot driver to one racer: race events come in for every racer, are filtered down to this
 * one, and start or stop the driving of a life. A subclass's routine computes the lean and
 * throttle and passes them through DriveStep, which picks the input for the race's phase and hands
 * it to the bike. TakeBikeDynamic has to succeed before bikeDynamic() gives that routine anything
 * to drive.
 */
#include "race/bots/ride_bot_driver.h"

#include <algorithm>

#include "app/scenes/scenes.h"
#include "bike/assembly/bike_constructor.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "race/bots/bot_driving.h"
#include "race/bots/ride_bots.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "race/ride_unit.h"
#include "race/smile_pack_info.h"
#include "race/unit/ride_unit_smiles.h"

namespace Corvel::Brolt {

// The interface pointer alone cannot tell that its component is gone, so the handle taken with it
// decides whether it may still be used.
IBikeDynamic* RideBotDriver::bikeDynamic() const { return bikeDynamicOwner_ ? bikeDynamic_ : nullptr; }

void RideBotDriver::Awake() {
    ride = Engine::Ref<Ride>(Ride::instance());
    unit = Engine::Ref<RideUnit>(GetComponent<RideUnit>());
    player = unit ? unit->ridePlayer() : nullptr;
    unitSmiles = Engine::Ref<RideUnitSmiles>(GetComponent<RideUnitSmiles>());
    smiles = BotDriving::PackSmiles(player.get());
}

void RideBotDriver::Start() {
    // Looked up before the call below, so that a life started from here already finds the bot
    // module.
    if (ride) rideBots = Engine::Ref<RideBots>(ride->sceneNode().GetComponentInChildren<RideBots>(true));
    // Covers a racer whose bike was live before this driver subscribed: its respawn event has
    // passed, so the life is started by hand.
    if (player != nullptr && !player->stateData().dead && unit && unit->bike() != nullptr) OnPlayerRespawn(player);
}

void RideBotDriver::OnEnable() {
    onRespawn_ = Ride::playerRespawn.Add(this, &RideBotDriver::OnPlayerRespawn);
    onDie_ = Ride::playerDie.Add(this, &RideBotDriver::OnPlayerDie);
    onSceneHide_ = Scenes::SceneHide.Add(this, &RideBotDriver::OnSceneHide);
    onRideStart_ = Ride::rideStart.Add(this, &RideBotDriver::OnRideStart);
    onFinished_ = Ride::playerFinished.Add(this, &RideBotDriver::OnPlayerFinished);
}

void RideBotDriver::OnDisable() {
    Ride::playerRespawn.Remove(onRespawn_);
    Ride::playerDie.Remove(onDie_);
    Scenes::SceneHide.Remove(onSceneHide_);
    Ride::rideStart.Remove(onRideStart_);
    Ride::playerFinished.Remove(onFinished_);
}

bool RideBotDriver::TakeBikeDynamic() {
    BikeConstructor* bike = unit ? unit->bike() : nullptr;
    bikeDynamic_ = bike != nullptr ? bike->GetComponent<IBikeDynamic>() : nullptr;
    // The handle needs a component, and the interface is not one by type, hence the cross-cast. A
    // null interface casts to null and ends in the warning below, as does a unit without a bike.
    bikeDynamicOwner_ = Engine::Ref<Engine::Component>(dynamic_cast<Engine::Component*>(bikeDynamic_));
    if (!bikeDynamicOwner_) {
        bikeDynamic_ = nullptr;
        Engine::Log::Warning("Bike exist but doesnt have dynamic component", Engine::Ref<Engine::Object>(this));
        return false;
    }
    return true;
}

bool RideBotDriver::DriveStep(const Engine::Ref<RideBotDriver>& self, IBikeDynamic& bike,
                              const BikeDynamicInput& racingInput, bool racing, bool finished, float dt) {
    BikeDynamicInput input;
    // The finish outranks racing: with both flags set the bike brakes and the racing throttle is
    // dropped. Only the lean is carried over, as the value the after-finish rule eases from.
    if (finished) {
        bike.ForceBrake(ForceBrake);
        input.tilt = racingInput.tilt;
        UpdateAfterFinishInput(input, dt);
    } else if (racing) {
        input = racingInput;
    } else {
        UpdateBeforeStartInput(input);
    }
    bike.UpdateInput(input);
    // The bike's handlers (a boost starting) may have ended this driver or the bike.
    if (!self) return false;
    if (racing && !finished) {
        // Drawn on each racing step, so the chance is tiny: at 50 steps a second it averages one
        // hit in 40 seconds.
        UseRandomSmile(0.0005f);
        if (!self) return false;
    }
    return true;
}

void RideBotDriver::StopDriving() {
    StopAllRoutines();
    // Clears the handles too, so neither goes on naming a routine that was just stopped.
    inputRoutine_ = {};
    crazyRoutine_ = {};
}

void RideBotDriver::OnPlayerRespawn(const std::shared_ptr<IRidePlayer>& racer) {
    if (racer == nullptr || racer != player) return;
    OnOwnRespawn();
}

void RideBotDriver::OnPlayerDie(const std::shared_ptr<IRidePlayer>& racer) {
    if (racer == nullptr || racer != player) return;
    ++deadsCounter;
    StopDriving();
    // The chance grows with the deaths of this race, the current one included: 0.025 for the
    // first, 0.075 for the third, and 0.25 from the tenth on.
    UseRandomSmile(std::clamp(static_cast<float>(deadsCounter) / 10.0f, 0.0f, 1.0f) * 0.25f);
    OnOwnDeath();
}

void RideBotDriver::OnPlayerFinished(const std::shared_ptr<IRidePlayer>& racer) {
    if (racer == nullptr || racer != player) return;
    UseRandomSmile(0.5f);
}

void RideBotDriver::OnRideStart() {
    ClearState();
    UseRandomSmile(0.25f);
}

void RideBotDriver::OnSceneHide() { StopDriving(); }

int32_t RideBotDriver::StartNitroBudget() const { return BotDriving::RandomNitroBudget(difficult); }

void RideBotDriver::ClearState() {
    // Goes through the virtual budget, so a subclass's own rule applies here as well.
    nitroLeft = StartNitroBudget();
    deadsCounter = 0;
}

void RideBotDriver::UseRandomSmile(float probability) {
    BotDriving::UseRandomSmile(probability, unitSmiles.get(), smiles, player.get());
}

void RideBotDriver::UpdateBeforeStartInput(BikeDynamicInput& input) {
    input.nitro = 0.0f;
    input.tilt = 0.0f;
    input.torque = 0.0f;
    input.brakes = 1.0f;
}

void RideBotDriver::UpdateAfterFinishInput(BikeDynamicInput& input, float dt) {
    input.torque = 0.0f;
    input.brakes = 1.0f;
    input.nitro = 0.0f;
    // Closes a share of the gap to -0.1 set by the step: with dt 0.01 the share is 0.5, and a lean
    // of 0.5 becomes 0.2. The clamp keeps a long step from overshooting.
    input.tilt = input.tilt + (-0.1f - input.tilt) * std::clamp(dt * 50.0f, 0.0f, 1.0f);
}

}  // namespace Corvel::Brolt
