/*
 * Puts the country item and its detector into the reflection registry: the engine's types go
 * first, then one library callback describes both in the Corvel.Brolt module.
 */
#include "server/web_types.h"

#include "engine/reflect/engine_types.h"
#include "engine/reflect/registry.h"
#include "server/country_detection.h"
#include "server/country_info.h"

namespace Corvel::Brolt {

void RegisterWebTypes() {
    Engine::Reflect::RegisterEngineTypes();
    Engine::Reflect::Registry::RegisterLibrary("Corvel.Web", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        CountryInfo::DescribeType(brolt);
        CountryDetection::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
