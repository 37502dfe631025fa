#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "app/app_modules.h"
#include "core/json/hash.h"
#include "core/json/json_coding_utils.h"
#include "core/json/json_list.h"
#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/yield.h"
#include "engine/lang/dictionary.h"
#include "engine/lang/errors.h"
#include "engine/lang/event.h"
#include "engine/lang/hash_set.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/server_command.h"
#include "server/server_command_utils.h"
#include "server/server_items.h"
#include "server/server_profile.h"
#include "social/users/local_player_data.h"

namespace Corvel::Brolt {

namespace Detail {
// The id a loaded record is stored under: its server item id, through a checked cast when
// the handed-out type is only an interface beside IServerItem.
template <typename T>
std::string CachedRecordId(const T& record) {
    if constexpr (std::is_base_of_v<IServerItem, T>) {
        return static_cast<const IServerItem&>(record).id();
    } else if constexpr (std::is_polymorphic_v<T>) {
        const auto* item = dynamic_cast<const IServerItem*>(&record);
        if (item == nullptr) throw Engine::InvalidCastException();
        return item->id();
    } else {
        return std::string(record.id());
    }
}
}  // namespace Detail

// Server records of other players (users, clans...) loaded on demand by id. Look-ups of
// one frame join one batch command; while the profile is logged out the batch waits. A
// failing batch is sent again after a real-time wait that doubles from 1 s up to 30 s
// (real time, so a paused game still retries) and starts over at 1 s after a success.
// `T` is the type handed out, `TInstance` the record class decoded from a reply row.
template <typename T, typename TInstance>
class ServerItemCache : public Engine::Behaviour {
public:
    static constexpr float kFirstRetrySeconds = 1;
    static constexpr float kLongestRetrySeconds = 30;

    // One per closed type: readers ask again when it is raised.
    static inline Engine::Event<> dataChanged;

    Engine::Ref<GameServerCommandInfo> loadDataCommand;
    std::string inputFieldName = "ids";
    std::string outputFieldName = "items";
    bool clearCacheOnLogin = true;
    // At most this many ids go in one command; the rest wait for the next round, so a
    // burst of look-ups never makes an unbounded request (below 1 counts as 1).
    int32_t maxBatch = 200;

    // The record, or none: for an empty id (warned), for an id the server did not return,
    // and for one not loaded yet (with `load` it joins the next batch; dataChanged tells
    // when it came).
    std::shared_ptr<T> GetData(const std::string& id, bool load) {
        if (id.empty()) {
            Engine::Log::Warning("Cant use empty id");
            return nullptr;
        }
        std::shared_ptr<T> data;
        if (CheckData(id, data)) return data;
        if (_cache.TryGetValue(id, data)) return data;
        if (load) {
            _requestIds.Add(id);
            // A load stopped from outside (the node was deactivated) no longer counts as running.
            if (!_dataLoading || !_loadRoutine.isRunning()) _loadRoutine = StartRoutine(C_LoadData());
        }
        return nullptr;
    }

    void ClearCacheForId(const std::string& id) {
        _cache.Remove(id);
        dataChanged.Invoke();
    }
    void ClearAll() {
        StopAllRoutines();
        _dataLoading = false;
        _requestIds.Clear();
        _cache.Clear();
        dataChanged.Invoke();
    }

    bool dataLoading() const { return _dataLoading; }
    int32_t pendingCount() const { return _requestIds.Count(); }

protected:
    // An answer that needs no request; the base has none.
    virtual bool CheckData(const std::string& id, std::shared_ptr<T>& data) {
        (void)id;
        data = nullptr;
        return false;
    }
    virtual std::shared_ptr<T> CreateInstance(Json::JsonView data) {
        return Json::JsonCodingUtils::ToDecoding<std::shared_ptr<TInstance>>(data);
    }

    void OnEnable() override { ServerProfile::loggedIn.Add(this, &ServerItemCache::OnLoggedIn); }
    void OnDisable() override { ServerProfile::loggedIn.Remove(this, &ServerItemCache::OnLoggedIn); }

private:
    static_assert(std::is_convertible_v<TInstance*, T*>, "the decoded record is handed out as a T");

    void OnLoggedIn() {
        if (clearCacheOnLogin) ClearAll();
    }

    static bool LoggedIn() {
        const ServerProfile* profile = AppModules::GetInstance<ServerProfile>();
        return profile != nullptr && profile->isLoggedIn();
    }

    Engine::Routine C_LoadData() {
        _dataLoading = true;
        co_yield nullptr;  // every look-up of this frame joins the first batch
        float retrySeconds = kFirstRetrySeconds;
        for (;;) {
            while (!LoggedIn()) co_yield nullptr;
            if (_requestIds.Count() == 0) break;
            const size_t limit = static_cast<size_t>(std::max(maxBatch, int32_t{1}));
            std::vector<std::string> batch;
            for (const std::string& id : _requestIds) {
                if (batch.size() == limit) break;
                batch.push_back(id);
            }
            Corvel::Server::ServerCommandPtr command;
            if (GameServer* server = GameServer::instance(); server != nullptr && loadDataCommand) {
                command = server->CreateCommand(*loadDataCommand);
                auto ids = std::make_shared<Json::JsonList>();
                ids->reserve(batch.size());
                for (const std::string& id : batch) ids->push_back(Engine::Any(id));
                command->data->SetValue(inputFieldName, Engine::Any(ids));
                co_yield command->start();
            }
            if (!command || !ServerCommandUtils::GetResultFlag(*command)) {
                co_yield Engine::Yield::RealSeconds(retrySeconds);
                retrySeconds = std::min(retrySeconds * 2, kLongestRetrySeconds);
                continue;
            }
            retrySeconds = kFirstRetrySeconds;
            for (const std::string& id : batch) {
                _requestIds.Remove(id);
                _cache.Set(id, std::shared_ptr<T>());
            }
            StoreRecords(*command);
            dataChanged.Invoke();
            co_yield nullptr;
        }
        _dataLoading = false;
    }

    void StoreRecords(const Corvel::Server::ServerCommand& command) {
        if (!command.result) return;
        const Engine::Any* rows = command.result->Get(outputFieldName);
        Json::JsonListView list;
        if (rows == nullptr || !Json::JsonListView::TryFrom(*rows, list)) return;
        for (int32_t i = 0; i < list.Count(); ++i) {
            const Engine::Any row = list.Get(i);
            const Json::JsonObject* object = Json::AsJsonObject(row);
            if (object == nullptr) continue;
            std::shared_ptr<T> record = CreateInstance(object);
            if (!record) continue;
            _cache.Set(Detail::CachedRecordId(*record), std::move(record));
        }
    }

    Engine::Dictionary<std::string, std::shared_ptr<T>> _cache;
    Engine::HashSet<std::string> _requestIds;
    bool _dataLoading = false;
    Engine::RoutineHandle _loadRoutine;
};

// A cache of user records that answers the local player's id with the live local record
// and never asks the server for it.
template <typename T, typename TInstance>
class UserDataCacheBase : public ServerItemCache<T, TInstance> {
    static_assert(std::is_convertible_v<LocalPlayerData*, T*>, "the local player's record is handed out as a T");

public:
    const std::shared_ptr<LocalPlayerData>& localPlayerData() const { return LocalPlayerData::instance(); }

protected:
    bool CheckData(const std::string& id, std::shared_ptr<T>& data) override {
        const std::shared_ptr<LocalPlayerData>& local = localPlayerData();
        if (local && id == local->id()) {
            data = local;
            return true;
        }
        data = nullptr;
        return false;
    }
};

}  // namespace Corvel::Brolt
