#pragma once

#include <cstdint>
#include <memory>

#include "core/jobs/routine_singleton.h"
#include "core/json/json_object.h"
#include "engine/core/behaviour.h"
#include "engine/core/routine.h"
#include "engine/lang/date_time.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// One timed query of the server's time: the provider fills it, the synchronizer polls it.
struct ServerTimeRequest {
    bool done = false;
    bool success = false;
    Engine::DateTime serverTime;
    // Both on SyncTime's UTC clock, which runs on the monotonic clock: never the wall clock,
    // which a device date change or a clock step moves under the measurement.
    Engine::DateTime startedAt;   // when the query left
    Engine::DateTime finishedAt;  // when its answer arrived

    // The round trip in whole milliseconds, truncated.
    int64_t lengthMS() const { return (finishedAt - startedAt).Ticks() / Engine::TimeSpan::TicksPerMillisecond; }
    void Finish(bool succeeded, const Engine::DateTime& time) {
        done = true;
        success = succeeded;
        serverTime = time;
    }
};

// A module that can ask some server for its time.
class IServerTimeProvider {
public:
    virtual ~IServerTimeProvider() = default;
    // Starts one query at once; `data` is the login reply.
    virtual std::shared_ptr<ServerTimeRequest> CreateRequest(Json::JsonView data) = 0;
};

// Sets the server clock precisely: several timed queries one after the other, the one with
// the shortest round trip wins, and the clock is its server time plus half the round trip
// at the local moment its answer arrived.
class ServerTimeSynchronizer : public Engine::Behaviour {
public:
    static void DescribeType(Engine::Reflect::Module& module);

    // The login reply's count is the server's: a sync makes at most this many attempts.
    static constexpr int32_t kMaxAttempts = 20;

    int32_t defaultAttempts = 5;
    // Each attempt waits at most this many milliseconds of real time.
    float defaultAttemptTimeoutMS = 1000;
    bool success = false;

    // Restarts the sync with the attempts (at most kMaxAttempts) and time-out the login reply
    // names. No two attempts start in the same frame.
    void SyncTimer(Json::JsonView data);
    // Ends a running sync; the server clock stays as it was.
    void StopSync() { _syncRoutine.Stop(); }
    bool syncInProcess() const { return _syncRoutine.inProcess(); }

private:
    Engine::Routine C_Sync(int32_t attempts, float attemptTimeoutMS, std::shared_ptr<const Json::JsonObject> data);

    Utils::RoutineSingleton _syncRoutine;
};

}  // namespace Corvel::Brolt
