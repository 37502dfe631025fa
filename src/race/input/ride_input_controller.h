#pragma once

#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "race/input/i_ride_input_key.h"
#include "race/input/ride_input_map.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class SettingInfo;

// The race component that binds the key map, the chosen input mode and the after-finish
// brake force to every local racer: at unitsInited (before the racers spawn) and whenever
// the input setting changes, so a new mode takes effect at the next physics step.
class RideInputController : public Engine::Behaviour, public IRideInputController {
public:
    float forceBrake = 15.0f;
    // Holds the chosen RideInputModeInfo.
    Engine::Ref<SettingInfo> inputSettingInfo;
    Engine::Ref<RideInputKeyInfo> torqueKey;
    Engine::Ref<RideInputKeyInfo> brakeKey;
    Engine::Ref<RideInputKeyInfo> tiltLeftKey;
    Engine::Ref<RideInputKeyInfo> tiltRightKey;
    Engine::Ref<RideInputKeyInfo> nitroKey;

    // Every LocalPlayer's unit gets a RidePlayerInput (added when missing) with one shared
    // map, the setting's mode and forceBrake; nobody else is touched.
    void UpdatePlayers();
    std::shared_ptr<const RideInputMap> CreateInputMap() const;
    void OnSettingChanged(SettingInfo* setting);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Corvel::Brolt
