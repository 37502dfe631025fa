#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace Engine {

// The clock the player reads: monotonic seconds for frame and real time, and the UTC
// wall clock in ticks (100 ns since 0001-01-01). Tests inject a manual one.
class TimeSource {
public:
    virtual ~TimeSource() = default;
    // Monotonic seconds from an arbitrary origin.
    virtual double Seconds() const = 0;
    virtual int64_t UtcTicks() const = 0;
};

// The machine's clocks.
class SystemTimeSource final : public TimeSource {
public:
    SystemTimeSource();
    double Seconds() const override;
    int64_t UtcTicks() const override;

private:
    std::chrono::steady_clock::time_point origin_;
};

// A clock that moves only when told; UTC advances with it. Readable from any thread
// (the wall clock is read by the network threads too).
class ManualTimeSource final : public TimeSource {
public:
    // 2025-01-01T00:00:00Z.
    static constexpr int64_t kDefaultUtcStart = 638712864000000000;

    explicit ManualTimeSource(int64_t utcStartTicks = kDefaultUtcStart) : utcStart_(utcStartTicks) {}

    double Seconds() const override { return seconds_.load(std::memory_order_relaxed); }
    int64_t UtcTicks() const override;

    // Moves the clock forward; a negative step is ignored (the clock is monotonic).
    void Advance(double seconds);
    // Sets the wall clock without moving the monotonic one (a device clock change).
    void SetUtcTicks(int64_t ticks);

private:
    std::atomic<double> seconds_{0.0};
    std::atomic<int64_t> utcStart_;
};

}  // namespace Engine
