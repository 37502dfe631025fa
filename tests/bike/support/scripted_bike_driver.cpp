/*
 * Replays a scripted input log into a bike, one entry per fixed step, and records what it handed
 * over.
 */
#include "bike/support/scripted_bike_driver.h"

#include "bike/dynamics/i_bike_dynamic.h"
#include "engine/core/scene_node.h"
#include "engine/core/yield.h"

namespace BikeTests {

void ScriptedBikeDriver::set_bike(Corvel::Brolt::IBikeDynamic* bike, Engine::Component* owner) {
    bike_ = bike;
    owner_ = Engine::Ref<Engine::Component>(owner);
}

Corvel::Brolt::BikeDynamicInput ScriptedBikeDriver::InputAt(int32_t step) const {
    Corvel::Brolt::BikeDynamicInput input;
    for (const ScriptedInput& line : script) {
        // The last matching line wins, so the script must be sorted by fromStep: with lines at 0,
        // 10 and 20, step 12 uses the line at 10. Before the first line the input is a default
        // one.
        if (line.fromStep <= step) input = line.input;
    }
    return input;
}

void ScriptedBikeDriver::Start() {
    if (bike_ == nullptr) {
        bike_ = GetComponent<Corvel::Brolt::IBikeDynamic>();
        owner_ = Engine::Ref<Engine::Component>(dynamic_cast<Engine::Component*>(bike_));
    }
    StartRoutine(C_Drive());
}

Engine::Routine ScriptedBikeDriver::C_Drive() {
    while (true) {
        co_yield Engine::Yield::FixedStep();
        // bike_ is a raw pointer, so the owner reference tells whether the bike still exists.
        if (!owner_) co_return;
        const Corvel::Brolt::BikeDynamicInput input = InputAt(step_);
        history.push_back(input);
        bike_->UpdateInput(input);
        if (finishStep >= 0 && step_ >= finishStep && owner_) bike_->ForceBrake(forceBrake);
        ++step_;
    }
}

}  // namespace BikeTests
