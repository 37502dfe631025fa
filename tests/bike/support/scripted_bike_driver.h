#pragma once

#include <cstdint>
#include <vector>

#include "bike/dynamics/bike_dynamic_input.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace Corvel::Brolt {
class IBikeDynamic;
}

namespace BikeTests {

// One line of an input log: the input handed to the bike from `fromStep` (counted from 0,
// the first fixed step after the driver started) until the next line.
struct ScriptedInput {
    int32_t fromStep = 0;
    Corvel::Brolt::BikeDynamicInput input;
};

// A driver as the race's drivers are: its routine waits for the end of every fixed step and
// then hands the bike one input through IBikeDynamic::UpdateInput; from `finishStep` on it
// also calls ForceBrake(forceBrake) every step, as drivers do after the finish. Add it to the
// node that carries the bike's IBikeDynamic (or set `bike` before its Start).
class ScriptedBikeDriver : public Engine::Behaviour {
public:
    std::vector<ScriptedInput> script;
    // Steps from which the bike is braked with ForceBrake; negative: never.
    int32_t finishStep = -1;
    float forceBrake = 50.0f;
    // Every input handed over, one per step, in order.
    std::vector<Corvel::Brolt::BikeDynamicInput> history;

    void set_bike(Corvel::Brolt::IBikeDynamic* bike, Engine::Component* owner);
    int32_t step() const { return step_; }
    // The script's input at `step`.
    Corvel::Brolt::BikeDynamicInput InputAt(int32_t step) const;

protected:
    void Start() override;

private:
    Engine::Routine C_Drive();

    Corvel::Brolt::IBikeDynamic* bike_ = nullptr;
    Engine::Ref<Engine::Component> owner_;
    int32_t step_ = 0;
};

}  // namespace BikeTests
