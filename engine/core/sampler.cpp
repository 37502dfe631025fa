/*
 * Sums the time between Begin and End on the steady clock, which changes to the system time cannot
 * disturb.
 */
#include "engine/core/sampler.h"

namespace Engine {

void Sampler::Begin() {
    started_ = std::chrono::steady_clock::now();
    sampling_ = true;
}

void Sampler::End() {
    if (!sampling_) return;
    sampling_ = false;
    total_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    ++count_;
}

}  // namespace Engine
