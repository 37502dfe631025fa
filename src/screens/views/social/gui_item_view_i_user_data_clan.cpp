/*
 * Shows a clan member and lets the local player ask for that member's removal. The record is
 * converted from the row's item on each read, and clan data and rights are derived from it.
 * KickFromClan only hands the user's id to the Clans module; while the row is enabled, the two
 * static clan events make it redraw.
 */
#include "screens/views/social/gui_item_view_i_user_data_clan.h"

#include "app/app_modules.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "screens/views/social/gui_item_view_i_user_data.h"
#include "social/clans/clan_data.h"
#include "social/clans/clans.h"
#include "social/users/user_data.h"
#include "social/users/user_data_utils.h"

namespace Corvel::Brolt::Views {

std::shared_ptr<IUserDataClan> GUIItemViewIUserDataClan::userData() const {
    return UserRecordOf<IUserDataClan>(item());
}

// Null has two causes, an empty row or a user without clan data, and hasClan() reports false for
// both.
std::shared_ptr<IClanData> GUIItemViewIUserDataClan::clanData() const {
    const std::shared_ptr<IUserDataClan> user = userData();
    return user ? user->clanData() : nullptr;
}

// The rights check receives the raw record, null for an empty row. The temporary shared_ptr lives
// until the end of the full expression, so the pointer stays valid during the call.
bool GUIItemViewIUserDataClan::canManageClanMember() const {
    return UserDataUtils::CanManageClanMember(userData().get());
}

// The row is not altered here and no rights are checked before the request is made. An empty row
// or an absent Clans module makes the call do nothing.
void GUIItemViewIUserDataClan::KickFromClan() {
    const std::shared_ptr<IUserDataClan> user = userData();
    if (!user) return;
    if (Clans* clans = AppModules::GetInstance<Clans>()) clans->KickClanMember(user->id());
}

void GUIItemViewIUserDataClan::OnEnable() {
    GUIItemView::OnEnable();
    Clans::currentClanChanged.Add(this, &GUIItemViewIUserDataClan::OnClanChanged);
    Clans::currentClanDataChanged.Add(this, &GUIItemViewIUserDataClan::OnClanChanged);
}

// Both subscriptions are taken back before the base class is disabled, so no clan event reaches
// the row after this.
void GUIItemViewIUserDataClan::OnDisable() {
    Clans::currentClanDataChanged.Remove(this, &GUIItemViewIUserDataClan::OnClanChanged);
    Clans::currentClanChanged.Remove(this, &GUIItemViewIUserDataClan::OnClanChanged);
    GUIItemView::OnDisable();
}

void GUIItemViewIUserDataClan::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewIUserDataClan;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.Views.GUIItemViewIUserDataClan")
        .Base<GUIItemView>()
        .Property("userData", &T::userData)
        .Property("clanData", &T::clanData)
        .Property("hasClan", &T::hasClan)
        .Property("canManageClanMember", &T::canManageClanMember)
        .Method("KickFromClan", &T::KickFromClan);
}

}  // namespace Corvel::Brolt::Views
