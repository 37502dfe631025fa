#include "engine/lang/clock.h"

#include <chrono>
#include <memory>
#include <mutex>

namespace Engine::Clock {
namespace {

using Source = std::function<int64_t()>;

// The source is swapped under a lock and called outside it, so a reader on another
// thread keeps the function it copied alive even while a test replaces it.
std::mutex& SourceLock() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<const Source>& CurrentSource() {
    static std::shared_ptr<const Source> source;
    return source;
}

}  // namespace

int64_t SystemUtcNowTicks() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const auto ticks = std::chrono::floor<std::chrono::duration<int64_t, std::ratio<1, 10000000>>>(sinceEpoch);
    return kUnixEpochTicks + ticks.count();
}

int64_t UtcNowTicks() {
    std::shared_ptr<const Source> source;
    {
        std::lock_guard<std::mutex> guard(SourceLock());
        source = CurrentSource();
    }
    return source ? (*source)() : SystemUtcNowTicks();
}

void SetUtcNowSource(std::function<int64_t()> ticks) {
    std::shared_ptr<const Source> next;
    if (ticks) next = std::make_shared<const Source>(std::move(ticks));
    std::lock_guard<std::mutex> guard(SourceLock());
    CurrentSource().swap(next);
}

void ResetUtcNowSource() { SetUtcNowSource({}); }

}  // namespace Engine::Clock
