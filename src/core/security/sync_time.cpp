/*
 * Builds the process-wide clock set on demand and answers time questions from it. The accessors go
 * through Current(), which fills a single slot that Reset() empties. The slot has no lock, so
 * first use and Reset() must not run on two threads at once.
 */
#include "core/security/sync_time.h"

#include "core/security/sync_timer_utils.h"
#include "core/security/system_local_timer.h"
#include "engine/core/time.h"

namespace Corvel {

namespace {

struct Clocks {
    std::shared_ptr<Security::ILocalTimer> localTimer;
    std::shared_ptr<Security::SyncDateTimer> serverTimer;
    std::shared_ptr<Security::SyncDateTimer> utcTimer;
};

std::unique_ptr<Clocks>& Slot() {
    static std::unique_ptr<Clocks> clocks;
    return clocks;
}

Clocks& Current() {
    auto& clocks = Slot();
    if (clocks == nullptr) {
        // The set is filled in a local first, so an exception on the way leaves the slot empty and
        // not half built.
        auto made = std::make_unique<Clocks>();
        made->localTimer = std::make_shared<Security::SystemLocalTimer>();
        made->serverTimer = SyncTime::CreateServerTimer();
        made->utcTimer = SyncTime::CreateUtcTimer();
        clocks = std::move(made);
    }
    return *clocks;
}

}  // namespace

Security::ILocalTimer& SyncTime::localTimer() { return *Current().localTimer; }
Security::SyncDateTimer& SyncTime::serverTimer() { return *Current().serverTimer; }
Security::SyncDateTimer& SyncTime::utcTimer() { return *Current().utcTimer; }

float SyncTime::GetElapsedSeconds(const Engine::DateTime& dateTime) {
    return Security::SyncTimerUtils::GetElapsedSeconds(serverTimer(), dateTime);
}

float SyncTime::GetLocalTime() { return Engine::Time::realtimeSinceStartup(); }

int64_t SyncTime::LocalTicks() { return Security::SystemLocalTimer::GetTime(); }

Engine::DateTime SyncTime::UtcAt(int64_t localTicks) {
    const Engine::DateTime now = utcTimer().now();
    // With the UTC clock at 1000, the local clock at 400 and localTicks 150, ago is 250 and the
    // result 750.
    const int64_t ago = localTimer().now() - localTicks;
    return now.AddTicks(-ago);
}

std::shared_ptr<Security::SyncDateTimer> SyncTime::CreateServerTimer() {
    return std::make_shared<Security::SyncDateTimer>(std::make_shared<Security::SystemLocalTimer>());
}

std::shared_ptr<Security::SyncDateTimer> SyncTime::CreateUtcTimer() {
    auto timer = CreateServerTimer();
    timer->Sync(Engine::DateTime::UtcNow());
    return timer;
}

void SyncTime::Reset() {
    // References got earlier from the accessors dangle after this.
    Slot().reset();
    Security::SystemLocalTimer::Reset();
}

}  // namespace Corvel
