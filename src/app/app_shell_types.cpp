#include "app/app_shell_types.h"

#include "app/app_modules.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/registry.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

void RegisterAppShellTypes() {
    Reflect::RegisterEngineTypes();
    Reflect::Registry::RegisterLibrary("Corvel.AppShell", [] {
        Reflect::Module& brolt = Reflect::Registry::DefineModule("Corvel.Brolt");
        AppModules::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
