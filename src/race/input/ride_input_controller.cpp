/*
 * Passes the race's input setup on to the local racers' drivers. Two events lead to UpdatePlayers:
 * the race's units being ready and a change of the input setting. It finds or adds a
 * RidePlayerInput on each local unit and hands it the key map, mode and brake force; reading keys
 * and driving the bike is left to that component.
 */
#include "race/input/ride_input_controller.h"

#include "app/settings/setting_info.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"
#include "race/i_ride_player.h"
#include "race/input/ride_player_input.h"
#include "race/ride.h"
#include "race/ride_input_mode_info.h"
#include "race/ride_unit.h"

namespace Corvel::Brolt {

// Enabling only subscribes. A controller enabled after unitsInited has fired binds nothing until
// the input setting changes or UpdatePlayers is called.
void RideInputController::OnEnable() {
    Ride::unitsInited.Add(this, &RideInputController::UpdatePlayers);
    SettingInfo::settingChanged.Add(this, &RideInputController::OnSettingChanged);
}

void RideInputController::OnDisable() {
    Ride::unitsInited.Remove(this, &RideInputController::UpdatePlayers);
    SettingInfo::settingChanged.Remove(this, &RideInputController::OnSettingChanged);
}

std::shared_ptr<const RideInputMap> RideInputController::CreateInputMap() const {
    // Filled by position, so the order must match RideInputMap's fields; all five have the same
    // type, and a swap would compile unnoticed.
    return std::make_shared<const RideInputMap>(RideInputMap{torqueKey, brakeKey, tiltLeftKey, tiltRightKey, nitroKey});
}

void RideInputController::UpdatePlayers() {
    const Ride* ride = Ride::instance();
    if (ride == nullptr) return;
    const std::shared_ptr<const RideInputMap> map = CreateInputMap();
    const SettingInfo* setting = inputSettingInfo.get();
    // Without a setting the mode is null, which the driver treats as manual throttle and brake.
    const Engine::Ref<RideInputModeInfo> mode = setting != nullptr ? setting->GetItem<RideInputModeInfo>() : nullptr;
    const Engine::Ref<RideInputController> self(this);
    // Adding a driver wakes it: work on a copy of the racer list, and stop if that woke
    // something that took this controller away.
    const Ride::PlayerList players = ride->players();
    for (const Ride::PlayerPtr& racer : players) {
        if (racer == nullptr || racer->playerType() != RidePlayerType::LocalPlayer) continue;
        RideUnit* unit = racer->unit();
        if (unit == nullptr) continue;
        RidePlayerInput* input = unit->GetComponent<RidePlayerInput>();
        if (input == nullptr) input = &unit->sceneNode().AddComponent<RidePlayerInput>();
        // Tested before forceBrake is read below, since that is a member of this controller; map
        // and mode are locals and outlive it.
        if (!self) return;
        input->SetInputMap(map);
        input->SetInputMode(mode);
        input->SetForceBrake(forceBrake);
    }
}

void RideInputController::OnSettingChanged(SettingInfo* setting) {
    if (setting != nullptr && setting == inputSettingInfo.get()) UpdatePlayers();
}

void RideInputController::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideInputController>(module, "Corvel.Brolt.RideInputController")
        .Base<Engine::Behaviour>()
        .Field("forceBrake", &RideInputController::forceBrake)
        .Field("inputSettingInfo", &RideInputController::inputSettingInfo)
        .Field("torqueKey", &RideInputController::torqueKey)
        .Field("brakeKey", &RideInputController::brakeKey)
        .Field("tiltLeftKey", &RideInputController::tiltLeftKey)
        .Field("tiltRightKey", &RideInputController::tiltRightKey)
        .Field("nitroKey", &RideInputController::nitroKey)
        .Method("UpdatePlayers", &RideInputController::UpdatePlayers);
}

}  // namespace Corvel::Brolt
