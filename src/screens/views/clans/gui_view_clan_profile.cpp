/*
 * Shows one clan, chosen by an id that arrives with the form arguments or from saved screen data.
 * Only the id is kept here: each read of the clan asks ClanDataDetailsCache again, so a redraw
 * after a change event picks up whatever the cache holds by then.
 */
#include "screens/views/clans/gui_view_clan_profile.h"

#include "app/app_modules.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "social/clans/clan_data_details_cache.h"
#include "social/clans/clans.h"

namespace Corvel::Brolt {

std::shared_ptr<IClanDataDetails> GUIViewClanProfile::clanData() const {
    if (_clanId.empty()) return nullptr;
    ClanDataDetailsCache* cache = AppModules::GetInstance<ClanDataDetailsCache>();
    return cache != nullptr ? cache->GetData(_clanId, true) : nullptr;
}

bool GUIViewClanProfile::isCurrent() const {
    // The local shared pointer keeps the record alive while IsLocalClan works on the raw pointer.
    const auto clan = clanData();
    return clan && ClanDataUtils::IsLocalClan(clan.get());
}

void GUIViewClanProfile::OnParams(const Forms::GUIFormArgArrayPtr& argArray) {
    // Missing arguments clear the id, so a reused view doesn't go on showing the earlier clan.
    _clanId = argArray != nullptr ? argArray->Get(kClanIdKey).ToString() : std::string();
    if (showed()) MarkAsChanged();
}

void GUIViewClanProfile::OnSaveData(const Json::HashPtr& data) {
    if (data) data->SetValue(kClanIdKey, Engine::Any(_clanId));
}

void GUIViewClanProfile::OnLoadData(const Json::HashPtr& data) {
    // No data and data without the key both end in an empty id. Unlike OnParams, loading asks for
    // no redraw.
    const Engine::Any* stored = data ? data->Get(kClanIdKey) : nullptr;
    _clanId = stored != nullptr ? stored->ToString() : std::string();
}

void GUIViewClanProfile::OnEnable() {
    GUIViewDataSource::OnEnable();
    Clans::currentClanChanged.Add(this, &GUIViewClanProfile::OnClanChanged);
    Clans::currentClanDataChanged.Add(this, &GUIViewClanProfile::OnClanChanged);
    ClanDataDetailsCache::dataChanged.Add(this, &GUIViewClanProfile::OnClanChanged);
}

void GUIViewClanProfile::OnDisable() {
    // Undoes OnEnable in reverse, with the base class last. Each Add needs its matching Remove
    // here, as the events were given a pointer to this view.
    Clans::currentClanChanged.Remove(this, &GUIViewClanProfile::OnClanChanged);
    Clans::currentClanDataChanged.Remove(this, &GUIViewClanProfile::OnClanChanged);
    ClanDataDetailsCache::dataChanged.Remove(this, &GUIViewClanProfile::OnClanChanged);
    GUIViewDataSource::OnDisable();
}

void GUIViewClanProfile::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewClanProfile;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewClanProfile")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("clanData", &T::clanData)
        .Property("hasClanData", &T::hasClanData)
        .Property("isCurrent", &T::isCurrent);
}

}  // namespace Corvel::Brolt
