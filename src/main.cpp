#include <cstdio>

#include "core/fix_culture_runtime.h"
#include "engine/engine.h"
#include "utility/reflection/corvel_types.h"

int main() {
    // Before anything formats or parses a number.
    Corvel::FixCultureRuntime::FixCulture();
    Corvel::RegisterCorvelTypes();
    std::printf("corvel engine %s\n", Engine::Version());
    return 0;
}
