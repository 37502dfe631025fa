#include "server/server_time_sync.h"

#include <algorithm>
#include <limits>

#include "app/app_modules.h"
#include "core/json/hash.h"
#include "core/json/json_values_utils.h"
#include "core/security/sync_time.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void ServerTimeSynchronizer::SyncTimer(Json::JsonView data) {
    const int32_t attempts =
        std::min(Json::JsonValuesUtils::GetInt32(data, "syncTimeAttempts", defaultAttempts), kMaxAttempts);
    const auto timeout =
        static_cast<float>(Json::JsonValuesUtils::GetDouble(data, "syncTimeAttemptTimeout", defaultAttemptTimeoutMS));
    // The routine reads the reply after this call returns: it keeps the reply alive, or a
    // copy of one that no shared pointer owns.
    std::shared_ptr<const Json::JsonObject> held;
    if (data) {
        held = data->weak_from_this().lock();
        if (!held) held = Json::Hash::FromOther(*data);
    }
    _syncRoutine.Restart(*this, C_Sync(attempts, timeout, std::move(held)));
}

Engine::Routine ServerTimeSynchronizer::C_Sync(int32_t attempts, float attemptTimeoutMS,
                                               std::shared_ptr<const Json::JsonObject> data) {
    success = false;
    IServerTimeProvider* provider = AppModules::GetInterfaceInstance<IServerTimeProvider>();
    if (provider == nullptr) {
        Engine::Log::Warning("No IServerTimeProvider instance");
        co_return;
    }
    Engine::Ref<Engine::Component> providerAlive(dynamic_cast<Engine::Component*>(provider));
    int64_t bestLength = std::numeric_limits<int64_t>::max();
    std::shared_ptr<ServerTimeRequest> best;
    for (int32_t attempt = 0; attempt < attempts; ++attempt) {
        if (!providerAlive) break;
        // The time-out is in milliseconds (the field says so, and the server sends 1000).
        const double deadline = Engine::Time::realtimeSinceStartupAsDouble() + attemptTimeoutMS / 1000.0;
        std::shared_ptr<ServerTimeRequest> query = provider->CreateRequest(data.get());
        bool waited = false;
        while (query && !query->done && Engine::Time::realtimeSinceStartupAsDouble() <= deadline) {
            co_yield nullptr;
            waited = true;
        }
        // An answer after the deadline is not used, even if it came in the same frame.
        if (query && query->done && query->success && Engine::Time::realtimeSinceStartupAsDouble() <= deadline) {
            if (query->lengthMS() < bestLength) {
                bestLength = query->lengthMS();
                best = query;
            }
            success = true;
        }
        // A query that ends inside CreateRequest (no connection) must not run the next one in
        // the same frame: the attempts would all be spent at once, freezing the frame.
        if (!waited && attempt + 1 < attempts) co_yield nullptr;
    }
    if (!success || !best) co_return;
    const int64_t half = best->lengthMS() / 2;
    const int64_t elapsed = (SyncTime::utcTimer().now() - best->finishedAt).Ticks();
    const int64_t localTick = SyncTime::localTimer().now() - elapsed;
    SyncTime::serverTimer().Sync(best->serverTime.AddTicks(half * Engine::TimeSpan::TicksPerMillisecond), localTick);
    Engine::Log::Info(Engine::Format("Server time synced rtt: {0}ms", best->lengthMS()));
}

void ServerTimeSynchronizer::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ServerTimeSynchronizer>(module, "Corvel.Brolt.ServerTimeSynchronizer")
        .Base<Engine::Behaviour>()
        .Field("defaultAttempts", &ServerTimeSynchronizer::defaultAttempts)
        .Field("defaultAttemptTimeoutMS", &ServerTimeSynchronizer::defaultAttemptTimeoutMS);
}

}  // namespace Corvel::Brolt
