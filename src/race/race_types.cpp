#include "race/race_types.h"

#include "engine/reflect/registry.h"
#include "race/ride_unit.h"

namespace Corvel::Brolt {

void RegisterRaceTypes() {
    Engine::Reflect::Registry::RegisterLibrary("Corvel.Race", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        RideUnit::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
