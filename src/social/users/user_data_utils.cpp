/*
 * Relates a user record to the local player: same person, same clan, or a lower role in that clan.
 * The clan checks build on each other, from being in a clan, through sharing it, to managing a
 * member. A null record, an absent local player or a missing clan gives false.
 */
#include "social/users/user_data_utils.h"

#include <memory>
#include <string>

#include "app/app_modules.h"
#include "social/clans/clan_data.h"
#include "social/clans/clans.h"
#include "social/users/local_player_data.h"

namespace Corvel::Brolt {

namespace {
// Returns a reference, so the fallback is a static string that outlives the call.
const std::string& LocalId() {
    static const std::string kEmpty;
    const std::shared_ptr<LocalPlayerData>& local = LocalPlayerData::instance();
    return local ? local->id() : kEmpty;
}
}  // namespace

bool UserDataUtils::IsLocalPlayer(const IUserShortData* data) {
    const std::string& localId = LocalId();
    return data != nullptr && !localId.empty() && data->id() == localId;
}

bool UserDataUtils::InClan(const IUserDataClan* data) { return data != nullptr && data->clanData() != nullptr; }

bool UserDataUtils::InSameClan(const IUserDataClan* data) {
    const std::shared_ptr<LocalPlayerData>& local = LocalPlayerData::instance();
    if (!local || !InClan(local.get()) || !InClan(data)) return false;
    return local->clanId() == data->clanData()->id();
}

bool UserDataUtils::CanManageClanMember(const IUserDataClan* data) {
    // Also rules out a null `data`, which the loop below dereferences.
    if (!InSameClan(data)) return false;
    const Clans* clans = AppModules::GetInstance<Clans>();
    const std::shared_ptr<IClanDataDetails> clan = clans != nullptr ? clans->currentClanData() : nullptr;
    if (!clan) return false;
    const std::string& localId = LocalId();
    std::shared_ptr<IClanMember> localMember;
    std::shared_ptr<IClanMember> userMember;
    for (const std::shared_ptr<IClanMember>& member : clan->members()) {
        // The two searches are independent, so for the local player's own record both find the
        // same member, and the strict comparison below gives false.
        if (!localMember && member->id() == localId) localMember = member;
        if (!userMember && member->id() == data->id()) userMember = member;
    }
    if (!localMember || !userMember) return false;
    // Codes compare as numbers, also those the enumeration does not name.
    return static_cast<int32_t>(userMember->role()) < static_cast<int32_t>(localMember->role());
}

}  // namespace Corvel::Brolt
