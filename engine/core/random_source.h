#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>

namespace Engine {

// The shared pseudo-random source: xorshift128 over a seed, the same sequence on every
// machine. Tests can script it: queued values are returned, in order, as the results of
// the next draws (whatever the draw's range), and every draw is counted.
class RandomSource {
public:
    using State = std::array<uint32_t, 4>;

    explicit RandomSource(int32_t seed = 0) { InitState(seed); }

    void InitState(int32_t seed);
    const State& state() const { return state_; }
    void set_state(const State& state);

    // A float in [0, 1], both ends included.
    float value();
    // A float in [min, max], both ends included.
    float Range(float min, float max);
    // An integer in [min, max) when max > min; in (max, min] when max < min; min when equal.
    int32_t Range(int32_t min, int32_t max);

    void Script(std::initializer_list<double> values);
    void Push(double value) { script_.push_back(value); }
    void ClearScript() { script_.clear(); }
    size_t scriptedLeft() const { return script_.size(); }
    int64_t drawCount() const { return draws_; }

private:
    uint32_t Next();
    bool TakeScripted(double& value);

    State state_{};
    std::deque<double> script_;
    int64_t draws_ = 0;
};

}  // namespace Engine
