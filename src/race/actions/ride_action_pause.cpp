/*
 * Writes the engine's global time scale from one reflected flag, so a pause lasts until something
 * writes the scale again, such as this action with pause false.
 */
#include "race/actions/ride_action_pause.h"

#include "engine/core/component_factory.h"
#include "engine/core/time.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void RideActionPause::OnStartAction() { Engine::Time::set_timeScale(pause ? 0.0f : 1.0f); }

void RideActionPause::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideActionPause>(module, "Corvel.Brolt.RideActionPause")
        .Base<AppAction>()
        .Field("pause", &RideActionPause::pause);
}

}  // namespace Corvel::Brolt
