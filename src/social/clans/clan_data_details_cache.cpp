/*
 * Creates cached clan records and swaps the decoded user of the local player's member row for the
 * shared LocalPlayerData instance. Without that instance the record is returned as decoded.
 */
#include "social/clans/clan_data_details_cache.h"

#include "social/users/local_player_data.h"
#include "social/users/user_data_utils.h"

namespace Corvel::Brolt {

std::shared_ptr<IClanDataDetails> ClanDataDetailsCache::CreateInstance(Json::JsonView data) {
    std::shared_ptr<IClanDataDetails> record = ServerItemCache::CreateInstance(data);
    if (!record) return record;
    const std::shared_ptr<LocalPlayerData>& local = LocalPlayerData::instance();
    if (!local) return record;
    for (const std::shared_ptr<IClanMember>& member : record->members()) {
        // IClanMember has no setter, so the swap needs the concrete class; a member of another
        // class is left alone.
        auto* clanMember = dynamic_cast<ClanMember*>(member.get());
        if (clanMember != nullptr && UserDataUtils::IsLocalPlayer(clanMember->userData_.get()))
            clanMember->userData_ = local;
    }
    return record;
}

}  // namespace Corvel::Brolt
