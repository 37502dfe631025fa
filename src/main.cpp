#include <cstdio>

#include "engine/engine.h"

int main() {
    std::printf("corvel engine %s\n", Engine::Version());
    return 0;
}
