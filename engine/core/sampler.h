#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace Engine {

// A named profiler sampler: code brackets the work it measures with Begin and End, and
// the sampler adds up the real (wall-clock, not game) time and the number of samples,
// for a debug overlay to show. A sampler does not nest with itself: a Begin while
// sampling restarts the sample, an End without a Begin does nothing.
class Sampler {
public:
    explicit Sampler(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void Begin();
    void End();
    bool isSampling() const { return sampling_; }
    int64_t sampleCount() const { return count_; }
    double totalSeconds() const { return total_; }

private:
    std::string name_;
    std::chrono::steady_clock::time_point started_{};
    bool sampling_ = false;
    int64_t count_ = 0;
    double total_ = 0.0;
};

}  // namespace Engine
