#include <cstdio>

#include "core/fix_culture_runtime.h"
#include "engine/engine.h"

int main() {
    // Before anything formats or parses a number.
    Corvel::FixCultureRuntime::FixCulture();
    std::printf("corvel engine %s\n", Engine::Version());
    return 0;
}
