/*
 * Shows one clan member from the view's item, joined with live data from the chat, the server
 * profile and the user cache. clanMember finds the record and the other getters build on it, each
 * with a fallback when the record or a module isn't there. Three static events, attached while the
 * view is enabled, mark the row changed when that outside data changes.
 */
#include "screens/views/clans/gui_item_view_i_clan_member.h"

#include "app/app_modules.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "screens/views/clans/clan_item_cast.h"
#include "server/server_profile.h"
#include "social/clans/clan_chat.h"
#include "social/clans/clan_data_details.h"
#include "social/clans/clans.h"
#include "social/users/user_data.h"
#include "social/users/user_data_cache.h"

namespace Corvel::Brolt {

std::shared_ptr<IClanMember> GUIItemViewIClanMember::clanMember() const {
    if (item().IsNull()) return nullptr;
    std::shared_ptr<IClanMember> member;
    // The item may hold the member under the interface pointer or the concrete one, so both are
    // tried. The concrete pointer converts to the interface on return.
    if (item().TryGet(member)) return member;
    std::shared_ptr<ClanMember> concrete;
    return item().TryGet(concrete) ? concrete : nullptr;
}

std::string GUIItemViewIClanMember::userId() const {
    const auto member = clanMember();
    return member ? member->id() : std::string();
}

// Asked of the chat at each read and not stored in the row, which is why the row has to listen to
// onlineChanged.
bool GUIItemViewIClanMember::online() const {
    const auto member = clanMember();
    const ClanChat* chat = AppModules::GetInstance<ClanChat>();
    return member && chat != nullptr && chat->IsMemberOnline(member->id());
}

bool GUIItemViewIClanMember::isLocalPlayer() const {
    const auto member = clanMember();
    const ServerProfile* profile = AppModules::GetInstance<ServerProfile>();
    // Compares ids, not user records, so it works before the user record has come. The empty test
    // keeps a member without an id from matching a profile whose server id is empty too.
    return member && profile != nullptr && !member->id().empty() && member->id() == profile->serverId();
}

// hasUserData runs this whole path, so merely asking whether there is a record can reach the
// cache.
std::shared_ptr<IUserData> GUIItemViewIClanMember::userData() const {
    const auto member = clanMember();
    if (!member) return nullptr;
    if (auto own = member->userData()) return own;
    // The cache warns of an empty id; a member without one has no record to ask for.
    if (member->id().empty()) return nullptr;
    UserDataCache* cache = AppModules::GetInstance<UserDataCache>();
    return cache != nullptr ? cache->GetData(member->id(), true) : nullptr;
}

// A missing record reads as a plain Member; clanMember tells the two cases apart.
ClanMemberRoleCode GUIItemViewIClanMember::role() const {
    const auto member = clanMember();
    return member ? member->role() : ClanMemberRoleCode::Member;
}

void GUIItemViewIClanMember::OnEnable() {
    GUIItemView::OnEnable();
    UserDataCache::dataChanged.Add(this, &GUIItemViewIClanMember::OnShownDataChanged);
    ClanChat::onlineChanged.Add(this, &GUIItemViewIClanMember::OnShownDataChanged);
    Clans::currentClanDataChanged.Add(this, &GUIItemViewIClanMember::OnShownDataChanged);
}

// The three events share one handler but are separate lists, so each Add in OnEnable needs its own
// Remove.
void GUIItemViewIClanMember::OnDisable() {
    UserDataCache::dataChanged.Remove(this, &GUIItemViewIClanMember::OnShownDataChanged);
    ClanChat::onlineChanged.Remove(this, &GUIItemViewIClanMember::OnShownDataChanged);
    Clans::currentClanDataChanged.Remove(this, &GUIItemViewIClanMember::OnShownDataChanged);
    GUIItemView::OnDisable();
}

void GUIItemViewIClanMember::OnUpdateItem() {
    ClanItemCast::ReportForeignItem(name().c_str(), item(), clanMember() != nullptr);
}

void GUIItemViewIClanMember::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewIClanMember;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewIClanMember")
        .Base<GUIItemView>()
        .Property("clanMember", &T::clanMember)
        .Property("userId", &T::userId)
        .Property("online", &T::online)
        .Property("isLocalPlayer", &T::isLocalPlayer)
        .Property("userData", &T::userData)
        .Property("hasUserData", &T::hasUserData)
        .Property("role", &T::role);
}

}  // namespace Corvel::Brolt
