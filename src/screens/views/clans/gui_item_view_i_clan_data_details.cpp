/*
 * Extends the clan view to a record that also carries its members, and works out from them who is
 * online and whether the local player may edit. Overriding HeldClan with the details record makes
 * the inherited getters, the join and the item check read that record too.
 */
#include "screens/views/clans/gui_item_view_i_clan_data_details.h"

#include "app/app_modules.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "screens/views/clans/clan_item_cast.h"
#include "social/clans/clan_chat.h"
#include "social/users/user_data.h"
#include "social/users/user_data_utils.h"

namespace Corvel::Brolt {

// This calls the class's own clanData, which reads the item. The base clanData would call HeldClan
// again and never return.
std::shared_ptr<IClanData> GUIItemViewIClanDataDetails::HeldClan() const { return clanData(); }

std::shared_ptr<IClanDataDetails> GUIItemViewIClanDataDetails::clanData() const {
    return ClanItemCast::Record<IClanDataDetails>(item());
}

const std::vector<std::shared_ptr<IClanMember>>& GUIItemViewIClanDataDetails::members() const {
    static const std::vector<std::shared_ptr<IClanMember>> kNone;
    const auto clan = clanData();
    // The record outlives this call: the item holds it.
    return clan ? clan->members() : kNone;
}

int32_t GUIItemViewIClanDataDetails::onlineMemberCount() const {
    const ClanChat* chat = AppModules::GetInstance<ClanChat>();
    if (chat == nullptr) return 0;
    int32_t online = 0;
    // The conditional covers the whole && test, so a null entry adds 0: with four entries, one of
    // them null and two online, the result is 2.
    for (const auto& member : members()) online += member && chat->IsMemberOnline(member->id()) ? 1 : 0;
    return online;
}

std::shared_ptr<IClanMember> GUIItemViewIClanDataDetails::localMember() const {
    for (const auto& member : members()) {
        if (!member) continue;
        const std::shared_ptr<IUserData> user = member->userData();
        if (user && UserDataUtils::IsLocalPlayer(user.get())) return member;
    }
    return nullptr;
}

// Also false while the player's own entry carries no user record, because localMember skips such
// entries.
bool GUIItemViewIClanDataDetails::canEditClanData() const {
    const auto member = localMember();
    return member && member->role() == ClanMemberRoleCode::Owner;
}

void GUIItemViewIClanDataDetails::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewIClanDataDetails;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewIClanDataDetails")
        .Base<GUIItemViewIClanData>()
        .Property("clanData", &T::clanData)
        .Property("members", &T::members)
        .Property("onlineMemberCount", &T::onlineMemberCount)
        .Property("localMember", &T::localMember)
        .Property("canEditClanData", &T::canEditClanData);
}

}  // namespace Corvel::Brolt
