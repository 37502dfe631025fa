#include "race/ride_unit.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void RideUnit::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideUnit>(module, "Corvel.Brolt.RideUnit")
        .Base<Engine::Behaviour>()
        .Field("bike", &RideUnit::bike);
}

}  // namespace Corvel::Brolt
