#pragma once

#include <cstdint>
#include <memory>

#include "core/security/i_local_timer.h"
#include "core/security/i_sync_timer.h"
#include "engine/lang/date_time.h"

namespace Corvel::Security {

// A date-time clock that runs on a local clock from the last pair (date-time, local
// reading) it was synced to. Before the first sync it reads as the zero date-time plus
// the local clock's ticks, a date in the first year; look at `synced` before trusting it.
// Any sync makes it synced for good; later syncs only move the reference pair.
class SyncDateTimer final : public ISyncTimer {
public:
    explicit SyncDateTimer(std::shared_ptr<ILocalTimer> localTimer);

    bool synced() const { return _synced; }
    int64_t elapsedTicksFromSync() const;
    // `_syncTime` plus the elapsed ticks, in the kind of `_syncTime`; held inside the
    // date-time range when a far-off sync would leave it.
    Engine::DateTime now() const override;

    // Syncs to `syncTime` as of the local clock's reading now.
    void Sync(const Engine::DateTime& syncTime);
    // Syncs to `syncTime` as of the local reading `localTimer`, the moment `syncTime` describes.
    void Sync(const Engine::DateTime& syncTime, int64_t localTimer);

private:
    std::shared_ptr<ILocalTimer> _localTimer;
    Engine::DateTime _syncTime;
    int64_t _localTime = 0;
    bool _synced = false;
};

}  // namespace Corvel::Security
