/*
 * Holds the player's current clan and sends the commands that create, edit, join, leave or reload
 * it or kick a member. Login results, create and join replies, leaving and reloads all pass
 * through SetCurrentClan, which replaces the record and raises reloadClandData; the caller then
 * raises the events for a changed clan or changed data. ClanDataUtils builds each command and
 * judges its reply, so a failed reply leaves the record as it was. Event handlers may end the
 * module's life, so the code tests its Ref again before it touches members after an event.
 */
#include "social/clans/clans.h"

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "core/json/json_coding_utils.h"
#include "engine/core/log.h"
#include "engine/core/yield.h"
#include "engine/reflect/module.h"
#include "server/country_info.h"
#include "server/game_server.h"
#include "server/server_command.h"
#include "server/server_command_utils.h"
#include "server/server_profile.h"
#include "social/clans/clan_data_details.h"
#include "social/clans/clan_data_details_cache.h"
#include "social/clans/clan_logo_info.h"
#include "social/users/user_data_cache.h"

namespace Corvel::Brolt {

void Clans::ResetEvents() {
    currentClanChanged.Clear();
    currentClanDataChanged.Clear();
    reloadClandData.Clear();
}

std::shared_ptr<IClanDataDetails> Clans::currentClanData() const { return _currentClanData; }

void Clans::OnEnable() { ServerProfile::loggedInResult.Add(this, &Clans::OnLoggedInResult); }
void Clans::OnDisable() { ServerProfile::loggedInResult.Remove(this, &Clans::OnLoggedInResult); }

// The address of the result tells whether LoadLoginResult has already taken this same object; the
// stored pointer is only compared, never read through.
void Clans::OnLoggedInResult(const Json::JsonObject& result) {
    const bool loaded = &result == _loadedResult;
    _loadedResult = nullptr;
    if (!loaded) LoadLoginResult(result);
    // LoadLoginResult has just stored the address again. Clearing it keeps a later result that
    // happens to reuse the address from being skipped.
    _loadedResult = nullptr;
}

void Clans::LoadLoginResult(const Json::JsonObject& result) {
    _loadedResult = &result;
    SetCurrentClan(&result);
    currentClanChanged.Invoke();
}

void Clans::SetCurrentClan(Json::JsonView data) {
    Json::JsonObjectPtr clan;
    if (data) {
        if (const Engine::Any* value = data->Get("clanData")) clan = Json::ToJsonObjectPtr(*value);
    }
    // The record is replaced before the event, so a handler that asks for currentClanData() gets
    // the new one. Without a clan the event is still raised, with a null object, so that listeners
    // can drop what they hold.
    _currentClanData = clan ? Json::JsonCodingUtils::ToDecoding<std::shared_ptr<ClanDataDetails>>(clan) : nullptr;
    reloadClandData.Invoke(clan);
}

namespace {

// A clan without a logo or country sends an empty name; the key itself is still present.
std::string ItemName(const DB::DBItem* item) { return item != nullptr ? item->name() : std::string(); }

}  // namespace

// An edit sends all six values, the unchanged ones included, so the given clan must be filled in
// completely.
void Clans::SetClanFields(Json::Hash& data, const ClanData& clan) {
    data.SetValue("clanName", Engine::Any(clan.name()));
    data.SetValue("clanLogo", Engine::Any(ItemName(clan.logo().get())));
    data.SetValue("clanCountry", Engine::Any(ItemName(clan.country().get())));
    data.SetValue("userRatingRestriction", Engine::Any(clan.ratingRestriction()));
    data.SetValue("clanDescription", Engine::Any(clan.description()));
    data.SetValue("privateMode", Engine::Any(clan.privateMode()));
}

void Clans::CreateClan(const ClanData& clan) {
    const Server::ServerCommandPtr command = ClanDataUtils::NewCommand(createClanCommand, "creating a clan");
    if (!command) return;
    SetClanFields(*command->data, clan);
    // The callback may come after this module is gone.
    const Engine::Ref<Clans> self(this);
    command->argumentedCallback = [self](const std::shared_ptr<Server::ServerCommand>& done) {
        if (!self || !ClanDataUtils::Succeeded(done)) return;
        self->SetCurrentClan(done->result);
        // The event is static, so it can be raised even if a reloadClandData handler has just
        // destroyed the module.
        currentClanChanged.Invoke();
    };
    command->start();
}

void Clans::EditClanData(const ClanData& clan) {
    const Server::ServerCommandPtr command = ClanDataUtils::NewCommand(editClanDataCommand, "editing the clan");
    if (!command) return;
    SetClanFields(*command->data, clan);
    const Engine::Ref<Clans> self(this);
    command->argumentedCallback = [self](const std::shared_ptr<Server::ServerCommand>& done) {
        if (self && ClanDataUtils::Succeeded(done)) self->ClearCacheForCurrentClan();
    };
    command->start();
}

void Clans::JoinClan(const IClanData& clan) {
    const Server::ServerCommandPtr command = ClanDataUtils::NewCommand(joinClanCommand, "joining a clan");
    if (!command) return;
    command->data->SetValue("clanId", Engine::Any(clan.id()));
    const Engine::Ref<Clans> self(this);
    command->argumentedCallback = [self](const std::shared_ptr<Server::ServerCommand>& done) {
        if (!self || !ClanDataUtils::Succeeded(done)) return;
        self->SetCurrentClan(done->result);
        // Unlike the static event below, clearing the cache reads a member, so the module must
        // still exist here.
        if (!self) return;
        self->ClearCacheForCurrentClan();
        currentClanChanged.Invoke();
    };
    command->start();
}

void Clans::LeaveClan() {
    const Server::ServerCommandPtr command = ClanDataUtils::NewCommand(leaveClanCommand, "leaving the clan");
    if (!command) return;
    const Engine::Ref<Clans> self(this);
    command->argumentedCallback = [self](const std::shared_ptr<Server::ServerCommand>& done) {
        if (!self || !ClanDataUtils::Succeeded(done)) return;
        // This must come before the record is emptied, because the id of the cache entry is read
        // from that record.
        self->ClearCacheForCurrentClan();
        if (!self) return;
        // An object without "clanData" takes the same path as a reply that names no clan: the
        // record becomes null and reloadClandData carries null.
        const Json::Hash empty;
        self->SetCurrentClan(&empty);
        currentClanChanged.Invoke();
    };
    command->start();
}

void Clans::KickClanMember(const std::string& memberId) {
    const Server::ServerCommandPtr command = ClanDataUtils::NewCommand(kickClanMemberCommand, "kicking a clan member");
    if (!command) return;
    command->data->SetValue("memberId", Engine::Any(memberId));
    // Who may kick is the server's decision; the views only offer it where it should hold.
    command->argumentedCallback = [memberId](const std::shared_ptr<Server::ServerCommand>& done) {
        if (!ClanDataUtils::Succeeded(done)) return;
        // The lambda owns a copy of the id and uses no member of the module, so it needs no Ref to
        // it.
        if (UserDataDetailsCache* cache = AppModules::GetInstance<UserDataDetailsCache>())
            cache->ClearCacheForId(memberId);
    };
    command->start();
}

void Clans::ClearCacheForCurrentClan() {
    if (!_currentClanData) return;
    const std::string id = _currentClanData->id();
    if (ClanDataDetailsCache* cache = AppModules::GetInstance<ClanDataDetailsCache>()) cache->ClearCacheForId(id);
}

void Clans::ReloadCurrentClandData() {
    // The request is noted first, so a running routine finds it at its next loop test. The flag
    // _currentClanReloading alone is not enough: a routine stopped from outside never lowers it,
    // and isRunning() then lets a new one start.
    _clanDataReloadRequired = true;
    if (!_currentClanReloading || !_reloadRoutine.isRunning()) _reloadRoutine = StartRoutine(C_ReloadCurrentClanData());
}

Engine::Routine Clans::C_ReloadCurrentClanData() {
    _currentClanReloading = true;
    const auto loggedIn = [] {
        const ServerProfile* profile = AppModules::GetInstance<ServerProfile>();
        return profile != nullptr && profile->isLoggedIn();
    };
    while (_clanDataReloadRequired && loggedIn()) {
        // Waiting before the flag is lowered lets requests made meanwhile share one command. Two
        // calls before the send and two more during the reply make two commands in all, not four.
        co_yield nullptr;
        _clanDataReloadRequired = false;
        const Server::ServerCommandPtr command = ClanDataUtils::NewCommand(reloadClanCommand, "reloading the clan");
        if (!command) break;
        co_yield command->start();
        // A failed reload is not repeated by itself; the loop goes on only if another request came
        // during the wait.
        if (!ClanDataUtils::Succeeded(command)) continue;
        const bool hadClan = _currentClanData != nullptr;
        // The id is copied because SetCurrentClan replaces the record it comes from.
        const std::string previousId = hadClan ? _currentClanData->id() : std::string();
        const Engine::Ref<Clans> self(this);
        SetCurrentClan(command->result);
        if (!self) co_return;
        currentClanDataChanged.Invoke();
        if (!self) co_return;
        ClearCacheForCurrentClan();
        if (!self) co_return;
        // A kicked player, or one whose clan was deleted, learns it here: a different clan
        // (or none) is a change of clan for every listener, not only new data.
        const bool hasClan = _currentClanData != nullptr;
        // From clan "7" to "7" nothing more is raised; from "7" to "9", from "7" to none or from
        // none to "7" counts as a change of clan.
        if (hasClan != hadClan || (hasClan && _currentClanData->id() != previousId)) {
            currentClanChanged.Invoke();
            if (!self) co_return;
        }
    }
    _currentClanReloading = false;
    // Ends a request still pending when the loop stopped for a logout or a missing command.
    _clanDataReloadRequired = false;
}

Server::ServerCommandPtr ClanDataUtils::NewCommand(const Engine::Ref<GameServerCommandInfo>& info, const char* what) {
    GameServer* server = GameServer::instance();
    if (server == nullptr || !info) {
        Engine::Log::Error(std::string(server == nullptr ? "No game server for " : "No command item for ") + what);
        return nullptr;
    }
    return server->CreateCommand(*info);
}

bool ClanDataUtils::Succeeded(const std::shared_ptr<Server::ServerCommand>& command) {
    // A null command counts as a failure, so callbacks can pass on their argument unchecked.
    return command != nullptr && ServerCommandUtils::GetResultFlag(*command);
}

bool ClanDataUtils::IsLocalClan(const IClanShortData* clan) {
    if (clan == nullptr) return false;
    const Clans* clans = AppModules::GetInstance<Clans>();
    if (clans == nullptr) return false;
    const std::shared_ptr<IClanDataDetails> current = clans->currentClanData();
    // Without the test for an empty id, two records that both lack one would pass as the same
    // clan.
    return current && !current->id().empty() && current->id() == clan->id();
}

}  // namespace Corvel::Brolt
