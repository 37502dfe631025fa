/*
 * Produces repeatable random numbers from four words of state, with a queue of scripted results in
 * front. Each public draw first goes through TakeScripted, which counts it and hands out a queued
 * value if there is one; otherwise the draw takes its bits from Next, which advances the state.
 */
#include "engine/core/random_source.h"

namespace Engine {

void RandomSource::InitState(int32_t seed) {
    // Spread the seed over the four words with a linear step; xorshift must never be all zero.
    uint32_t s = static_cast<uint32_t>(seed);
    for (auto& word : state_) {
        word = s;
        s = s * 1812433253u + 1u;
    }
    if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) {
        state_[3] = 1;
    }
}

void RandomSource::set_state(const State& state) {
    state_ = state;
    if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) {
        state_[3] = 1;
    }
}

uint32_t RandomSource::Next() {
    uint32_t t = state_[0] ^ (state_[0] << 11);
    state_[0] = state_[1];
    state_[1] = state_[2];
    state_[2] = state_[3];
    state_[3] = state_[3] ^ (state_[3] >> 19) ^ t ^ (t >> 8);
    return state_[3];
}

bool RandomSource::TakeScripted(double& value) {
    // Scripted draws count too, though they leave the generator state untouched.
    ++draws_;
    if (script_.empty()) {
        return false;
    }
    value = script_.front();
    script_.pop_front();
    return true;
}

float RandomSource::value() {
    double scripted;
    if (TakeScripted(scripted)) {
        return static_cast<float>(scripted);
    }
    // Keeps 23 bits, so the largest draw, 8388607, divides to exactly 1.
    return static_cast<float>(Next() & 0x7FFFFFu) / 8388607.0f;
}

float RandomSource::Range(float min, float max) {
    double scripted;
    if (TakeScripted(scripted)) {
        return static_cast<float>(scripted);
    }
    const float t = static_cast<float>(Next() & 0x7FFFFFu) / 8388607.0f;
    return min + (max - min) * t;
}

int32_t RandomSource::Range(int32_t min, int32_t max) {
    double scripted;
    if (TakeScripted(scripted)) {
        return static_cast<int32_t>(scripted);
    }
    // Equal bounds count as a draw but do not advance the state.
    if (min == max) {
        return min;
    }
    const uint32_t r = Next();
    if (max > min) {
        const auto span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
        return static_cast<int32_t>(min + static_cast<int64_t>(r % span));
    }
    // Counts down from min: Range(5, 2) has span 3 and yields 5, 4 or 3. The span is taken in 64
    // bits because the full int32_t width would overflow a 32-bit subtraction.
    const auto span = static_cast<uint64_t>(static_cast<int64_t>(min) - max);
    return static_cast<int32_t>(min - static_cast<int64_t>(r % span));
}

void RandomSource::Script(std::initializer_list<double> values) {
    for (double v : values) {
        script_.push_back(v);
    }
}

}  // namespace Engine
