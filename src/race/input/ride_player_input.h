#pragma once

#include <memory>
#include <utility>

#include "bike/dynamics/bike_dynamic_input.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "race/input/ride_input_map.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class IRidePlayer;
class Ride;
class RideInputModeInfo;
class RideInputState;
class RideUnit;

// The local racer's driver, on its unit's node. From each spawn of its racer to its death
// (or until the scene starts to go away) a routine reads every input source once per physics
// step, applies the input mode and the before-start and after-finish rules, and hands the
// bike one input record. The race's input controller binds map, mode and brake force at
// unitsInited, before the racers spawn.
class RidePlayerInput : public Engine::Behaviour {
public:
    // Seen as an after-finish tilt target: the bike leans back a little while it brakes.
    static constexpr float FinishTilt = -0.1f;
    static constexpr float FinishTiltRate = 50.0f;

    Engine::Ref<Ride> ride;
    Engine::Ref<RideUnit> unit;
    std::shared_ptr<IRidePlayer> player;
    float forceBrake = 15.0f;
    std::shared_ptr<const RideInputMap> inputMap;
    Engine::Ref<RideInputModeInfo> inputMode;

    void SetInputMode(const Engine::Ref<RideInputModeInfo>& mode) { inputMode = mode; }
    void SetInputMap(std::shared_ptr<const RideInputMap> map) { inputMap = std::move(map); }
    void SetForceBrake(float force) { forceBrake = force; }

    // The three input rules, on a record that starts cleared. The active-race rule reads the
    // keys of the bound map (none reads as 0).
    void UpdateActiveRaceInput(BikeDynamicInput& input, const RideInputState& state,
                               const RideInputModeInfo* mode) const;
    // Shared with the other drivers.
    static void UpdateBeforeStartInput(BikeDynamicInput& input);
    // Eases the tilt toward FinishTilt by the engine's delta time of the moment (the fixed
    // step inside a physics step).
    static void UpdateAfterFinishInput(BikeDynamicInput& input);
    // The race runs: started and the countdown is over.
    static bool IsRacing(const Ride* ride);

    // The routine runs (tests).
    bool running() const { return routine_.isRunning(); }

    Engine::Routine C_UpdateInput();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void RestartInput();
    void StopInput();
    void OnPlayerRespawn(const std::shared_ptr<IRidePlayer>& racer);
    void OnPlayerDie(const std::shared_ptr<IRidePlayer>& racer);

    Engine::RoutineHandle routine_;
};

}  // namespace Corvel::Brolt
