#pragma once

#include <memory>

#include <string>

#include "core/json/hash.h"
#include "core/json/json_object.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/event.h"
#include "server/game_server_command_info.h"
#include "server/profile_data.h"
#include "server/server_command.h"

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Corvel::Brolt {

class ClanData;
class ClanDataDetails;
class IClanData;
class IClanDataDetails;
class IClanShortData;

// The player's current clan, as the login and the clan replies set it. The server owns the
// clan; this keeps its last record and says when it changes.
class Clans : public Engine::Behaviour, public ILoginResultLoader {
public:
    // The clan was set, changed or left.
    static inline Engine::Event<> currentClanChanged;
    // The current clan's record was reloaded.
    static inline Engine::Event<> currentClanDataChanged;
    // Every time the current clan is set from a server object, before the other two: the raw
    // "clanData" object, none without a clan.
    static inline Engine::Event<Json::JsonObjectPtr> reloadClandData;

    static void ResetEvents();

    // Command items (data). Each command acts only on a reply whose result flag is set; the
    // server decides every right and price.
    Engine::Ref<GameServerCommandInfo> createClanCommand;
    Engine::Ref<GameServerCommandInfo> editClanDataCommand;
    Engine::Ref<GameServerCommandInfo> joinClanCommand;
    Engine::Ref<GameServerCommandInfo> leaveClanCommand;
    Engine::Ref<GameServerCommandInfo> reloadClanCommand;
    Engine::Ref<GameServerCommandInfo> kickClanMemberCommand;

    std::shared_ptr<IClanDataDetails> currentClanData() const;
    bool hasCurrentClan() const { return _currentClanData != nullptr; }

    // SetCurrentClan, then currentClanChanged.
    void LoadLoginResult(const Json::JsonObject& result) override;
    // The current clan becomes the record decoded from `data`'s "clanData" object, or none
    // when it has none; raises reloadClandData with that object.
    void SetCurrentClan(Json::JsonView data);
    static void MarkCurrentClanDataAsChanged() { currentClanDataChanged.Invoke(); }

    // On success: the current clan from the reply, then currentClanChanged.
    void CreateClan(const ClanData& clan);
    // On success only the current clan's cache entry is dropped; the record changes at the
    // next reload.
    void EditClanData(const ClanData& clan);
    // On success: the current clan from the reply, its cache entry dropped, currentClanChanged.
    void JoinClan(const IClanData& clan);
    // On success: the old clan's cache entry dropped, no clan, currentClanChanged.
    void LeaveClan();
    // On success the member's detailed record is dropped from its cache, to be fetched again.
    void KickClanMember(const std::string& memberId);
    // Requests a reload: requests during a running reload give exactly one more after it;
    // none is sent while logged out.
    void ReloadCurrentClandData();
    // Drops the current clan's entry from the clan details cache.
    void ClearCacheForCurrentClan();
    bool currentClanReloading() const { return _currentClanReloading; }
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // A module outside the profile's node is not one of its login loaders: it takes the
    // login result from the server profile's event, unless the profile just handed it over.
    void OnLoggedInResult(const Json::JsonObject& result);
    // The request of a create or edit.
    static void SetClanFields(Json::Hash& data, const ClanData& clan);
    Engine::Routine C_ReloadCurrentClanData();

    std::shared_ptr<ClanDataDetails> _currentClanData;
    bool _currentClanReloading = false;
    bool _clanDataReloadRequired = false;
    Engine::RoutineHandle _reloadRoutine;
    const Json::JsonObject* _loadedResult = nullptr;
};

class ClanDataUtils {
public:
    ClanDataUtils() = delete;
    // The Clans module has a current clan whose id is not empty and is `clan`'s.
    static bool IsLocalClan(const IClanShortData* clan);
    // A command from the item, or none (logged) when there is no server or no item.
    static Server::ServerCommandPtr NewCommand(const Engine::Ref<GameServerCommandInfo>& info, const char* what);
    static bool Succeeded(const std::shared_ptr<Server::ServerCommand>& command);
};

}  // namespace Corvel::Brolt
