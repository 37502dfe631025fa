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
    Engine::DateTime startedAt;   // UTC, when the query left
    Engine::DateTime finishedAt;  // UTC, when its answer arrived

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

    int32_t defaultAttempts = 5;
    // Each attempt waits at most this many milliseconds of real time.
    float defaultAttemptTimeoutMS = 1000;
    bool success = false;

    // Restarts the sync with the attempts and time-out the login reply names.
    void SyncTimer(Json::JsonView data);
    bool syncInProcess() const { return _syncRoutine.inProcess(); }

private:
    Engine::Routine C_Sync(int32_t attempts, float attemptTimeoutMS, std::shared_ptr<const Json::JsonObject> data);

    Utils::RoutineSingleton _syncRoutine;
};

}  // namespace Corvel::Brolt
