/*
 * Turns a local tick count into a date-time: the ticks run since a stored reference pair are added
 * to that pair's date-time. Both Sync overloads replace the pair, and now() reads it through
 * elapsedTicksFromSync(). Nothing here takes a lock, so a sync must not overlap a read on another
 * thread.
 */
#include "core/security/sync_date_timer.h"

#include <limits>
#include <utility>

#include "engine/lang/errors.h"

namespace Corvel::Security {

SyncDateTimer::SyncDateTimer(std::shared_ptr<ILocalTimer> localTimer) : _localTimer(std::move(localTimer)) {
    if (_localTimer == nullptr) {
        throw Engine::ArgumentNullException("Value cannot be null. (Parameter 'localTimer')");
    }
}

int64_t SyncDateTimer::elapsedTicksFromSync() const {
    int64_t elapsed = 0;
    // The difference is clamped, not wrapped: with _localTime at the lowest int64 value, a reading
    // of 5 gives the highest int64 value.
    if (__builtin_sub_overflow(_localTimer->now(), _localTime, &elapsed)) {
        return _localTime > 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    }
    return elapsed;
}

Engine::DateTime SyncDateTimer::now() const {
    int64_t ticks = 0;
    if (__builtin_add_overflow(_syncTime.Ticks(), elapsedTicksFromSync(), &ticks)) {
        ticks = Engine::DateTime::MaxTicks;
    }
    if (ticks < Engine::DateTime::MinTicks) {
        ticks = Engine::DateTime::MinTicks;
    } else if (ticks > Engine::DateTime::MaxTicks) {
        ticks = Engine::DateTime::MaxTicks;
    }
    return Engine::DateTime(ticks, _syncTime.Kind());
}

void SyncDateTimer::Sync(const Engine::DateTime& syncTime) {
    const int64_t local = _localTimer->now();
    _synced = true;
    _syncTime = syncTime;
    _localTime = local;
}

void SyncDateTimer::Sync(const Engine::DateTime& syncTime, int64_t localTimer) {
    _synced = true;
    _syncTime = syncTime;
    _localTime = localTimer;
}

}  // namespace Corvel::Security
