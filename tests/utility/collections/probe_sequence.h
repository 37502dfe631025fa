#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/lang/enumerable.h"

namespace CorvelTest {

// What a probed source saw: how often it was opened and closed, how many items were read.
struct ProbeLog {
    int opened = 0;
    int closed = 0;
    int reads = 0;
    // When set, every closing of a probe appends its log here, to check the order.
    std::vector<const ProbeLog*>* closings = nullptr;
    bool AllClosed() const { return opened == closed; }
};

// The error a probe throws when it reaches its failing position.
struct ProbeError : std::runtime_error {
    ProbeError() : std::runtime_error("probe failed") {}
};

// A source that records its enumerations in a log and can fail at one position: the
// instrument for "reads nothing when made", "reads only as far as asked" and "closes on
// end, abandon and error".
template <typename T>
class ProbeCursor final : public Engine::IEnumerator<T> {
public:
    ProbeCursor(ProbeLog* log, std::shared_ptr<const std::vector<T>> items, int32_t failAt)
        : log_(log), items_(std::move(items)), failAt_(failAt) {
        ++log_->opened;
    }
    ~ProbeCursor() override {
        ++log_->closed;
        if (log_->closings) log_->closings->push_back(log_);
    }

    bool MoveNext() override {
        if (next_ == failAt_) throw ProbeError();
        if (next_ >= static_cast<int32_t>(items_->size())) return false;
        ++next_;
        ++log_->reads;
        return true;
    }
    const T& Current() const override { return (*items_)[static_cast<size_t>(next_ - 1)]; }

private:
    ProbeLog* log_;
    std::shared_ptr<const std::vector<T>> items_;
    int32_t failAt_;
    int32_t next_ = 0;
};

template <typename T>
Engine::Enumerable<T> Probe(ProbeLog* log, std::vector<T> items, int32_t failAt = -1) {
    auto shared = std::make_shared<const std::vector<T>>(std::move(items));
    return Engine::Enumerable<T>::FromFactory(
        [log, shared, failAt] { return Engine::Enumerator<T>(std::make_unique<ProbeCursor<T>>(log, shared, failAt)); });
}

// Every item of one fresh enumeration.
template <typename T>
std::vector<T> Drain(const Engine::Enumerable<T>& sequence) {
    std::vector<T> out;
    auto e = sequence.GetEnumerator();
    while (e.MoveNext()) out.push_back(e.Current());
    return out;
}

// The first `count` items of a fresh enumeration, which is then abandoned.
template <typename T>
std::vector<T> Take(const Engine::Enumerable<T>& sequence, int count) {
    std::vector<T> out;
    auto e = sequence.GetEnumerator();
    while (static_cast<int>(out.size()) < count && e.MoveNext()) out.push_back(e.Current());
    return out;
}

}  // namespace CorvelTest
