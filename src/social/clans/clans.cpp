#include "social/clans/clans.h"

#include "app/app_modules.h"
#include "core/json/json_coding_utils.h"
#include "engine/reflect/module.h"
#include "server/server_profile.h"
#include "social/clans/clan_data_details.h"

namespace Corvel::Brolt {

void Clans::ResetEvents() {
    currentClanChanged.Clear();
    currentClanDataChanged.Clear();
    reloadClandData.Clear();
}

std::shared_ptr<IClanDataDetails> Clans::currentClanData() const { return _currentClanData; }

void Clans::OnEnable() { ServerProfile::loggedInResult.Add(this, &Clans::OnLoggedInResult); }
void Clans::OnDisable() { ServerProfile::loggedInResult.Remove(this, &Clans::OnLoggedInResult); }

void Clans::OnLoggedInResult(const Json::JsonObject& result) {
    const bool loaded = &result == _loadedResult;
    _loadedResult = nullptr;
    if (!loaded) LoadLoginResult(result);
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
    _currentClanData = clan ? Json::JsonCodingUtils::ToDecoding<std::shared_ptr<ClanDataDetails>>(clan) : nullptr;
    reloadClandData.Invoke(clan);
}

bool ClanDataUtils::IsLocalClan(const IClanShortData* clan) {
    if (clan == nullptr) return false;
    const Clans* clans = AppModules::GetInstance<Clans>();
    if (clans == nullptr) return false;
    const std::shared_ptr<IClanDataDetails> current = clans->currentClanData();
    return current && !current->id().empty() && current->id() == clan->id();
}

}  // namespace Corvel::Brolt
