#pragma once

#include <cstdint>

namespace Engine {

// The shared random source of the current player context (see RandomSource).
class Random {
public:
    Random() = delete;

    static void InitState(int32_t seed);
    // A float in [0, 1], both ends included.
    static float value();
    // A float in [min, max], both ends included.
    static float Range(float min, float max);
    // An integer in [min, max) (see RandomSource::Range for the other orders).
    static int32_t Range(int32_t min, int32_t max);
};

}  // namespace Engine
