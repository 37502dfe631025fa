#pragma once

#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "race/input/i_ride_input_key.h"
#include "race/input/ride_input_key_info.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class IRidePlayer;
class Ride;
class RideInputModeInfo;
class SettingInfo;

// An alternative driver of the local racer with two buttons and automatic lean: in the air
// the brake leans forward and the throttle back; the brake alone reverses. It follows the
// local racer across respawns and ignores the mode's autoTorque.
class RideInputControllerTest : public Engine::Behaviour, public IRideInputController {
public:
    static constexpr float ReverseTorque = -0.5f;

    float forceBrake = 15.0f;
    Engine::Ref<SettingInfo> inputSettingInfo;
    Engine::Ref<RideInputKeyInfo> torqueKey;
    Engine::Ref<RideInputKeyInfo> brakeKey;
    Engine::Ref<RideInputKeyInfo> nitroKey;
    Engine::Ref<Ride> ride;
    std::shared_ptr<IRidePlayer> player;
    Engine::Ref<RideInputModeInfo> inputMode;

    bool running() const { return routine_.isRunning(); }

    Engine::Routine C_UpdateInput();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void RestartInput();
    void StopInput();
    void OnLocalPlayerRespawn();
    void OnPlayerDie(const std::shared_ptr<IRidePlayer>& racer);
    void OnSettingChanged(SettingInfo* setting);
    Engine::Ref<RideInputModeInfo> SettingMode() const;

    Engine::RoutineHandle routine_;
};

}  // namespace Corvel::Brolt
