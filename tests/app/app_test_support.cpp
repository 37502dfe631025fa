/*
 * Registers the shared Corvel types and then this binary's own two item kinds and component, so
 * that tests can use them through reflection.
 */
#include "app_test_support.h"

#include <unistd.h>

#include <atomic>
#include <fstream>

#include "engine/core/component_factory.h"
#include "engine/core/log_sink.h"
#include "engine/reflect/registry.h"
#include "engine/resources/resource_store.h"
#include "utility/reflection/corvel_types.h"

namespace AppTests {

void RegisterTestTypes() {
    Corvel::RegisterCorvelTypes();
    // The fixture's SetUp comes here before each test, so the same library name is registered
    // repeatedly within one process.
    Engine::Reflect::Registry::RegisterLibrary("app tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("AppTests");
        Engine::AssetClass<AlphaInfo>(module, "AppTests.AlphaInfo")
            .Base<Corvel::DB::DBItem>()
            .Field("power", &AlphaInfo::power);
        Engine::AssetClass<BetaInfo>(module, "AppTests.BetaInfo").Base<Corvel::DB::DBItem>();
        Engine::ComponentClass<Part>(module, "AppTests.Part").Base<Engine::Behaviour>().Field("mass", &Part::mass);
    });
}

}  // namespace AppTests
