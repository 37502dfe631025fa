/*
 * Shows the player's own clan as the Clans module knows it and passes the leave command on to that
 * module. The view holds no state: it redraws on the module's two events, one for the clan and one
 * for its data, and reads everything afresh.
 */
#include "screens/views/clans/gui_view_clans.h"

#include "app/app_modules.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "social/clans/clan_data_details_cache.h"
#include "social/clans/clans.h"

namespace Corvel::Brolt {

Engine::Ref<Clans> GUIViewClans::module() const { return Engine::Ref<Clans>(AppModules::GetInstance<Clans>()); }

std::shared_ptr<IClanDataDetails> GUIViewClans::currentClanData() const {
    const Clans* clans = AppModules::GetInstance<Clans>();
    return clans != nullptr ? clans->currentClanData() : nullptr;
}

// Asks the module directly instead of testing currentClanData, so true here is no promise that the
// record is non-null.
bool GUIViewClans::hasClan() const {
    const Clans* clans = AppModules::GetInstance<Clans>();
    return clans != nullptr && clans->hasCurrentClan();
}

void GUIViewClans::LeaveClan() {
    if (Clans* clans = AppModules::GetInstance<Clans>()) clans->LeaveClan();
}

// Works on the details cache, not on Clans. This view doesn't listen to the cache's dataChanged,
// whereas GUIViewClanProfile does, so clearing leads to no redraw here by itself.
void GUIViewClans::ClearClanDataCache() {
    if (ClanDataDetailsCache* cache = AppModules::GetInstance<ClanDataDetailsCache>()) cache->ClearAll();
}

void GUIViewClans::OnEnable() {
    GUIViewDataSource::OnEnable();
    // Both events lead to the same handler, since either can change what the properties return.
    Clans::currentClanChanged.Add(this, &GUIViewClans::OnClanChanged);
    Clans::currentClanDataChanged.Add(this, &GUIViewClans::OnClanChanged);
}

void GUIViewClans::OnDisable() {
    Clans::currentClanChanged.Remove(this, &GUIViewClans::OnClanChanged);
    Clans::currentClanDataChanged.Remove(this, &GUIViewClans::OnClanChanged);
    GUIViewDataSource::OnDisable();
}

void GUIViewClans::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewClans;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewClans")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("module", &T::module)
        .Property("currentClanData", &T::currentClanData)
        .Property("hasClan", &T::hasClan)
        .Method("LeaveClan", &T::LeaveClan)
        .Method("ClearClanDataCache", &T::ClearClanDataCache);
}

}  // namespace Corvel::Brolt
