/*
 * Drives the local racer's bike from a throttle, a brake and a nitro key, working out the lean
 * itself. Start or a local respawn begins a routine that, once per physics step, reads the listed
 * sources, derives lean and reverse from them and sends the result to the bike. The racer's death
 * or the hiding of the scene stops it. The rules for before the start and after the finish are
 * borrowed from RidePlayerInput's static methods.
 */
#include "race/input/ride_input_controller_test.h"

#include "app/db/db_item.h"
#include "app/scenes/scenes.h"
#include "app/settings/setting_info.h"
#include "bike/assembly/bike_constructor.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "bike/dynamics/i_bike_wheel.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/core/yield.h"
#include "engine/reflect/module.h"
#include "race/i_ride_player.h"
#include "race/input/ride_input_key_collection.h"
#include "race/input/ride_input_state.h"
#include "race/input/ride_player_input.h"
#include "race/ride.h"
#include "race/ride_input_mode_info.h"
#include "race/ride_unit.h"

namespace Corvel::Brolt {

void RideInputControllerTest::OnEnable() {
    Ride::localPlayerRespawn.Add(this, &RideInputControllerTest::OnLocalPlayerRespawn);
    Ride::playerDie.Add(this, &RideInputControllerTest::OnPlayerDie);
    Scenes::SceneHide.Add(this, &RideInputControllerTest::StopInput);
    SettingInfo::settingChanged.Add(this, &RideInputControllerTest::OnSettingChanged);
}

void RideInputControllerTest::OnDisable() {
    Ride::localPlayerRespawn.Remove(this, &RideInputControllerTest::OnLocalPlayerRespawn);
    Ride::playerDie.Remove(this, &RideInputControllerTest::OnPlayerDie);
    Scenes::SceneHide.Remove(this, &RideInputControllerTest::StopInput);
    SettingInfo::settingChanged.Remove(this, &RideInputControllerTest::OnSettingChanged);
}

void RideInputControllerTest::Start() {
    ride = Engine::Ref<Ride>(Ride::instance());
    const Ride* race = ride.get();
    player = race != nullptr ? race->localPlayer() : nullptr;
    const RideUnit* unit = player != nullptr ? player->unit() : nullptr;
    // Covers a bike that is already there when this component starts, whose respawn event it would
    // have missed; otherwise the event starts the routine.
    if (unit != nullptr && unit->bike() != nullptr) OnLocalPlayerRespawn();
}

void RideInputControllerTest::OnLocalPlayerRespawn() {
    // The player is taken again at each respawn, as OnPlayerDie matches on this pointer.
    if (const Ride* race = ride.get()) player = race->localPlayer();
    RestartInput();
}

void RideInputControllerTest::OnPlayerDie(const std::shared_ptr<IRidePlayer>& racer) {
    if (racer != nullptr && racer == player) StopInput();
}

void RideInputControllerTest::OnSettingChanged(SettingInfo* setting) {
    if (setting != nullptr && setting == inputSettingInfo.get()) inputMode = SettingMode();
}

Engine::Ref<RideInputModeInfo> RideInputControllerTest::SettingMode() const {
    const SettingInfo* setting = inputSettingInfo.get();
    return setting != nullptr ? setting->GetItem<RideInputModeInfo>() : nullptr;
}

void RideInputControllerTest::RestartInput() {
    // Stopping first leaves at most one routine behind routine_, so a restart does not feed the
    // same bike twice.
    StopInput();
    routine_ = StartRoutine(C_UpdateInput());
}

void RideInputControllerTest::StopInput() {
    if (routine_) StopRoutine(routine_);
    routine_ = {};
}

Engine::Routine RideInputControllerTest::C_UpdateInput() {
    co_yield Engine::Yield::EndOfFrame();
    RideInputState state(DB::DBList::GetItems<RideInputKeyInfo>());
    const RideUnit* unit = player != nullptr ? player->unit() : nullptr;
    BikeConstructor* bikeNode = unit != nullptr ? unit->bike() : nullptr;
    IBikeDynamic* bike = bikeNode != nullptr ? bikeNode->sceneNode().GetComponent<IBikeDynamic>() : nullptr;
    if (bike == nullptr) co_return;
    // The interface pointer cannot tell when the bike is destroyed, so the cast finds its
    // Component side for a handle that can. A null result leaves the handle empty and the loop
    // never runs.
    const Engine::Ref<Engine::Component> bikeAlive(dynamic_cast<Engine::Component*>(bike));
    // Kept for the drivers' common shape: this driver applies no autoTorque.
    inputMode = SettingMode();
    BikeDynamicInput input;
    while (bikeAlive) {
        const bool racing = RidePlayerInput::IsRacing(ride.get());
        const bool finished = player != nullptr && player->stateData().finished;
        RideInputKeyCollection::ReadState(state);
        const float nitro = state.GetValue(nitroKey.get());
        float torque = state.GetValue(torqueKey.get());
        float brakes = state.GetValue(brakeKey.get());
        // The wheels are looked up afresh every step: they go with their nodes.
        const IBikeWheel* front = bike->frontWheel();
        const IBikeWheel* rear = bike->rearWheel();
        // Both wheels must touch, so a wheelie counts as airborne, and so does a missing wheel.
        const bool grounded = front != nullptr && front->isGrounded() && rear != nullptr && rear->isGrounded();
        float tilt = 0.0f;
        // The brake is tested first and wins when both are held: in the air, brake 1 and throttle
        // 1 give tilt 1, not -1.
        if (!grounded && brakes > 0.0f) {
            tilt = 1.0f;
        } else if (torque > 0.0f && !grounded) {
            tilt = -1.0f;
        }
        // The lean is settled before this rewrites the key values: brake 1 alone in the air gives
        // tilt 1, then torque -0.5 and brakes 0. With the throttle held too, both values pass
        // through unchanged.
        if (brakes > 0.0f && torque <= 0.0f && !finished) {
            torque = ReverseTorque;
            brakes = 0.0f;
        }
        if (finished) {
            bike->ForceBrake(forceBrake);
            // The fields are nitro, tilt, torque and brakes, in this order. The tilt is filled in
            // first because UpdateAfterFinishInput eases from it.
            input = {0.0f, tilt, 0.0f, 1.0f};
            RidePlayerInput::UpdateAfterFinishInput(input);
        } else if (!racing) {
            input = {};
            RidePlayerInput::UpdateBeforeStartInput(input);
        } else {
            input = {nitro, tilt, torque, brakes};
        }
        // Checked again because ForceBrake may have run since the loop test, and bike is a raw
        // pointer.
        if (!bikeAlive) co_return;
        bike->UpdateInput(input);
        co_yield Engine::Yield::FixedStep();
    }
}

void RideInputControllerTest::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideInputControllerTest>(module, "Corvel.Brolt.RideInputControllerTest")
        .Base<Engine::Behaviour>()
        .Field("forceBrake", &RideInputControllerTest::forceBrake)
        .Field("inputSettingInfo", &RideInputControllerTest::inputSettingInfo)
        .Field("torqueKey", &RideInputControllerTest::torqueKey)
        .Field("brakeKey", &RideInputControllerTest::brakeKey)
        .Field("nitroKey", &RideInputControllerTest::nitroKey)
        .Method("C_UpdateInput", &RideInputControllerTest::C_UpdateInput);
}

}  // namespace Corvel::Brolt
