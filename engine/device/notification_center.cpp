/*
 * Keeps reminders in memory with absolute due times, so a pass only compares them with the clock.
 * Schedule checks the limits and lets Prepare alter an entry before it is stored. OnEarlyUpdate
 * takes out what is due, sorts it by time and hands it to the subclass's Show.
 */
#include "engine/device/notification_center.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/frame_time.h"
#include "engine/core/log.h"
#include "engine/core/player_context.h"

namespace Engine {

namespace {

double DefaultClock() {
    if (PlayerContext* context = PlayerContext::Current()) return context->time().realtimeSinceStartup();
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

}  // namespace

NotificationCenter::NotificationCenter(std::function<double()> clock)
    : clock_(clock ? std::move(clock) : std::function<double()>(DefaultClock)) {}

bool NotificationCenter::Schedule(int64_t seconds, std::string title, std::string body, std::string ticker,
                                  std::string extra) {
    // Both ends are accepted: 1 and 31622400, which is 366 times 86400.
    if (seconds < kMinDelaySeconds || seconds > kMaxDelaySeconds) {
        Log::Warning("Reminder refused: a delay of " + std::to_string(seconds) + " s is outside 1 s to 366 days");
        return false;
    }
    if (pending_.size() >= kMaxPending) {
        Log::Warning("Reminder refused: " + std::to_string(kMaxPending) + " reminders are already pending");
        return false;
    }
    Entry entry{now() + static_cast<double>(seconds), std::move(title), std::move(body), std::move(ticker),
                std::move(extra)};
    Prepare(entry);
    pending_.push_back(std::move(entry));
    return true;
}

void NotificationCenter::ClearAll() { pending_.clear(); }

size_t NotificationCenter::DropPending() {
    const size_t count = pending_.size();
    pending_.clear();
    return count;
}

void NotificationCenter::OnEarlyUpdate() {
    const double time = now();
    // The flag lets the first pass through whatever the clock reads. With an interval of 0.5 and a
    // last check at 10.0, a pass at 10.3 returns here.
    if (checked_ && time - lastCheck_ < checkInterval_) return;
    checked_ = true;
    lastCheck_ = time;
    std::vector<Entry> due;
    // The stable partition keeps the waiting entries in scheduling order. At time 6, due times 5,
    // 9, 3 split into 5, 3 and a waiting 9; the sort below then gives 3, 5.
    auto firstLater = std::stable_partition(pending_.begin(), pending_.end(),
                                            [time](const Entry& entry) { return entry.dueTime <= time; });
    std::move(pending_.begin(), firstLater, std::back_inserter(due));
    pending_.erase(pending_.begin(), firstLater);
    std::stable_sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) { return a.dueTime < b.dueTime; });
    // Show never calls out into game code, so the center outlives the loop.
    for (Entry& entry : due) Show(std::move(entry));
}

}  // namespace Engine
