/*
 * Drives one racer's bike from the listed input sources. Awake ties the component to its unit and
 * player, and that player's respawn or death starts or stops the routine. Each physics step the
 * routine reads the keys, builds a BikeDynamicInput, replaces parts of it before the start or
 * after the finish, and sends it to the bike. Map, mode and brake force are read anew each step,
 * so setting them needs no restart.
 */
#include "race/input/ride_player_input.h"

#include <algorithm>

#include "app/db/db_item.h"
#include "app/scenes/scenes.h"
#include "bike/assembly/bike_constructor.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/yield.h"
#include "engine/reflect/module.h"
#include "race/i_ride_player.h"
#include "race/input/ride_input_key_collection.h"
#include "race/input/ride_input_state.h"
#include "race/ride.h"
#include "race/ride_input_mode_info.h"
#include "race/ride_unit.h"

namespace Corvel::Brolt {

void RidePlayerInput::UpdateActiveRaceInput(BikeDynamicInput& input, const RideInputState& state,
                                            const RideInputModeInfo* mode) const {
    // Without a map every key is null and reads 0, so the bike gets no key input; autoTorque still
    // applies.
    const RideInputMap empty;
    const RideInputMap& map = inputMap != nullptr ? *inputMap : empty;
    // Right minus left: right 1 and left 0 give 1, and both held give 0.
    input.tilt = state.GetValue(map.tiltRightKey.get()) - state.GetValue(map.tiltLeftKey.get());
    input.nitro = state.GetValue(map.nitroKey.get());
    if (mode != nullptr && mode->autoTorque) {
        // The throttle stays full and the brake key is ignored in this mode; lean and nitro still
        // come from the keys.
        input.torque = 1.0f;
        input.brakes = 0.0f;
    } else {
        input.torque = state.GetValue(map.torqueKey.get());
        input.brakes = state.GetValue(map.brakeKey.get());
    }
}

// The last field is the brake, so a full brake and nothing else goes out until the race is
// running.
void RidePlayerInput::UpdateBeforeStartInput(BikeDynamicInput& input) { input = {0.0f, 0.0f, 0.0f, 1.0f}; }

void RidePlayerInput::UpdateAfterFinishInput(BikeDynamicInput& input) {
    input.torque = 0.0f;
    input.brakes = 1.0f;
    input.nitro = 0.0f;
    // The clamp keeps the step from passing FinishTilt: a product of 0.25 moves the tilt a quarter
    // of the way, while 1.5 counts as 1 and lands on it.
    const float rate = std::clamp(Engine::Time::deltaTime() * FinishTiltRate, 0.0f, 1.0f);
    input.tilt += (FinishTilt - input.tilt) * rate;
}

// A started ride that is still counting down is not racing yet: 2 seconds left gives false, 0
// gives true.
bool RidePlayerInput::IsRacing(const Ride* ride) {
    return ride != nullptr && ride->isRideStarted() && ride->timeBeforeStart() <= 0.0f;
}

void RidePlayerInput::Awake() {
    ride = Engine::Ref<Ride>(Ride::instance());
    unit = Engine::Ref<RideUnit>(GetComponent<RideUnit>());
    if (RideUnit* owner = unit.get()) player = owner->ridePlayer();
}

void RidePlayerInput::OnEnable() {
    Ride::playerRespawn.Add(this, &RidePlayerInput::OnPlayerRespawn);
    Ride::playerDie.Add(this, &RidePlayerInput::OnPlayerDie);
    Scenes::SceneHide.Add(this, &RidePlayerInput::StopInput);
}

void RidePlayerInput::OnDisable() {
    Ride::playerRespawn.Remove(this, &RidePlayerInput::OnPlayerRespawn);
    Ride::playerDie.Remove(this, &RidePlayerInput::OnPlayerDie);
    Scenes::SceneHide.Remove(this, &RidePlayerInput::StopInput);
}

void RidePlayerInput::Start() {
    ride = Engine::Ref<Ride>(Ride::instance());
    const RideUnit* owner = unit.get();
    if (player != nullptr && owner != nullptr && owner->bike() != nullptr) RestartInput();
}

void RidePlayerInput::OnPlayerRespawn(const std::shared_ptr<IRidePlayer>& racer) {
    if (racer != nullptr && racer == player) RestartInput();
}

void RidePlayerInput::OnPlayerDie(const std::shared_ptr<IRidePlayer>& racer) {
    if (racer != nullptr && racer == player) StopInput();
}

void RidePlayerInput::RestartInput() {
    StopInput();
    routine_ = StartRoutine(C_UpdateInput());
}

void RidePlayerInput::StopInput() {
    if (routine_) StopRoutine(routine_);
    routine_ = {};
}

Engine::Routine RidePlayerInput::C_UpdateInput() {
    co_yield Engine::Yield::EndOfFrame();
    // The key set is copied once; a key registered later reads 0 until the routine restarts.
    RideInputState state(DB::DBList::GetItems<RideInputKeyInfo>());
    const RideUnit* owner = unit.get();
    BikeConstructor* bikeNode = owner != nullptr ? owner->bike() : nullptr;
    IBikeDynamic* bike = bikeNode != nullptr ? bikeNode->sceneNode().GetComponent<IBikeDynamic>() : nullptr;
    if (bike == nullptr) co_return;
    // The bike goes with its node (a respawn builds a new one): the handle says when.
    const Engine::Ref<Engine::Component> bikeAlive(dynamic_cast<Engine::Component*>(bike));
    BikeDynamicInput input;
    while (bikeAlive) {
        const bool racing = IsRacing(ride.get());
        const bool finished = player != nullptr && player->stateData().finished;
        input = {};
        // Read before the start too, so a click made during the countdown is used up and does not
        // fire at the start.
        RideInputKeyCollection::ReadState(state);
        UpdateActiveRaceInput(input, state, inputMode.get());
        // The finish is tested before racing, so the finish brake applies even if the race no
        // longer counts as running.
        if (finished) {
            UpdateAfterFinishInput(input);
            bike->ForceBrake(forceBrake);
        } else if (!racing) {
            UpdateBeforeStartInput(input);
        }
        if (!bikeAlive) co_return;
        bike->UpdateInput(input);
        co_yield Engine::Yield::FixedStep();
    }
}

// The key map is not among the fields: it is handed over at run time through SetInputMap.
void RidePlayerInput::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RidePlayerInput>(module, "Corvel.Brolt.RidePlayerInput")
        .Base<Engine::Behaviour>()
        .Field("forceBrake", &RidePlayerInput::forceBrake)
        .Field("inputMode", &RidePlayerInput::inputMode)
        .Method("SetInputMode", &RidePlayerInput::SetInputMode)
        .Method("SetForceBrake", &RidePlayerInput::SetForceBrake)
        .Method("C_UpdateInput", &RidePlayerInput::C_UpdateInput);
}

}  // namespace Corvel::Brolt
